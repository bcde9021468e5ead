#include "dialogs/needle/RmiDialog.h"

#include "config/Tables.h"
#include "dialogs/needle/UnitWords.h"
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
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace {

using ui::named;

QRadioButton* option(QWidget* parent, const char* name, const QString& caption)
{
    return named(new QRadioButton(caption, parent), name);
}

QGroupBox* pair(QWidget* parent, const QString& title, QRadioButton*& a, const char* aName, const QString& aCaption,
                QRadioButton*& b, const char* bName, const QString& bCaption)
{
    auto* f = new QGroupBox(title, parent);
    a = option(f, aName, aCaption);
    b = option(f, bName, bCaption);
    auto* l = new QHBoxLayout(f);
    l->addWidget(a);
    l->addWidget(b);
    return f;
}

QSlider* slider(QWidget* parent, const char* name, int last, int design)
{
    auto* s = named(new QSlider(Qt::Horizontal, parent), name);
    s->setRange(0, last);
    s->setValue(design);
    return s;
}

struct NudgeButton {
    const char* name;
    const char* caption;
    RmiWords::Nudge nudge;
};
constexpr std::array<NudgeButton, 4> NudgeButtons{{
    {"NL1", "<", RmiWords::Nudge::NL1},
    {"NL10", "<<", RmiWords::Nudge::NL10},
    {"NR1", ">", RmiWords::Nudge::NR1},
    {"NR10", ">>", RmiWords::Nudge::NR10},
}};

} // namespace

const QString RmiDialog::BearingNoNumberMessage =
    QStringLiteral("The bearing is no number of degrees; nothing was sent.");

RmiDialog::RmiDialog(UnitDialog which, const Variant& variant, QWidget* parent)
    : UnitDialogFrame(which, parent), variant_(variant)
{
}

void RmiDialog::buildControls(QWidget* c)
{
    QWidget* lightsAndSpeeds = nullptr;
    auto* assign = buildAssignment(c, lightsAndSpeeds);
    auto* test = buildTest(c);
    auto* cal = buildCalibration(c);
    auto* middle = new QVBoxLayout;
    middle->addWidget(lightsAndSpeeds);
    middle->addWidget(cal);
    middle->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->addWidget(assign, 0, Qt::AlignTop);
    columns->addLayout(middle);
    columns->addWidget(test, 0, Qt::AlignTop);
    auto* all = new QVBoxLayout(c);
    all->addLayout(columns);
    all->addLayout(buttonRow());
}

