#include "dialogs/needle/ConfigGaugeSD.h"

#include "platform/ui/Controls.h"
#include "platform/Num.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

using ui::named;

constexpr int SliderLast = 944;   // the needle travels 315 degrees

} // namespace

ConfigGaugeSD::ConfigGaugeSD(QWidget* parent) : UnitDialogFrame(UnitDialog::ConfigGaugeSD, parent) {}

void ConfigGaugeSD::buildControls(QWidget* c)
{
    // Gauge Assignment and Settings
    auto* assign = new QGroupBox(QStringLiteral("Gauge Assignment and Settings"), c);
    // The hand-over leaves the stored plate alone: on return it is selected again.
    binding = new FreeBinding(*this, assign, {}, {.handoverWritesPlate = false});
    auto* g = new QGridLayout(assign);
    addIdRows(g);
    addBindingRows(g, binding);

    // The speed box keeps its design text: this dialog does not update it.
    auto* speed = new SpeedSlider(*this, c);
    auto* BoxSpeed = ui::displayBox(speed->panel, "BoxSpeed", QStringLiteral("100"));
    BoxSpeed->setMaximumWidth(50);
    if (auto* sl = qobject_cast<QGridLayout*>(speed->panel->layout()))
        sl->addWidget(BoxSpeed, 1, 3);

    QGroupBox* rotation = rotationOptions(c);

    // Test Gauge
    auto* testFrame = new QGroupBox(QStringLiteral("Test Gauge"), c);
    SliderValue1 = named(new QSlider(Qt::Horizontal, testFrame), "SliderValue1");
    SliderValue1->setRange(0, SliderLast);
    SliderValue1->setSingleStep(1);
    SliderValue1->setPageStep(1);
    SliderValue1->setTickInterval(50);
    SliderValue1->setTickPosition(QSlider::TicksBelow);
    BoxtestValue1 = ui::displayBox(testFrame, "BoxtestValue1", QStringLiteral("0"));
    auto* cmdCentre = named(new QPushButton(QStringLiteral("Center"), testFrame), "cmdCentre");
    MinValDisp = named(new QLineEdit(QStringLiteral("00.0"), testFrame), "MinValDisp");
    MaxValDisp = named(new QLineEdit(QStringLiteral("130"), testFrame), "MaxValDisp");
    MaxValDisp->setToolTip(QStringLiteral("Corresponds to the maximum Needle position; Just for test. "));
    ActValDisp = ui::displayBox(testFrame, "ActValDisp", QStringLiteral("0.00"));
    for (QLineEdit* e : {BoxtestValue1, MinValDisp, MaxValDisp, ActValDisp})
        e->setMaximumWidth(70);

    lights_ = new LightsPair(*this, testFrame);
    auto* display = new QGroupBox(QStringLiteral("Display"), testFrame);
    DisplayOn = named(new QRadioButton(QStringLiteral("On"), display), "DisplayOn");
    DisplayOff = named(new QRadioButton(QStringLiteral("Off"), display), "DisplayOff");
    DisplayOn->setChecked(true);
    auto* dl = new QHBoxLayout(display);
    dl->addWidget(DisplayOn);
    dl->addWidget(DisplayOff);
    // One lights value for the four options: the display bit rides on the backlight's.
    lights_->displaysOn = [this] { return DisplayOn->isChecked(); };
    for (QRadioButton* b : {DisplayOn, DisplayOff})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                lights_->sendLights();
        });

    auto* t = new QGridLayout(testFrame);
    t->addWidget(new QLabel(QStringLiteral("Needle Position")), 0, 0, 1, 2);
    t->addWidget(new QLabel(QStringLiteral("Needle")), 1, 0);
    t->addWidget(SliderValue1, 1, 1, 1, 5);
    t->addWidget(new QLabel(QStringLiteral("Value")), 2, 0);
    t->addWidget(BoxtestValue1, 2, 1);
    t->addWidget(cmdCentre, 2, 2);
    t->addWidget(new QLabel(QStringLiteral("Display")), 3, 0);
    t->addWidget(new QLabel(QStringLiteral("Minimum")), 4, 1);
    t->addWidget(new QLabel(QStringLiteral("Maximum")), 4, 2);
    t->addWidget(MinValDisp, 3, 1);
    t->addWidget(MaxValDisp, 3, 2);
    t->addWidget(ActValDisp, 3, 3);
    t->addWidget(lights_->frame, 2, 4, 3, 1);
    t->addWidget(display, 2, 5, 3, 1);

    connect(SliderValue1, &QSlider::valueChanged, this, [this](int s) {
        if (SliderValue1->isSliderDown())
            dragged(s);
        else
            settled(s);
    });
    connect(SliderValue1, &QSlider::sliderPressed, this, [this] { pressValue_ = SliderValue1->value(); });
    // The drag already moved the needle; its end brings the display along.
    connect(SliderValue1, &QSlider::sliderReleased, this, [this] {
        if (SliderValue1->value() != pressValue_)
            showDisplay(SliderValue1->value());
    });
    connect(cmdCentre, &QPushButton::clicked, this, &ConfigGaugeSD::cmdCentre_Click);
    for (QLineEdit* limit : {MinValDisp, MaxValDisp})
        connect(limit, &QLineEdit::textChanged, this, [limit] { holdLimit(limit); });

    auto* backlight = new BacklightFrame(*this, c);

    auto* left = new QVBoxLayout;
    left->addWidget(assign);
    left->addWidget(speed->panel);
    left->addWidget(rotation);
    auto* right = new QVBoxLayout;
    right->addWidget(backlight->FrameBacklight);
    right->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    auto* all = new QVBoxLayout(c);
    all->addLayout(columns);
    all->addWidget(testFrame);
    all->addLayout(buttonRow());
}

void ConfigGaugeSD::opening()
{
    binding->fillLists();
    binding->selectStoredCategory();
}

void ConfigGaugeSD::activation() { binding->rebuildPlates(); }

void ConfigGaugeSD::GaugeSDinitialize() { binding->initialize(); }

bool ConfigGaugeSD::validate() { return binding->validate(); }

std::optional<std::vector<FieldWrite>> ConfigGaugeSD::writtenFields() { return binding->written(); }

void ConfigGaugeSD::cmdCentre_Click() { SliderValue1->setValue(UnitWords::Centre315); }

void ConfigGaugeSD::dragged(int s)
{
    BoxtestValue1->setText(QString::number(s));
    send(5, s);
}

void ConfigGaugeSD::settled(int s)
{
    QPointer<ConfigGaugeSD> self(this);
    dragged(s);
    if (self && isFormLoaded())
        showDisplay(s);
}

void ConfigGaugeSD::showDisplay(int s)
{
    const std::optional<int> x = UnitWords::displayTestValue(leadingNumberOr0(MinValDisp->text()),
                                                             leadingNumberOr0(MaxValDisp->text()), s);
    const std::optional<int> word = x ? UnitWords::displayWord(*x) : std::nullopt;
    if (!word) {
        // A maximum below the minimum has no display value: nothing stale stays shown.
        ActValDisp->clear();
        return;
    }
    ActValDisp->setText(UnitWords::displayText(*x));
    // The word travels as its magnitude: 0x999B goes out as 39323, not as a negative value.
    send(6, *word);
}

void ConfigGaugeSD::holdLimit(QLineEdit* box)
{
    const std::optional<double> v = leadingNumber(box->text());
    if (v && *v < 0)
        box->setText(QStringLiteral("0"));
    else if (v && *v > 999)
        box->setText(QStringLiteral("999"));
}
