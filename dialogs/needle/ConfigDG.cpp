#include "dialogs/needle/ConfigDG.h"

#include "config/Tables.h"
#include "dialogs/needle/IndicatorWords.h"
#include "platform/ui/Controls.h"

#include <QCheckBox>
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

#include <array>

namespace {

using namespace IndicatorWords;

// The bug's buttons turn it the other way round from the disk's, in smaller small steps.
constexpr std::array<Nudge, 4> DiskNudges{{{"DL10", "<<", -50}, {"DL1", "<", -5}, {"DR1", ">", 5}, {"DR10", ">>", 50}}};
constexpr std::array<Nudge, 4> BugNudges{{{"BL10", "<<", 50}, {"BL1", "<", 2}, {"BR1", ">", -2}, {"BR10", ">>", -50}}};

using ui::named;

QLineEdit* readOnlyBox(QWidget* parent, const char* name)
{
    QLineEdit* b = ui::displayBox(parent, name);
    b->setMaximumWidth(70);
    return b;
}

} // namespace

ConfigDG::ConfigDG(QWidget* parent) : UnitDialogFrame(UnitDialog::ConfigDG, parent) {}

void ConfigDG::buildControls(QWidget* c)
{
    auto* assign = new QGroupBox(QStringLiteral("Gauge Assignment and Settings"), c);
    auto* speed = new SpeedSlider(*this, assign, nullptr, QStringLiteral("Gauge Speed "), 100);
    auto* a = new QGridLayout(assign);
    addIdRows(a);
    BoxGaugename->setMinimumWidth(250);
    NewGaugeID->setMinimumWidth(80);
    a->addWidget(new QLabel(QStringLiteral("Fixed function gauge")), 2, 0, 1, 4);
    a->addWidget(speed->panel, 3, 0, 1, 4);

    auto* prefs = new QGroupBox(QStringLiteral("Preferences"), c);
    UseSwitch1 = named(new QCheckBox(QStringLiteral("Heading knob active if depressed"), prefs), "UseSwitch1");
    UseSwitch2 = named(new QCheckBox(QStringLiteral("Bug knob active if depressed"), prefs), "UseSwitch2");
    CheckUseGyroDrift = named(new QCheckBox(QStringLiteral("Send Gyro Drift to Simulator"), prefs), "CheckUseGyroDrift");
    auto* shows = new QGroupBox(QStringLiteral("Gauge shows:"), prefs);
    OptionShowCompass = named(new QRadioButton(QStringLiteral("Whiskey Compass"), shows), "OptionShowCompass");
    OptionShowHeading = named(new QRadioButton(QStringLiteral("Real Heading"), shows), "OptionShowHeading");
    OptionShowHeading->setChecked(true);
    auto* sl = new QHBoxLayout(shows);
    sl->addWidget(OptionShowHeading);
    sl->addWidget(OptionShowCompass);
    CheckReversCompassDirection =
        named(new QCheckBox(QStringLiteral("Reverse Compass Direction"), prefs), "CheckReversCompassDirection");
    CheckUseHeadingBug =
        named(new QCheckBox(QStringLiteral("Use Heading bug for Auto Pilot"), prefs), "CheckUseHeadingBug");
    auto* p = new QVBoxLayout(prefs);
    for (QWidget* w : std::initializer_list<QWidget*>{UseSwitch1, UseSwitch2, CheckUseGyroDrift, shows,
                                                      CheckReversCompassDirection, CheckUseHeadingBug})
        p->addWidget(w);
    connect(UseSwitch1, &QCheckBox::toggled, this, &ConfigDG::UseSwitch_Click);
    connect(UseSwitch2, &QCheckBox::toggled, this, &ConfigDG::UseSwitch_Click);
    connect(CheckReversCompassDirection, &QCheckBox::toggled, this, &ConfigDG::CheckReversCompassDirection_Click);

    auto* calibrate = new QGroupBox(QStringLiteral("Calibrate"), c);
    auto* k = new QGridLayout(calibrate);
    k->addWidget(new QLabel(QStringLiteral("Disk")), 0, 0);
    int col = 1;
    for (QPushButton* b : nudgeButtons(calibrate, DiskNudges, [this](int step) { DiskNudge_Click(step); }))
        k->addWidget(b, 0, col++);
    auto* SetDisk = namedButton(calibrate, "SetDisk", QStringLiteral("Set"));
    k->addWidget(SetDisk, 0, col);
    k->addWidget(new QLabel(QStringLiteral("Bug")), 1, 0);
    col = 1;
    for (QPushButton* b : nudgeButtons(calibrate, BugNudges, [this](int step) { BugNudge_Click(step); }))
        k->addWidget(b, 1, col++);
    auto* SetBug = namedButton(calibrate, "SetBug", QStringLiteral("Set"));
    k->addWidget(SetBug, 1, col);
    auto* ResetCalibration = namedButton(calibrate, "ResetCalibration", QStringLiteral("Reset"));
    auto* cmdRecalibrate = namedButton(calibrate, "cmdRecalibrate", QStringLiteral("Test"));
    k->addWidget(ResetCalibration, 2, 1, 1, 2);
    k->addWidget(cmdRecalibrate, 2, 3, 1, 2);
    connect(SetDisk, &QPushButton::clicked, this, &ConfigDG::SetDisk_Click);
    connect(SetBug, &QPushButton::clicked, this, &ConfigDG::SetBug_Click);
    connect(ResetCalibration, &QPushButton::clicked, this, &ConfigDG::ResetCalibration_Click);
    connect(cmdRecalibrate, &QPushButton::clicked, this, &ConfigDG::cmdRecalibrate_Click);

    auto* current = new QGroupBox(QStringLiteral("Current Heading Disk and Bug position"), c);
    boxCurrentHeading = readOnlyBox(current, "boxCurrentHeading");
    boxCurrentBug = readOnlyBox(current, "boxCurrentBug");
    auto* cmdReadStatus = namedButton(current, "cmdReadStatus", QStringLiteral("Read"));
    auto* r = new QHBoxLayout(current);
    r->addWidget(new QLabel(QStringLiteral("Disk:")));
    r->addWidget(boxCurrentHeading);
    r->addWidget(new QLabel(QStringLiteral("Bug:")));
    r->addWidget(boxCurrentBug);
    r->addWidget(cmdReadStatus);
    connect(cmdReadStatus, &QPushButton::clicked, this, &ConfigDG::cmdReadStatus_Click);

    auto* test = new QGroupBox(QStringLiteral("Test Gauge"), c);
    disk = new EchoSlider(test, "SliderValue1", "BoxtestValue1", [this](int v) {
        send(5, headingSteps(v, CheckReversCompassDirection->isChecked()));
    });
    bug = new EchoSlider(test, "SliderValue2", "BoxTestValue2", [this](int v) { send(6, 12 * v); });
    disk->setScale(359, 1, 10);
    bug->setScale(359, 1, 10);
    LabelHeadingLeft = named(new QLabel(QStringLiteral("E"), test), "LabelHeadingLeft");
    LabelHeadingRight = named(new QLabel(QStringLiteral("W"), test), "LabelHeadingRight");
    auto* lights = new LightsPair(*this, test);
    auto* t = new QGridLayout(test);
    t->addWidget(new QLabel(QStringLiteral("Heading")), 0, 0);
    t->addWidget(disk->slider, 0, 1, 1, 5);
    t->addWidget(disk->box, 0, 6);
    t->addWidget(new QLabel(QStringLiteral("0")), 1, 1, Qt::AlignLeft);
    t->addWidget(new QLabel(QStringLiteral("359")), 1, 5, Qt::AlignRight);
    t->addWidget(new QLabel(QStringLiteral("N")), 2, 1, Qt::AlignLeft);
    t->addWidget(LabelHeadingLeft, 2, 2, Qt::AlignCenter);
    t->addWidget(LabelHeadingRight, 2, 4, Qt::AlignCenter);
    t->addWidget(new QLabel(QStringLiteral("N")), 2, 5, Qt::AlignRight);
    t->addWidget(new QLabel(QStringLiteral("Bug")), 3, 0);
    t->addWidget(bug->slider, 3, 1, 1, 5);
    t->addWidget(bug->box, 3, 6);
    t->addWidget(lights->frame, 4, 1, 1, 3);

    auto* backlight = new BacklightFrame(*this, c);

    layOutColumns(c, {assign, prefs, current}, {test, calibrate, backlight->FrameBacklight}, buttonRow());
}

