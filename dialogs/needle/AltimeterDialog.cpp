#include "dialogs/needle/AltimeterDialog.h"

#include "config/Tables.h"
#include "dialogs/needle/AltimeterWords.h"
#include "platform/ui/Controls.h"
#include "platform/MsgBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace {

using ui::named;

} // namespace

const QString AltimeterDialog::PressureMessage = QStringLiteral(
    "Incorrect air pressure value; Enter value between 0 and 9999; Use decimal point in Hg mode ");

AltimeterDialog::AltimeterDialog(UnitDialog which, Texts texts, QWidget* parent)
    : UnitDialogFrame(which, parent), texts_(texts)
{
}

void AltimeterDialog::buildShared(QWidget* c)
{
    // None of the frame's controls carries a tool tip here.
    NewGaugeID->setToolTip(QString());
    CmdUninstall->setToolTip(QString());

    speed = new SpeedSlider(*this, c);
    speed->SliderSpeed->setToolTip(QString());
    {
        const QSignalBlocker design(speed->SliderSpeed);
        speed->SliderSpeed->setValue(texts_.speedDesign);
    }

    modeFrame_ = new QGroupBox(QStringLiteral("Mode"), c);
    modeFrame_->setToolTip(QString::fromUtf8(texts_.modeToolTip));
    Option1 = named(new QRadioButton(QStringLiteral("inHg"), modeFrame_), "Option1");
    Option2 = named(new QRadioButton(QStringLiteral("mBar"), modeFrame_), "Option2");
    Option1->setChecked(true);
    auto* ml = new QHBoxLayout(modeFrame_);
    ml->addWidget(Option1);
    ml->addWidget(Option2);
    connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            modeClicked(false);
    });
    connect(Option2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            modeClicked(true);
    });

    functionFrame_ = new QGroupBox(QStringLiteral("Gauge Function"), c);
    functionFrame_->setToolTip(QString::fromUtf8(texts_.functionToolTip));
    Master = named(new QRadioButton(QStringLiteral("Master"), functionFrame_), "Master");
    Slave = named(new QRadioButton(QStringLiteral("Slave"), functionFrame_), "Slave");
    Master->setChecked(true);
    auto* fl = new QHBoxLayout(functionFrame_);
    fl->addWidget(Master);
    fl->addWidget(Slave);

    FramePressureControl = named(new QGroupBox(QString::fromUtf8(texts_.pressureFrame), c), "FramePressureControl");
    FramePressureControl->setToolTip(QString::fromUtf8(texts_.pressureToolTip));
    PressEffectsAlt = named(new QCheckBox(QString::fromUtf8(texts_.viaSimLabel), FramePressureControl), "PressEffectsAlt");
    connect(PressEffectsAlt, &QCheckBox::toggled, this, [this](bool on) {
        send(5, AltimeterWords::checkOptionWord(Option2->isChecked(), on));
    });

    // Test altitude
    SliderValue1 = named(new QSlider(Qt::Horizontal, c), "SliderValue1");
    SliderValue1->setRange(texts_.altitudeFirst, texts_.altitudeLast);
    SliderValue1->setSingleStep(5);
    SliderValue1->setPageStep(100);
    SliderValue1->setValue(0);
    BoxtestValue1 = ui::displayBox(c, "BoxtestValue1", QStringLiteral("0"));
    CmdPlus = named(new QPushButton(QString::fromUtf8(texts_.plusCaption), c), "CmdPlus");
    cmdsetzero = named(new QPushButton(QStringLiteral("Zero"), c), "cmdsetzero");
    onSliderMoves(SliderValue1, this, [this](int v) {
        BoxtestValue1->setText(QString::number(v));
        send(4, v);
    });
    connect(CmdPlus, &QPushButton::clicked, this, [this] { SliderValue1->setValue(SliderValue1->value() + 1); });
    connect(cmdsetzero, &QPushButton::clicked, this, [this] {
        SliderValue1->setValue(0);
        BoxtestValue1->setText(QStringLiteral("0"));
    });

    // Air pressure
    pressureRow_ = new QGroupBox(c);
    pressureRow_->setFlat(true);
    boxAirPress = named(new QLineEdit(QStringLiteral("----------"), pressureRow_), "boxAirPress");
    auto* write = named(new QPushButton(QStringLiteral("Write"), pressureRow_), "cmdWriteAirPress");
    auto* read = named(new QPushButton(QStringLiteral("Read"), pressureRow_), "CmdReadAirPress");
    auto* pl = new QHBoxLayout(pressureRow_);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(new QLabel(QStringLiteral("Airpressure setting:"), pressureRow_));
    pl->addWidget(boxAirPress);
    pl->addWidget(write);
    pl->addWidget(read);
    connect(write, &QPushButton::clicked, this, &AltimeterDialog::cmdWriteAirPress_Click);
    connect(read, &QPushButton::clicked, this, &AltimeterDialog::CmdReadAirPress_Click);

    FrameTestKnob = named(new QGroupBox(QStringLiteral("Air Pressure Control"), c), "FrameTestKnob");
    CheckPressViaFS = named(new QCheckBox(QStringLiteral("Control via FS"), FrameTestKnob), "CheckPressViaFS");
    BoxPressRotation = ui::displayBox(FrameTestKnob, "BoxPressRotation");
    BoxPressRotation->setMaximumWidth(60);
    auto* kl = new QHBoxLayout(FrameTestKnob);
    kl->addWidget(CheckPressViaFS);
    kl->addWidget(new QLabel(QStringLiteral("Knob:"), FrameTestKnob));
    kl->addWidget(BoxPressRotation);

    Needledelta = named(new QLineEdit(QStringLiteral("0"), c), "Needledelta");
    Needledelta->setMaximumWidth(70);
    lights = new LightsPair(*this, c);
}

