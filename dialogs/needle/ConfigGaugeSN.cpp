#include "dialogs/needle/ConfigGaugeSN.h"

#include "platform/MsgBox.h"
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

struct Nudge {
    const char* name;
    const char* caption;
    int command;
    int value;
    int boxChange;
};
// Each sends its command first, then moves the box.
constexpr std::array<Nudge, 4> Nudges{{
    {"cmdDwnLargeMove", "<<", 12, 40, -10},
    {"cmdDwnSmallMove", "<", 12, 4, -1},
    {"CmdMoveUpSmallMove", "> ", 11, 4, 1},
    {"CmdUpLargeMove", ">>", 11, 40, 10},
}};

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

const QString ConfigGaugeSN::HighResolutionResetMessage =
    QStringLiteral("Calibration only possible in Low Resolution mode!\r\nCalibration process aborted.");
const QString ConfigGaugeSN::CalibrationNoNumberMessage =
    QStringLiteral("The calibration value is not a number; nothing was sent.");

ConfigGaugeSN::ConfigGaugeSN(QWidget* parent) : UnitDialogFrame(UnitDialog::ConfigGaugeSN, parent) {}

void ConfigGaugeSN::buildControls(QWidget* c)
{
    // Gauge Assignment and Settings
    auto* assign = new QGroupBox(QStringLiteral("Gauge Assignment and Settings"), c);
    binding = new FreeBinding(*this, assign, {}, {});
    auto* g = new QGridLayout(assign);
    addIdRows(g);
    addBindingRows(g, binding);

    auto* speed = new SpeedSlider(*this, c, "BoxSpeed");

    QGroupBox* rotation = rotationOptions(c);

    // Test Gauge
    auto* testFrame = new QGroupBox(QStringLiteral("Test Gauge"), c);
    test = new NeedleTestSlider(*this, testFrame, {}, 5, &warning);
    auto* lights = new LightsPair(*this, testFrame);
    auto* t = new QGridLayout(testFrame);
    t->addWidget(new QLabel(QStringLiteral("Needle Position")), 0, 0);
    t->addWidget(new QLabel(QStringLiteral("Needle 1")), 1, 0);
    t->addWidget(test->slider, 1, 1, 1, 3);
    t->addWidget(new QLabel(QStringLiteral("Minimum")), 2, 1, Qt::AlignLeft);
    t->addWidget(new QLabel(QStringLiteral("Standard max. (315 dgr)")), 2, 2, Qt::AlignRight);
    t->addWidget(new QLabel(QStringLiteral("360 dgr")), 2, 3, Qt::AlignRight);
    t->addWidget(new QLabel(QStringLiteral("Value")), 3, 0);
    t->addWidget(test->box, 3, 1);
    t->addWidget(test->centre, 3, 2);
    t->addWidget(lights->frame, 3, 3);

    auto* backlight = new BacklightFrame(*this, c);

    // Model 2 only.
    Frame52mmModel = new QGroupBox(QStringLiteral("Needle Calibration 49mm/52mm model"), c);
    Frame52mmModel->setObjectName(QStringLiteral("Frame52mmModel"));
    auto* m = new QGridLayout(Frame52mmModel);
    for (int k = 0; k < int(Nudges.size()); ++k) {
        QPushButton* b = button(Frame52mmModel, Nudges[size_t(k)].name, QString::fromLatin1(Nudges[size_t(k)].caption));
        connect(b, &QPushButton::clicked, this, [this, k] { Nudge_Click(k); });
        m->addWidget(b, 0, k < 2 ? k : k + 1);
    }
    boxCalibrationValue = new QLineEdit(QStringLiteral("0"), Frame52mmModel);
    boxCalibrationValue->setObjectName(QStringLiteral("boxCalibrationValue"));
    boxCalibrationValue->setMaximumWidth(60);
    m->addWidget(boxCalibrationValue, 0, 2);
    auto* cmdSetCalibration = button(Frame52mmModel, "cmdSetCalibration", QStringLiteral("Set"));
    auto* CmdTestCalibration = button(Frame52mmModel, "CmdTestCalibration", QStringLiteral("Test"));
    auto* cmdResetCalibration = button(Frame52mmModel, "cmdResetCalibration", QStringLiteral("Reset"));
    m->addWidget(cmdSetCalibration, 1, 0, 1, 2);
    m->addWidget(CmdTestCalibration, 1, 2);
    m->addWidget(cmdResetCalibration, 1, 3, 1, 2);
    connect(cmdSetCalibration, &QPushButton::clicked, this, &ConfigGaugeSN::cmdSetCalibration_Click);
    connect(CmdTestCalibration, &QPushButton::clicked, this, &ConfigGaugeSN::CmdTestCalibration_Click);
    connect(cmdResetCalibration, &QPushButton::clicked, this, &ConfigGaugeSN::cmdResetCalibration_Click);

    FrameCommands = new QGroupBox(QStringLiteral("Special cmds"), c);
    FrameCommands->setObjectName(QStringLiteral("FrameCommands"));
    FrameCommands->setToolTip(
        QStringLiteral("Generic commands. Functions and availability depend on connected Gauge type."));
    auto* f = new QGridLayout(FrameCommands);
    auto* cmdSetHigh = button(FrameCommands, "cmdSetHigh", QStringLiteral("Set High Resolution"));
    auto* CmdLowRes = button(FrameCommands, "CmdLowRes", QStringLiteral("Set Low Resolution"));
    f->addWidget(cmdSetHigh, 0, 0, 1, 2);
    f->addWidget(CmdLowRes, 0, 2, 1, 2);
    connect(cmdSetHigh, &QPushButton::clicked, this, &ConfigGaugeSN::cmdSetHigh_Click);
    connect(CmdLowRes, &QPushButton::clicked, this, &ConfigGaugeSN::CmdLowRes_Click);
    for (int k = 1; k <= 4; ++k) {
        const QByteArray name = "CmdExtra" + QByteArray::number(k);
        auto* b = button(FrameCommands, name.constData(), QStringLiteral("C%1").arg(k));
        b->setToolTip(QStringLiteral("Generic commands. Function depends on special device."));
        connect(b, &QPushButton::clicked, this, [this, k] { send(14, k - 1); });
        f->addWidget(b, 1, k - 1);
    }

    auto* left = new QVBoxLayout;
    left->addWidget(assign);
    left->addWidget(speed->panel);
    left->addWidget(rotation);
    left->addWidget(testFrame);
    auto* right = new QVBoxLayout;
    right->addWidget(backlight->FrameBacklight);
    right->addWidget(Frame52mmModel);
    right->addWidget(FrameCommands);
    right->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    auto* all = new QVBoxLayout(c);
    all->addLayout(columns);
    all->addLayout(buttonRow());
}

