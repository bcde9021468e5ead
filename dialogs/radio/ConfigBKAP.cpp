#include "dialogs/radio/ConfigBKAP.h"

#include "config/Tables.h"
#include "platform/ui/Controls.h"
#include "platform/MsgBox.h"
#include "platform/Num.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using ui::named;

QComboBox* stepList(QWidget* parent, const char* name, const QStringList& items)
{
    auto* c = named(new QComboBox(parent), name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    c->setCurrentIndex(-1);
    c->clearEditText();
    return c;
}

} // namespace

const QString ConfigBKAP::IncorrectValue = QStringLiteral("Incorrect value");
const QString ConfigBKAP::KnobsIncorrect = QStringLiteral("One of the Knob selections incorrect");
const QString ConfigBKAP::ZeroSpeedWarning =
    QStringLiteral("Warning: The default Vertical Speed setting is zero. Normal value is 700.");
const QString ConfigBKAP::SpeedTooLarge =
    QStringLiteral("The default Vertical Speed must lie between -32768 and 32767 FPM; nothing was stored.");

ConfigBKAP::ConfigBKAP(QWidget* parent) : RadioDialog(UnitDialog::ConfigBKAP, parent) {}

void ConfigBKAP::buildControls(QWidget* c)
{
    auto* assign = new QGroupBox(QStringLiteral("BK-Autopilot  Assignment and Settings"), c);
    QGridLayout* ids = idRows(assign, QStringLiteral("Fixed Function Gauge"));
    const QString holdTip = QStringLiteral(
        "If Checked, the AP Hold functions will be enabled at AP-Off. Else all Hold functions are reset at Off.");
    CheckCopyAltitude = named(new QCheckBox(QStringLiteral("Copy current Altitude at --> ON"), assign),
                              "CheckCopyAltitude");
    CheckUseGS = named(new QCheckBox(QStringLiteral("Enable Glideslope in APR mode"), assign), "CheckUseGS");
    CheckFD = named(new QCheckBox(QStringLiteral("Enable Flight Director"), assign), "CheckFD");
    for (QCheckBox* b : {CheckCopyAltitude, CheckUseGS, CheckFD})
        b->setToolTip(holdTip);

    auto* vs = new QGroupBox(QStringLiteral("Default VS"), assign);
    DefaultVS = named(new QLineEdit(QStringLiteral("700"), vs), "DefaultVS");
    auto* vl = new QHBoxLayout(vs);
    vl->addWidget(DefaultVS);
    vl->addWidget(new QLabel(QStringLiteral("FPM"), vs));

    auto* pressure = new QGroupBox(QStringLiteral("Air Pressure Setting"), assign);
    pressure->setToolTip(QStringLiteral("If checked the Autopilot Airpressure will overwrite the Altimeter pressure."));
    auto* unit = new QGroupBox(QStringLiteral("Mode"), pressure);
    OptionAirPressINHG = named(new QRadioButton(QStringLiteral("InHG"), unit), "OptionAirPressINHG");
    OptionAirPressHPA = named(new QRadioButton(QStringLiteral("HPA"), unit), "OptionAirPressHPA");
    auto* ul = new QHBoxLayout(unit);
    ul->addWidget(OptionAirPressINHG);
    ul->addWidget(OptionAirPressHPA);
    CheckUseAirpressure =
        named(new QCheckBox(QStringLiteral("Use AP Air Pressure "), pressure), "CheckUseAirpressure");
    auto* writeSettings = named(new QPushButton(QStringLiteral("Set"), pressure), "cmdWriteSettings");
    connect(writeSettings, &QPushButton::clicked, this, &ConfigBKAP::cmdWriteSettings_Click);
    auto* pl = new QGridLayout(pressure);
    pl->addWidget(unit, 0, 0, 1, 2);
    pl->addWidget(CheckUseAirpressure, 1, 0);
    pl->addWidget(writeSettings, 1, 1);

    auto* altSteps = new QGroupBox(QStringLiteral("ALT Up/Dwn"), assign);
    ComboAltPress = stepList(altSteps, "ComboAltPress",
                             {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("100 "), QStringLiteral("200")});
    auto* setPress = named(new QPushButton(QStringLiteral("Set"), altSteps), "CmdSetPressDelta");
    connect(setPress, &QPushButton::clicked, this, &ConfigBKAP::CmdSetPressDelta_Click);
    auto* sl = new QGridLayout(altSteps);
    sl->addWidget(new QLabel(QStringLiteral("Per Click"), altSteps), 0, 0);
    sl->addWidget(ComboAltPress, 0, 1);
    sl->addWidget(new QLabel(QStringLiteral("FT "), altSteps), 0, 2);
    sl->addWidget(setPress, 1, 1);

    auto* rotary = new QGroupBox(QStringLiteral("ALT Rotary"), assign);
    rotary->setToolTip(QStringLiteral("Select Delta per click for Altitude Lower and Upper Rotary Knob. "));
    ComboRotaryUpperKnob = stepList(rotary, "ComboRotaryUpperKnob",
                                    {QStringLiteral("1 "), QStringLiteral("10 "), QStringLiteral("20 "), QStringLiteral("100")});
    ComboAltRotaryLowerKnob =
        stepList(rotary, "ComboAltRotaryLowerKnob",
                 {QStringLiteral("20"), QStringLiteral("100 "), QStringLiteral("1000 "), QStringLiteral(" ")});
    auto* setRotary = named(new QPushButton(QStringLiteral("Set"), rotary), "cmdSetRotary");
    connect(setRotary, &QPushButton::clicked, this, &ConfigBKAP::cmdSetRotary_Click);
    auto* rl = new QGridLayout(rotary);
    rl->addWidget(new QLabel(QStringLiteral("Up"), rotary), 0, 0);
    rl->addWidget(ComboRotaryUpperKnob, 0, 1);
    rl->addWidget(new QLabel(QStringLiteral("Low"), rotary), 1, 0);
    rl->addWidget(ComboAltRotaryLowerKnob, 1, 1);
    rl->addWidget(new QLabel(QStringLiteral("FT/Click"), rotary), 2, 0);
    rl->addWidget(setRotary, 2, 1);

    auto* intensity = makeIntensity(assign);

    auto* al = new QGridLayout(assign);
    al->addLayout(ids, 0, 0, 1, 3);
    al->addWidget(CheckCopyAltitude, 1, 0);
    al->addWidget(CheckUseGS, 1, 1);
    al->addWidget(CheckFD, 1, 2);
    al->addWidget(vs, 2, 0);
    al->addWidget(pressure, 2, 1, 1, 2);
    al->addWidget(altSteps, 3, 0);
    al->addWidget(rotary, 3, 1);
    al->addWidget(intensity, 3, 2);
    al->addWidget(makeBacklight(assign), 4, 0, 1, 3);

    auto* test = new QGroupBox(QStringLiteral("Test Autopilot"), c);
    auto* controls = new QGroupBox(QStringLiteral("Auto Pilot Controls"), test);
    auto* cl = new QGridLayout(controls);
    const std::tuple<const char*, const char*, int> lamps[] = {
        {"boxAPMaster", " AP", 1}, {"boxHDG", "HDG", 2},   {"boxROL", " ROL", 4}, {"boxNAV", " NAV", 8},
        {"boxAPR", " APR", 16},    {"boxREV", " REV", 32}, {"boxALT", " ALT", 128},
    };
    lamps_.clear();
    int k = 0;
    for (const auto& [name, text, bit] : lamps) {
        QLineEdit* lamp = makeLamp(controls, name, QString::fromLatin1(text));
        lamps_.push_back({lamp, bit});
        cl->addWidget(lamp, 0, k++);
    }
    auto* initialize = named(new QPushButton(QStringLiteral("Initialize"), controls), "CmdInitialize");
    connect(initialize, &QPushButton::clicked, this, [this] { send(1, 0); });
    cl->addWidget(initialize, 1, 0, 1, 3);

    auto* trim = new QGroupBox(QStringLiteral("Test Pitch-Trim indicators"), test);
    CheckPTup = named(new QCheckBox(QStringLiteral("UP"), trim), "CheckPTup");
    CheckPT = named(new QCheckBox(QStringLiteral("PT"), trim), "CheckPT");
    CheckPTdwn = named(new QCheckBox(QStringLiteral("DWN"), trim), "CheckPTdwn");
    auto* setPT = named(new QPushButton(QStringLiteral("set"), trim), "CmdSetPT");
    connect(setPT, &QPushButton::clicked, this, &ConfigBKAP::CmdSetPT_Click);
    auto* tl2 = new QHBoxLayout(trim);
    for (QWidget* w : std::initializer_list<QWidget*>{CheckPTup, CheckPT, CheckPTdwn, setPT})
        tl2->addWidget(w);

    auto* values = new QGroupBox(QStringLiteral("Indicators and Values"), test);
    auto* alert = named(new QPushButton(QStringLiteral("Test Alert"), values), "CmdAlert");
    connect(alert, &QPushButton::clicked, this, [this] { send(11, 16); });
    // Read back from the unit: they only show.
    BoxAltitude = ui::displayBox(values, "BoxAltitude");
    boxAltitudeAlert = ui::displayBox(values, "boxAltitudeAlert");
    boxVSValue = ui::displayBox(values, "boxVSValue");
    boxAirPress = ui::displayBox(values, "boxAirPress");
    LabelAirPress = named(new QLabel(QStringLiteral("INHG"), values), "LabelAirPress");
    auto* xl = new QGridLayout(values);
    xl->addWidget(new QLabel(QStringLiteral("Altitude"), values), 0, 0);
    xl->addWidget(BoxAltitude, 0, 1);
    xl->addWidget(new QLabel(QStringLiteral("Alt. Alert"), values), 1, 0);
    xl->addWidget(boxAltitudeAlert, 1, 1);
    xl->addWidget(new QLabel(QStringLiteral("Vert. Speed"), values), 2, 0);
    xl->addWidget(boxVSValue, 2, 1);
    xl->addWidget(new QLabel(QStringLiteral("FPM"), values), 2, 2);
    xl->addWidget(new QLabel(QStringLiteral("Air Pressure"), values), 3, 0);
    xl->addWidget(boxAirPress, 3, 1);
    xl->addWidget(LabelAirPress, 3, 2);
    xl->addWidget(alert, 4, 0);
    xl->addWidget(makeReadButton(values, "cmdReadAP"), 4, 1);

    auto* tl = new QVBoxLayout(test);
    tl->addWidget(controls);
    tl->addWidget(trim);
    tl->addWidget(values);
    tl->addWidget(makeLights(test));
    tl->addStretch(1);

    layOutColumns(c, assign, 3, test, 2);
}