void ConfigDG::opening()
{
    const GaugeEntry& g = record();
    CheckUseHeadingBug->setChecked(g.GaugeFunction2 != 0);
    CheckUseGyroDrift->setVisible(g.GaugeModel > 2);
    // Read once: each knob tick below rewrites the stored knob bits from the boxes ticked
    // so far, so the word ends as it was.
    const HeadingPreferences stored = preferencesOf(g.GaugePlate2);
    UseSwitch1->setChecked(stored.headingKnob);
    UseSwitch2->setChecked(stored.bugKnob);
    CheckUseGyroDrift->setChecked(stored.gyroDrift);
    if (stored.showCompass)
        OptionShowCompass->setChecked(true);
    CheckReversCompassDirection->setChecked(stored.reversed);
    CheckReversCompassDirection_Click();
}

void ConfigDG::activation()
{
    // Follows the heading indicator the configuration window opened last; a unit of
    // another type must never receive this dialog's fixed functions.
    const int current = T.CurrentGaugeID;
    if (current >= 1 && current <= GaugeStoredLast) {
        const GaugeEntry& g = T.GaugeRecord[size_t(current)];
        if (unitDialogFor(g.GaugeType, g.GaugeModel, g.GaugeVersion) == UnitDialog::ConfigDG) {
            GaugeID->setText(QString::number(current));
            BoxGaugename->setText(T.CurrentGaugeTypeName);
        }
    }
    fillFreeIds();
}