QGroupBox* AltimeterDialog::assignmentFrame(QWidget* c, const char* fixedLabel)
{
    auto* f = new QGroupBox(QStringLiteral("Gauge Assignment and Settings"), c);
    auto* g = new QGridLayout(f);
    g->addWidget(new QLabel(QStringLiteral("Gauge ID:")), 0, 0);
    g->addWidget(GaugeID, 0, 1);
    g->addWidget(typeLabel(), 1, 0);
    g->addWidget(BoxGaugename, 1, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("New ID:")), 2, 0);
    g->addWidget(NewGaugeID, 2, 1);
    g->addWidget(new QLabel(QString::fromUtf8(fixedLabel)), 3, 0, 1, 3);
    g->addWidget(speed->panel, 4, 0, 1, 3);
    g->setColumnMinimumWidth(2, 200);
    return f;
}

void AltimeterDialog::addNudgeRow(QWidget* parent, QGridLayout* grid, int row, std::function<void(int)> nudged)
{
    static const std::pair<const char*, const char*> buttons[] = {{"NL10", "<<"}, {"NL1", "<"}, {"NR1", ">"}, {"NR10", ">>"}};
    for (int k = 0; k < 4; ++k) {
        auto* b = named(new QPushButton(QString::fromLatin1(buttons[k].second), parent), buttons[k].first);
        connect(b, &QPushButton::clicked, this, [nudged, k] { nudged(k); });
        grid->addWidget(b, row, k < 2 ? k : k + 1);
    }
    grid->addWidget(Needledelta, row, 2);
}

void AltimeterDialog::layOut(QWidget* c, const Column& left, const Column& right)
{
    auto* columns = new QHBoxLayout;
    for (const Column& column : {left, right}) {
        auto* l = new QVBoxLayout;
        for (const QList<QWidget*>& row : column) {
            auto* r = new QHBoxLayout;
            for (QWidget* w : row)
                r->addWidget(w);
            l->addLayout(r);
        }
        l->addStretch(1);
        columns->addLayout(l);
    }
    auto* all = new QVBoxLayout(c);
    all->addLayout(columns);
    all->addLayout(buttonRow());
}

bool AltimeterDialog::inHg() const { return Option1->isChecked(); }

void AltimeterDialog::modeClicked(bool mbar)
{
    send(5, AltimeterWords::modeOptionWord(mbar, PressEffectsAlt->isChecked(), record().GaugeVersion));
    record().GaugeModel = mbar ? 2 : 1;
}

void AltimeterDialog::opening()
{
    showMode();
    showFunctionAndKnob();
}

void AltimeterDialog::showMode()
{
    // Any model but mBar leaves inHg as designed: nothing is sent, nothing written.
    if (record().GaugeModel == 2)
        Option2->setChecked(true);
}

void AltimeterDialog::showFunctionAndKnob()
{
    const GaugeEntry& g = record();
    (g.GaugeFunction2 != 0 ? Slave : Master)->setChecked(true);
    PressEffectsAlt->setChecked(g.GaugeSeqNr2 != 0);
}

std::optional<std::vector<FieldWrite>> AltimeterDialog::writtenFields()
{
    return std::vector<FieldWrite>{
        {FClass1, 8},
        {FFunction1, 4},   // the standard altitude function
        {FSeqNr1, 1},
        {FPlate1, plate1()},
        {FFunction2, Slave->isChecked() ? -1 : 0},
        {FSeqNr2, PressEffectsAlt->isChecked() ? 1 : 0},
        {FModel, Option2->isChecked() ? 2 : 1},
    };
}

void AltimeterDialog::afterApply()
{
    const GaugeEntry& g = record();
    send(9, AltimeterWords::unitWord(g.GaugeVersion, g.GaugeModel));
}

void AltimeterDialog::cmdWriteAirPress_Click()
{
    const std::optional<int> v = AltimeterWords::pressureToSend(boxAirPress->text(), inHg());
    if (!v) {
        MsgBox(PressureMessage);
        return;
    }
    send(12, *v);
}

void AltimeterDialog::showPressure(const QByteArray& block)
{
    const std::optional<AltimeterWords::PressureReading> r = AltimeterWords::readPressure(block, inHg());
    if (!r)
        return;
    boxAirPress->setText(r->pressure);
    CheckPressViaFS->setChecked(r->viaSim);
    BoxPressRotation->setText(QString::number(r->rotation));
}