void ConfigGaugeSN::opening()
{
    binding->fillLists();
    binding->selectStoredCategory();
    const bool model2 = record().GaugeModel == 2;
    Frame52mmModel->setVisible(model2);
    FrameCommands->setVisible(model2);
}

void ConfigGaugeSN::activation()
{
    binding->rebuildPlates();
    warning.arm(UnitWords::Centre315);
}

void ConfigGaugeSN::GaugeSNInitialize() { binding->initialize(); }

bool ConfigGaugeSN::validate() { return binding->validate(); }

std::optional<std::vector<FieldWrite>> ConfigGaugeSN::writtenFields() { return binding->written(); }

void ConfigGaugeSN::cmdSetHigh_Click()
{
    send(9, 1);
    test->setLast(UnitWords::HighResLast);
    warning.centre = UnitWords::HighResCentre;
}

void ConfigGaugeSN::CmdLowRes_Click()
{
    send(9, 0);
    test->setLast(UnitWords::LowResLast);
    warning.centre = UnitWords::LowResCentre;
}

std::optional<double> ConfigGaugeSN::calibrationBox()
{
    const std::optional<double> v = systemNumber(boxCalibrationValue->text());
    if (!v)
        MsgBox(CalibrationNoNumberMessage);
    return v;
}

void ConfigGaugeSN::Nudge_Click(int k)
{
    const Nudge& n = Nudges[size_t(k)];
    const std::optional<double> box = calibrationBox();
    if (!box)
        return;
    send(n.command, n.value);
    const double v = UnitWords::nudgedCalibration(*box, n.boxChange);
    QLocale l = systemNumberLocale();
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    boxCalibrationValue->setText(l.toString(v, 'g', 15));
}

void ConfigGaugeSN::cmdSetCalibration_Click()
{
    const std::optional<double> box = calibrationBox();
    if (!box)
        return;
    const std::optional<int32_t> value = toInt32(*box * 4);
    if (!value) {
        MsgBox(CalibrationNoNumberMessage);
        return;
    }
    send(13, *value);
}

void ConfigGaugeSN::CmdTestCalibration_Click() { send(1, 0); }

void ConfigGaugeSN::cmdResetCalibration_Click()
{
    if (test->slider->maximum() > 1080) {
        MsgBox(HighResolutionResetMessage);
        return;
    }
    boxCalibrationValue->setText(QStringLiteral("0"));
    send(13, 0);
    test->slider->setValue(0);
    send(1, 0);
}
