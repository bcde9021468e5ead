#include "dialogs/radio/ConfigBKaudioPanel.h"
#include "platform/ui/Controls.h"

#include "config/Tables.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

struct Lamp {
    const char* name;
    const char* text;
    int position;
    int bit;
};
constexpr Lamp Lamps[] = {
    {"boxCOM1", "COM1", 7, 32}, {"boxCOM2", "COM2", 7, 1}, {"boxNAV1", "NAV1", 8, 1}, {"boxNAV2", "NAV2", 7, 2},
    {"boxICS", "ICS", 7, 4},    {"boxAUX", "AUX", 7, 8},   {"boxSPKR", "SPR", 7, 16}, {"boxMKR", "MKR", 8, 2},
    {"boxADF", "ADF", 8, 4},    {"boxDME", "DME", 8, 8},
};
const char* const Selector[] = {"COM3", "COM2", "COM1", "COM12", "COM21", "TEL"};

using ui::named;

} // namespace

ConfigBKaudioPanel::ConfigBKaudioPanel(QWidget* parent) : RadioDialog(UnitDialog::ConfigBKaudioPanel, parent) {}

void ConfigBKaudioPanel::buildControls(QWidget* c)
{
    auto* assign = new QGroupBox(QStringLiteral("BK Audio Panel assignments and  Settings"), c);
    auto* al = new QVBoxLayout(assign);
    al->addLayout(idRows(assign, QStringLiteral("Fixed Function Gauge")));
    // Its one type name needs less than the radios' longest: room for the switches beside it
    // on an 800-pixel screen.
    BoxGaugename->setMinimumWidth(0);
    ui::fitText(BoxGaugename, T.CurrentGaugeTypeName);
    al->addStretch(1);

    auto* test = new QGroupBox(QStringLiteral("Test BK Audio Panel"), c);
    auto* markers = new QGroupBox(QStringLiteral("Test Markers"), test);
    CheckOuterMarker = named(new QCheckBox(QStringLiteral("Outer"), markers), "CheckOuterMarker");
    CheckMiddleMarker = named(new QCheckBox(QStringLiteral("Middle"), markers), "CheckMiddleMarker");
    CheckInnerMarker = named(new QCheckBox(QStringLiteral("Inner"), markers), "CheckInnerMarker");
    auto* setMarkers = named(new QPushButton(QStringLiteral("Set"), markers), "CmdSetMarkers");
    connect(setMarkers, &QPushButton::clicked, this, &ConfigBKaudioPanel::CmdSetMarkers_Click);
    auto* ml = new QHBoxLayout(markers);
    for (QWidget* w : std::initializer_list<QWidget*>{CheckOuterMarker, CheckMiddleMarker, CheckInnerMarker, setMarkers})
        ml->addWidget(w);

    auto* switches = new QGroupBox(QStringLiteral("Switches"), test);
    boxRotary = ui::displayBox(switches, "boxRotary", QStringLiteral("---"));
    auto* sl = new QGridLayout(switches);
    sl->addWidget(new QLabel(QStringLiteral("Rotary position"), switches), 0, 0, 1, 2);
    sl->addWidget(boxRotary, 0, 2, 1, 2);
    indicators_.clear();
    int k = 0;
    for (const Lamp& l : Lamps) {
        QLineEdit* box = makeLamp(switches, l.name, QString::fromLatin1(l.text));
        indicators_.push_back({box, l.position, l.bit});
        sl->addWidget(box, 1 + k / 5, k % 5);
        ++k;
    }
    sl->addWidget(makeReadButton(switches, "CmdReadSwitches"), 3, 3, 1, 2);

    // The panel's power options send nothing.
    auto* power = new QGroupBox(QStringLiteral("Power"), test);
    DisplaysOn = named(new QRadioButton(QStringLiteral("On"), power), "DisplaysOn");
    DisplaysOff = named(new QRadioButton(QStringLiteral("Off"), power), "DisplaysOff");
    DisplaysOn->setChecked(true);
    auto* pl = new QHBoxLayout(power);
    pl->addWidget(DisplaysOn);
    pl->addWidget(DisplaysOff);

    auto* tl = new QVBoxLayout(test);
    tl->addWidget(markers);
    tl->addWidget(switches);
    tl->addWidget(power);

    layOutColumns(c, assign, 1, test, 1);
}

void ConfigBKaudioPanel::CmdSetMarkers_Click()
{
    send(6, (CheckOuterMarker->isChecked() ? 4 : 0) + (CheckMiddleMarker->isChecked() ? 2 : 0)
                + (CheckInnerMarker->isChecked() ? 1 : 0));
}

std::vector<FieldWrite> ConfigBKaudioPanel::radioFields()
{
    return {{FModel, 0}, {FFunction1, 38}, {FFunction2, 180}, {FPlate1, 0}};
}

void ConfigBKaudioPanel::decode(const QByteArray& block)
{
    const int selector = uint8_t(block.at(9));
    if (selector >= 1 && selector <= 6)
        boxRotary->setText(QString::fromLatin1(Selector[selector - 1]));
    for (const Indicator& i : indicators_)
        setLamp(i.box, (uint8_t(block.at(i.position - 1)) & i.bit) != 0);
}