int ConfigDG::knobWord() const { return knobSwitchWord(UseSwitch1->isChecked(), UseSwitch2->isChecked()); }

void ConfigDG::UseSwitch_Click()
{
    if (editedId() >= 1) {
        GaugeEntry& g = record();
        g.GaugePlate2 = withKnobBits(g.GaugePlate2, UseSwitch1->isChecked(), UseSwitch2->isChecked());
    }
    send(9, knobWord());
}

void ConfigDG::CheckReversCompassDirection_Click()
{
    const bool reversed = CheckReversCompassDirection->isChecked();
    LabelHeadingLeft->setText(reversed ? QStringLiteral("W") : QStringLiteral("E"));
    LabelHeadingRight->setText(reversed ? QStringLiteral("E") : QStringLiteral("W"));
}

void ConfigDG::DiskNudge_Click(int step)
{
    diskOffset = wrappedOffset(diskOffset + step);
    send(10, step);
}

void ConfigDG::BugNudge_Click(int step)
{
    bugOffset = wrappedOffset(bugOffset + step);
    send(11, step);
}

void ConfigDG::SetDisk_Click() { send(12, diskOffset); }

void ConfigDG::SetBug_Click() { send(13, bugOffset); }

void ConfigDG::ResetCalibration_Click()
{
    send(14, 0);
    diskOffset = 1080;
    bugOffset = 1080;
}

void ConfigDG::cmdRecalibrate_Click() { send(1, 0); }

void ConfigDG::cmdReadStatus_Click()
{
    const std::optional<QByteArray> block = readBack();
    if (!block)
        return;
    auto word = [&b = *block](int at) { return uint8_t(b[at - 1]) * 256 + uint8_t(b[at]); };
    boxCurrentHeading->setText(headingReadout(word(7)));
    boxCurrentBug->setText(headingReadout(word(10)));
}

std::optional<std::vector<FieldWrite>> ConfigDG::writtenFields()
{
    const HeadingPreferences p{UseSwitch1->isChecked(), UseSwitch2->isChecked(), CheckUseGyroDrift->isChecked(),
                               OptionShowCompass->isChecked(), CheckReversCompassDirection->isChecked()};
    return std::vector<FieldWrite>{
        {FClass1, 8},   // Position
        {FFunction1, 7},
        {FSeqNr1, 1},
        {FPlate1, 0},
        {FFunction2, CheckUseHeadingBug->isChecked() ? 11 : 0},
        {FSeqNr2, 1},
        {FPlate2, preferenceWord(p)},
    };
}

// After a re-address the unit already answers at the new ID, where GaugeID now points.
void ConfigDG::afterApply() { send(9, knobWord()); }