QGroupBox* RmiDialog::buildAssignment(QWidget* c, QWidget*& lightsAndSpeeds)
{
    auto* f = new QGroupBox(QStringLiteral("Gauge Assignment and Settings"), c);
    auto* ids = new QGridLayout;
    ids->addWidget(new QLabel(QStringLiteral("Gauge ID:")), 0, 0);
    ids->addWidget(GaugeID, 0, 1);
    ids->addWidget(typeLabel(), 1, 0);
    ids->addWidget(BoxGaugename, 1, 1, 1, 2);
    ids->addWidget(new QLabel(QStringLiteral("New ID:")), 2, 0);
    ids->addWidget(NewGaugeID, 2, 1);
    ids->addWidget(new QLabel(QStringLiteral("Fixed Function Device")), 3, 0, 1, 3);
    GaugeID->setMaximumWidth(60);
    BoxGaugename->setMinimumWidth(220);

    QGroupBox* sources = buildSourcesFrame(f);

    auto* dme = pair(f, QStringLiteral("Unit has DME ?"), OptionHasDME, "OptionHasDME", QStringLiteral("Yes"),
                     OptionNoDME, "OptionNoDME", QStringLiteral("None"));
    OptionNoDME->setChecked(true);
    connect(OptionHasDME, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            showDme(true);
    });
    connect(OptionNoDME, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            showDme(false);
    });

    FrameDME1 = named(new QGroupBox(QStringLiteral("DME Display Settings"), f), "FrameDME1");
    auto* intensity = slider(FrameDME1, "SliderDMEIntensity", 15, 0);
    auto* day = named(new QPushButton(QStringLiteral("Set Day"), FrameDME1), "CmdSetIntensityDay");
    auto* night = named(new QPushButton(QStringLiteral("Set Night"), FrameDME1), "CmdSetIntensityNight");
    connect(day, &QPushButton::clicked, this, [this, intensity] { send(13, intensity->value() + RmiWords::DmeIntensityDay); });
    connect(night, &QPushButton::clicked, this,
            [this, intensity] { send(13, intensity->value() + RmiWords::DmeIntensityNight); });
    auto* ifAdf = pair(FrameDME1, QStringLiteral("Display if ADF?"), OptionShowIfADFYes, "OptionShowIfADFYes",
                       QStringLiteral("Yes"), OptionShowIfADFNo, "OptionShowIfADFNo", QStringLiteral("No"));
    ifAdf->setToolTip(QStringLiteral("Enable Display if needle in ADF mode"));
    connect(OptionShowIfADFYes, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            send(13, RmiWords::ShowIfAdf);
    });
    connect(OptionShowIfADFNo, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            send(13, RmiWords::HideIfAdf);
    });
    auto* d1 = new QGridLayout(FrameDME1);
    d1->addWidget(new QLabel(QStringLiteral("Display Intensity "), FrameDME1), 0, 0);
    d1->addWidget(intensity, 0, 1, 1, 2);
    d1->addWidget(day, 1, 1);
    d1->addWidget(night, 1, 2);
    d1->addWidget(ifAdf, 2, 0, 1, 3);

    auto* card = pair(f, QStringLiteral("Card Shows"), OptionCompass, "OptionCompass", QStringLiteral("Compass"),
                      OptionHDG, "OptionHDG", QStringLiteral("Hdg"));
    card->setToolTip(QStringLiteral("Compass card follows Real Heading or Magnetic Compass"));
    OptionCompass->setChecked(true);

    // Backlight word of these units: Always On, else on at power-up.
    lightsAndSpeeds = new QWidget(c);
    auto* backlight = named(new QGroupBox(QString::fromUtf8(spec().backlightTitle), lightsAndSpeeds), "FrameBacklight");
    auto* level = slider(backlight, "SliderBacklight", 15, 15);
    auto* setDefault = named(new QCheckBox(QStringLiteral("Set as default"), backlight), "CheckSetDefault");
    auto* alwaysOn = named(new QCheckBox(QStringLiteral("Always On"), backlight), "CheckLightsOnAtPowerUp");
    auto* setBacklight = named(new QPushButton(QStringLiteral("Set "), backlight), "CmdSetBacklight");
    connect(setBacklight, &QPushButton::clicked, this, [this, level, setDefault, alwaysOn] {
        using P = UnitWords::PowerOn;
        send(8, UnitWords::backlightWord(level->value(), setDefault->isChecked(),
                                         alwaysOn->isChecked() ? P::AlwaysOn : P::On, OptionDisplaysOn->isChecked()));
    });
    auto* bl = new QGridLayout(backlight);
    bl->addWidget(level, 0, 0, 1, 2);
    bl->addWidget(setDefault, 1, 0);
    bl->addWidget(alwaysOn, 1, 1);
    bl->addWidget(setBacklight, 0, 2);

    auto* speeds = new QGridLayout;
    int row = 0;
    for (auto [name, label, formula, command] :
         {std::tuple{"SliderCompassSpeed", "Compass Card Speed", variant_.cardSpeed, 3},
          std::tuple{"SliderNeedlesSpeed", "Needles Speed", variant_.needleSpeed, 4}}) {
        auto* s = slider(lightsAndSpeeds, name, 100, 50);
        speeds->addWidget(new QLabel(QString::fromLatin1(label)), row, 0, 1, 3);
        speeds->addWidget(new QLabel(QStringLiteral("Slow")), row + 1, 0);
        speeds->addWidget(s, row + 1, 1);
        speeds->addWidget(new QLabel(QStringLiteral("Fast")), row + 1, 2);
        onSliderMoves(s, this, [this, formula, command](int v) { send(command, formula(v)); });
        row += 2;
    }

    auto* l = new QVBoxLayout(f);
    l->addLayout(ids);
    l->addWidget(sources);
    l->addWidget(dme);
    l->addWidget(FrameDME1);
    l->addWidget(card);
    auto* more = new QVBoxLayout(lightsAndSpeeds);
    more->setContentsMargins(0, 0, 0, 0);
    more->addWidget(backlight);
    more->addLayout(speeds);
    return f;
}