void ConfigBKAP::opening()
{
    const int word = record().GaugePlate1;
    ((word & 1) ? OptionAirPressHPA : OptionAirPressINHG)->setChecked(true);
    const std::pair<QCheckBox*, int> boxes[] = {
        {CheckUseAirpressure, 2}, {CheckFD, 4}, {CheckUseGS, 8}, {CheckCopyAltitude, 16}};
    for (const auto& [box, bit] : boxes)
        if (word & bit)
            box->setChecked(true);
    DefaultVS->setText(QString::number(record().GaugePlate2));
    openVersionGates();
}

int ConfigBKAP::optionWord() const
{
    return (OptionAirPressHPA->isChecked() ? 1 : 0) + (CheckUseAirpressure->isChecked() ? 2 : 0)
        + (CheckFD->isChecked() ? 4 : 0) + (CheckUseGS->isChecked() ? 8 : 0) + (CheckCopyAltitude->isChecked() ? 16 : 0);
}

std::optional<int> ConfigBKAP::defaultSpeed() const
{
    const std::optional<int16_t> v = toInt16(leadingNumberOr0(DefaultVS->text()));
    return v ? std::optional<int>(*v) : std::nullopt;
}

bool ConfigBKAP::validate()
{
    // A speed the record cannot hold refuses Apply before anything changes.
    if (!defaultSpeed()) {
        MsgBox(SpeedTooLarge);
        return false;
    }
    return RadioDialog::validate();
}