QGroupBox* RmiDialog::buildTest(QWidget* c)
{
    auto* f = new QGroupBox(QStringLiteral("Test Gauge"), c);
    auto* g = new QGridLayout(f);
    struct TestSlider {
        const char* slider;
        const char* label;
        const char* box;
        int perTurn;
        int bits;
        int command;
    };
    const TestSlider sliders[] = {
        {"SliderValue1", "Compass Card", "BoxtestValue1", RmiWords::CardSteps, 0, 5},
        {"SliderGreenNeedle", variant_.greenLabel, "boxGreenValue", RmiWords::NeedleSteps, variant_.greenBits, 6},
        {"SliderYellowNeedle", variant_.yellowLabel, "boxYellowValue", RmiWords::NeedleSteps, variant_.yellowBits, 6},
    };
    int row = 0;
    for (const TestSlider& t : sliders) {
        auto* s = slider(f, t.slider, 359, 0);
        auto* box = ui::displayBox(f, t.box, QStringLiteral("0"));
        box->setMaximumWidth(50);
        g->addWidget(new QLabel(QString::fromUtf8(t.label), f), row, 0);
        g->addWidget(s, row, 1, 1, 3);
        g->addWidget(box, row, 4);
        onSliderMoves(s, this, [this, box, t](int v) {
            box->setText(QString::number(v));
            send(t.command, RmiWords::bearingWord(RmiWords::steps(v, t.perTurn).value_or(0), t.bits));
        });
        ++row;
    }
    g->addWidget(new QLabel(QStringLiteral("Value"), f), row++, 4);

    lights = new LightsPair(*this, f);
    lights->displaysOn = [this] { return OptionDisplaysOn->isChecked(); };
    g->addWidget(lights->frame, row, 0, 1, 2);

    g->addWidget(buildFlagsFrame(f), row, 2, 1, 3);
    ++row;

    auto* selection = new QGroupBox(QString::fromUtf8(variant_.selectionFrame), f);
    auto* get = named(new QPushButton(QStringLiteral("Get"), selection), "CmdReadNeedleSelection");
    auto* green = ui::displayBox(selection, "boxGRNselection", QStringLiteral("---"));
    auto* yellow = ui::displayBox(selection, "boxYellowSelection", QStringLiteral("---"));
    connect(get, &QPushButton::clicked, this, &RmiDialog::CmdReadNeedleSelection_Click);
    auto* sl = new QGridLayout(selection);
    sl->addWidget(new QLabel(QString::fromUtf8(variant_.greenSelectionLabel), selection), 0, 0);
    sl->addWidget(green, 0, 1);
    sl->addWidget(new QLabel(QString::fromUtf8(variant_.yellowSelectionLabel), selection), 1, 0);
    sl->addWidget(yellow, 1, 1);
    sl->addWidget(get, 0, 2);
    g->addWidget(selection, row, 0, 1, 5);
    ++row;

    FrameDME2 = named(new QGroupBox(QStringLiteral("Test DME Display"), f), "FrameDME2");
    QRadioButton* displaysOff = nullptr;
    auto* displays = pair(FrameDME2, QStringLiteral("Display"), OptionDisplaysOn, "OptionDisplaysOn",
                          QStringLiteral("On"), displaysOff, "OptionDisplaysOff", QStringLiteral("Off"));
    OptionDisplaysOn->setChecked(true);
    for (QRadioButton* b : {OptionDisplaysOn, displaysOff})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                lights->sendLights();
        });
    auto* d2 = new QGridLayout(FrameDME2);
    d2->addWidget(displays, 0, 0, 2, 1);
    struct Display {
        const char* label;
        const char* box;
        const char* text;
        const char* show;
        const char* button;
        bool right;
    };
    const Display dmes[] = {
        {"Left", "BoxLeftDME", " 12.3", "CheckhowDMELeft", "cmdWriteLeftDME", false},
        {"Right", "boxRightDME", "45.6", "CheckShowMERight", "CmdWriteRightDME", true},
    };
    int r = 0;
    for (const Display& d : dmes) {
        auto* box = named(new QLineEdit(QString::fromLatin1(d.text), FrameDME2), d.box);
        box->setMaximumWidth(70);
        // Room for a whole distance, whatever the column leaves it.
        ui::fitText(box, QStringLiteral(" 000.0"));
        auto* show = named(new QCheckBox(QStringLiteral("Show"), FrameDME2), d.show);
        show->setChecked(true);
        auto* set = named(new QPushButton(QStringLiteral("Set"), FrameDME2), d.button);
        const bool right = d.right;
        connect(set, &QPushButton::clicked, this,
                [this, box, show, right] { send(15, RmiWords::dmeWord(box->text(), show->isChecked(), right)); });
        d2->addWidget(new QLabel(QString::fromLatin1(d.label), FrameDME2), r, 1);
        d2->addWidget(box, r, 2);
        d2->addWidget(show, r, 3);
        d2->addWidget(set, r, 4);
        ++r;
    }
    g->addWidget(FrameDME2, row, 0, 1, 5);
    ++row;

    Frame737 = named(new QGroupBox(QStringLiteral("Set VOR and ADF Values "), f), "Frame737");
    auto* b7 = new QGridLayout(Frame737);
    for (int k = 0; k < int(variant_.bearings.size()); ++k) {
        const Bearing& b = variant_.bearings[size_t(k)];
        auto* button = named(new QPushButton(QString::fromLatin1(b.caption), Frame737), b.button);
        auto* box = named(new QLineEdit(QStringLiteral("0"), Frame737), b.box);
        box->setMaximumWidth(60);
        connect(button, &QPushButton::clicked, this, [this, k] { Bearing_Click(k); });
        b7->addWidget(button, k, 0);
        b7->addWidget(box, k, 1);
        if (b.signal) {
            auto* signal = named(new QCheckBox(QStringLiteral("Signal Good"), Frame737), b.signal);
            signal->setChecked(true);
            b7->addWidget(signal, k, 2);
        }
    }
    g->addWidget(Frame737, row, 0, 1, 5);
    return f;
}

QGroupBox* RmiDialog::buildCalibration(QWidget* c)
{
    auto* f = new QGroupBox(QStringLiteral("Instrument Calibration"), c);
    auto* g = new QGridLayout(f);
    OptionCalibrateCompass = option(f, "OptionCalibrateCompass", QStringLiteral("Compass card"));
    OptionCalibrateCompass->setChecked(true);
    calibrateOptions_ = {OptionCalibrateCompass,
                         option(f, variant_.calibrateNeedles[0].first, QString::fromUtf8(variant_.calibrateNeedles[0].second)),
                         option(f, variant_.calibrateNeedles[1].first, QString::fromUtf8(variant_.calibrateNeedles[1].second))};
    for (int k = 0; k < 3; ++k)
        g->addWidget(calibrateOptions_[size_t(k)], k, 0, 1, 4);
    // "<<" "<" ">" ">>" from left to right.
    const int column[] = {1, 0, 2, 3};
    for (int k = 0; k < int(NudgeButtons.size()); ++k) {
        const NudgeButton& n = NudgeButtons[size_t(k)];
        nudges[size_t(k)] = named(new QPushButton(QString::fromLatin1(n.caption), f), n.name);
        connect(nudges[size_t(k)], &QPushButton::clicked, this, [this, n] { Nudge_Click(n.nudge); });
        g->addWidget(nudges[size_t(k)], 3, column[k]);
    }
    auto* set = named(new QPushButton(QStringLiteral("Set"), f), "cmdSetCalibration");
    auto* reset = named(new QPushButton(QStringLiteral("Reset"), f), "cmdResetCalibration");
    auto* recal = named(new QPushButton(QStringLiteral("Recalibrate"), f), "cmdRecalibrate");
    connect(set, &QPushButton::clicked, this, &RmiDialog::cmdSetCalibration_Click);
    connect(reset, &QPushButton::clicked, this, &RmiDialog::cmdResetCalibration_Click);
    connect(recal, &QPushButton::clicked, this, [this] { send(1, 0); });
    g->addWidget(reset, 4, 0);
    g->addWidget(set, 4, 1);
    g->addWidget(recal, 4, 2, 1, 2);
    return f;
}