std::vector<FieldWrite> ConfigBKAP::radioFields()
{
    return {{FModel, record().GaugeModel}, {FFunction1, 4},           {FFunction2, 7},
            {FPlate1, optionWord()},       {FPlate2, *defaultSpeed()}};
}

void ConfigBKAP::afterApply()
{
    RadioDialog::afterApply();
    if (leadingNumberOr0(DefaultVS->text()) == 0)
        MsgBox(ZeroSpeedWarning);
}

void ConfigBKAP::cmdWriteSettings_Click() { send(9, OptionAirPressHPA->isChecked() ? 1 : 0); }

void ConfigBKAP::CmdSetPressDelta_Click()
{
    const std::optional<int> step = RadioWords::altitudeStep(ComboAltPress->currentText());
    if (!step) {
        MsgBox(IncorrectValue);
        return;
    }
    send(12, *step);
}

void ConfigBKAP::cmdSetRotary_Click()
{
    const std::optional<int> word =
        RadioWords::apKnobWord(ComboRotaryUpperKnob->currentText(), ComboAltRotaryLowerKnob->currentText());
    if (!word) {
        MsgBox(KnobsIncorrect);
        return;
    }
    send(15, *word);
}

void ConfigBKAP::CmdSetPT_Click()
{
    send(11, RadioWords::pitchTrimWord(CheckPTup->isChecked(), CheckPT->isChecked(), CheckPTdwn->isChecked()));
}

void ConfigBKAP::decode(const QByteArray& block)
{
    BoxAltitude->setText(QString::number(RadioWords::replySigned(block, 7)));
    boxVSValue->setText(QString::number(RadioWords::replySigned(block, 10)));
    boxAltitudeAlert->setText(QString::number(RadioWords::replySigned(block, 13)));
    const bool hpa = uint8_t(block.at(22)) != 0;
    boxAirPress->setText(RadioWords::airPressureText(RadioWords::replySigned(block, 19), hpa));
    LabelAirPress->setText(hpa ? QStringLiteral("HPA") : QStringLiteral("INHG"));
    const int lit = uint8_t(block.at(21));
    for (const auto& [lamp, bit] : lamps_)
        setLamp(lamp, (lit & bit) != 0);
}