void RmiDialog::showDme(bool has)
{
    FrameDME1->setVisible(has);
    FrameDME2->setVisible(has);
    send(13, has ? RmiWords::HasDme : RmiWords::NoDme);
}

void RmiDialog::opening()
{
    const GaugeEntry& g = record();
    showSources(g);
    // Each choice that changes sends its settings word, in this order.
    if (g.GaugePlate1 & RmiWords::BitHasDme) {
        OptionHasDME->setChecked(true);
    } else {
        FrameDME1->setVisible(false);
        FrameDME2->setVisible(false);
    }
    (g.GaugePlate1 & RmiWords::BitShowIfAdf ? OptionShowIfADFYes : OptionShowIfADFNo)->setChecked(true);
    (g.GaugePlate1 & RmiWords::BitCompass ? OptionCompass : OptionHDG)->setChecked(true);
    Frame737->setVisible(frame737Shown(g));
}

std::optional<std::vector<FieldWrite>> RmiDialog::writtenFields()
{
    std::vector<FieldWrite> w = modelFields();
    const int settings = (OptionHasDME->isChecked() ? RmiWords::BitHasDme : 0)
                         | (OptionShowIfADFYes->isChecked() ? RmiWords::BitShowIfAdf : 0)
                         | (OptionCompass->isChecked() ? RmiWords::BitCompass : 0) | moreSettingsBits();
    w.push_back({FPlate1, settings});
    return w;
}

void RmiDialog::CmdReadNeedleSelection_Click()
{
    const std::optional<QByteArray> block = readBack();
    if (!block || block->size() < 8)
        return;
    auto source = [](char code) { return code != 0 ? QStringLiteral("VOR") : QStringLiteral("ADF"); };
    findChild<QLineEdit*>(QStringLiteral("boxGRNselection"))->setText(source(block->at(6)));
    findChild<QLineEdit*>(QStringLiteral("boxYellowSelection"))->setText(source(block->at(7)));
}

void RmiDialog::cmdResetCalibration_Click()
{
    int element = 0;
    for (int k = 0; k < 3; ++k)
        if (calibrateOptions_[size_t(k)]->isChecked())
            element = k + 1;
    calibrationElement = element;
    send(10, element);
    send(13, 0);
    calibrationOffset = 0;
    // The hidden button is the one that would step -100.
    const bool card = OptionCalibrateCompass->isChecked();
    for (int k = 0; k < int(NudgeButtons.size()); ++k)
        nudges[size_t(k)]->setVisible(RmiWords::nudgeStep(NudgeButtons[size_t(k)].nudge, card) != -100);
}

void RmiDialog::Nudge_Click(RmiWords::Nudge n)
{
    const bool card = OptionCalibrateCompass->isChecked();
    const int step = RmiWords::nudgeStep(n, card);
    send(11, step);
    calibrationOffset = int16_t(RmiWords::calibrationOffset(calibrationOffset, step, card));
}

void RmiDialog::cmdSetCalibration_Click()
{
    send(12, calibrationOffset);
    send(10, 0);
}

void RmiDialog::Bearing_Click(int k)
{
    const Bearing& b = variant_.bearings[size_t(k)];
    if (b.signal && !findChild<QCheckBox*>(QLatin1String(b.signal))->isChecked()) {
        send(9, RmiWords::bearingWord(RmiWords::NoBearing, b.sourceBits));
        return;
    }
    const std::optional<double> degrees = systemNumber(findChild<QLineEdit*>(QLatin1String(b.box))->text());
    const std::optional<int> steps = degrees ? RmiWords::steps(*degrees, RmiWords::NeedleSteps) : std::nullopt;
    if (!steps) {
        MsgBox(BearingNoNumberMessage);
        return;
    }
    send(9, RmiWords::bearingWord(*steps, b.sourceBits));
}
