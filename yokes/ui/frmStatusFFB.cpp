#include "yokes/ui/frmStatusFFB.h"

#include "config/ui/SaveConfig.h"
#include "config/Tables.h"
#include "gaugebus/ui/frmStatus.h"
#include "platform/CommPort.h"
#include "platform/ui/Controls.h"
#include "platform/Num.h"
#include "simlink/SimPorts.h"
#include "yokes/Yoke2Loop.h"
#include "yokes/YokeLink.h"
#include "yokes/YokeLoop.h"
#include "yokes/YokeState.h"
#include "yokes/ui/frmConfigY1.h"
#include "yokes/ui/frmConfigY2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

const QColor Red(255, 0, 0);
const QColor Green(0, 192, 0);

const QStringList ModeListNames = {QStringLiteral("Center Mode"), QStringLiteral("FFB Mode"),
                                   QStringLiteral("Follow AP mode"), QStringLiteral("Servo Mode"),
                                   QStringLiteral("OFF mode")};
const QStringList ModeStatusNames = {QStringLiteral("Center Mode"), QStringLiteral("Force Feedback Mode"),
                                     QStringLiteral("Follow AP mode"), QStringLiteral("Servo Mode"),
                                     QStringLiteral("Off Mode")};

using ui::named;

void setColour(QWidget* w, QPalette::ColorRole role, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(role, c);
    w->setPalette(p);
}

QLineEdit* readOnlyBox(QWidget* parent, const char* name)
{
    auto* box = named(new QLineEdit(parent), name);
    box->setReadOnly(true);
    return box;
}

// A status box wide enough for its longest text.
QLineEdit* statusBox(QWidget* parent, const char* name)
{
    QLineEdit* box = readOnlyBox(parent, name);
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("Force Feedback Mode")) + 24);
    return box;
}

// A mode list's stored setting: its index, or nothing while it has no selection.
void storeMode(const QComboBox* list, uint8_t& setting)
{
    if (list->currentIndex() >= 0)
        setting = uint8_t(list->currentIndex());
}

// Lists outside 0..4 are left without a selection.
void selectMode(QComboBox* list, int mode)
{
    list->setCurrentIndex(mode >= 0 && mode < int(ModeListNames.size()) ? mode : -1);
}

void takeMode(YokeWindow* yoke, int mode)
{
    switch (mode) {
    case ModeCentre: yoke->OptionCentre_Click(); break;
    case ModeFFB: yoke->OptionFFB_Click(); break;
    case ModeFollowAP: yoke->OptionFollowAPMode_Click(); break;
    case ModeServo: yoke->OptionServoMode_Click(); break;
    case ModeOff: yoke->OptionOFF_Click(); break;
    default: break;
    }
}

// What a running yoke's closed port shows. A port that went away (under the running yoke,
// or before the recovery could open it again) is lost until Stop/Run opens it; one that
// never opened at Run is not open, its opening error told then. The recovery's own close
// after a bad reply is neither: the port opens again on schedule.
enum class PortTrouble { None, Lost, NotOpen };

PortTrouble portTrouble(YokeWindow* yoke)
{
    const int portNr = yoke->link.Yoke == 2 ? T.ComPortYoke2 : T.ComPortYoke1;
    if (portNr <= 0 || yoke->boxRunning->text() != QStringLiteral("Running") || yoke->MSComm1.PortOpen()
        || yoke->link.holdsPortClosed())
        return PortTrouble::None;
    return yoke->MSComm1.lost() || yoke->link.RecoveryOpenFailed ? PortTrouble::Lost : PortTrouble::NotOpen;
}

// The status boxes of one yoke from its window and run state.
void showYoke(YokeWindow* yoke, int mode, uint8_t slave, QLineEdit* modeBox, QLineEdit* assignment, QLineEdit* status)
{
    if (mode >= 0 && mode < int(ModeStatusNames.size()))
        modeBox->setText(ModeStatusNames[mode]);
    assignment->setText(yoke->boxYokeAssignment->text());
    setColour(assignment, QPalette::Text, slave != 0 ? Green : Red);
    switch (portTrouble(yoke)) {
    case PortTrouble::Lost: status->setText(ui::PortLostText); break;
    case PortTrouble::NotOpen: status->setText(ui::PortNotOpenText); break;
    case PortTrouble::None: status->setText(yoke->boxRunning->text()); break;
    }
}

} // namespace

frmStatusFFB::frmStatusFFB()
{
    setObjectName(QStringLiteral("frmStatusFFB"));
    setBeside();
    setWindowTitle(QStringLiteral("Force Feedback Yoke Control  "));
    auto* v = new QVBoxLayout(this);

    // Per yoke: its mode settings and its status.
    auto yokeFrames = [this, v](int yoke, QComboBox*& toMaster, QComboBox*& toSlave, QCheckBox*& atStartup,
                                QPushButton*& setMaster, QLineEdit*& mode, QLineEdit*& assignment,
                                QLineEdit*& status) {
        const bool one = yoke == 1;
        auto* row = new QHBoxLayout;
        auto* modes = new QGroupBox(one ? QStringLiteral("Mode Settings Yoke1") : QStringLiteral("Mode Settings Yoke 2"), this);
        auto* mg = new QGridLayout(modes);
        toMaster = named(new QComboBox(modes), one ? "ComboSlaveToMasterY1" : "ComboSlaveToMasterY2");
        toSlave = named(new QComboBox(modes), one ? "ComboMasterToSlaveY1" : "ComboMasterToSlaveY2");
        mg->addWidget(new QLabel(QStringLiteral("At Startup and Going Slave -> Master set Yoke to mode:"), modes), 0, 0);
        mg->addWidget(toMaster, 0, 1);
        mg->addWidget(new QLabel(QStringLiteral("Going Master -> Slave set Yoke to mode:"), modes), 1, 0);
        mg->addWidget(toSlave, 1, 1);
        atStartup = named(new QCheckBox(one ? QStringLiteral("At Startup Yoke1 is master")
                                            : QStringLiteral("At Startup Yoke2 is master"), modes),
                          one ? "CheckMasterAtStartupY1" : "CheckMasterAtStartupY2");
        mg->addWidget(atStartup, 2, 0);
        setMaster = named(new QPushButton(QStringLiteral("Set Master"), modes), one ? "cmdSetYoke1Master" : "cmdSetYoke2Master");
        mg->addWidget(setMaster, 2, 1);
        row->addWidget(modes, 2);

        auto* state = new QGroupBox(one ? QStringLiteral("Yoke 1") : QStringLiteral("Yoke 2"), this);
        auto* sg = new QGridLayout(state);
        mode = statusBox(state, one ? "boxY1Mode" : "boxY2Mode");
        assignment = statusBox(state, one ? "boxAssignmentY1" : "boxAssignmentY2");
        status = statusBox(state, one ? "boxStatusY1" : "boxStatusY2");
        sg->addWidget(new QLabel(QStringLiteral("Current Mode"), state), 0, 0);
        sg->addWidget(mode, 0, 1);
        sg->addWidget(new QLabel(QStringLiteral("Master/Slave"), state), 1, 0);
        sg->addWidget(assignment, 1, 1);
        sg->addWidget(new QLabel(QStringLiteral("Current Status"), state), 2, 0);
        sg->addWidget(status, 2, 1);
        row->addWidget(state, 1);
        v->addLayout(row);
    };
    yokeFrames(1, ComboSlaveToMasterY1, ComboMasterToSlaveY1, CheckMasterAtStartupY1, cmdSetYoke1Master, boxY1Mode,
               boxAssignmentY1, boxStatusY1);
    yokeFrames(2, ComboSlaveToMasterY2, ComboMasterToSlaveY2, CheckMasterAtStartupY2, cmdSetYoke2Master, boxY2Mode,
               boxAssignmentY2, boxStatusY2);

    auto* bottom = new QHBoxLayout;
    auto* autoswitch = new QGroupBox(QStringLiteral("Autoswitch Master"), this);
    auto* ag = new QGridLayout(autoswitch);
    CheckAutoSwitch = named(new QCheckBox(QStringLiteral("Enable Autoswitch Master <-> Slave"), autoswitch), "CheckAutoSwitch");
    ag->addWidget(CheckAutoSwitch, 0, 0, 1, 2);
    auto slider = [autoswitch, ag](const char* name, const QString& caption, int lo, int hi, int value, int row) {
        auto* s = named(new QSlider(Qt::Horizontal, autoswitch), name);
        s->setRange(lo, hi);
        s->setValue(value);
        ag->addWidget(new QLabel(caption, autoswitch), row, 0);
        ag->addWidget(s, row, 1);
        return s;
    };
    SliderAutoSwichForce = slider("SliderAutoSwichForce", QStringLiteral("Overrule Force %"), 30, 100, 90, 1);
    SliderOverruleTimeAutoswitch = slider("SliderOverruleTimeAutoswitch", QStringLiteral("Overrule Time mS"), 5, 50, 50, 2);
    bottom->addWidget(autoswitch, 1);

    auto* program = new QGroupBox(QStringLiteral("Program Controls"), this);
    auto* pg = new QGridLayout(program);
    cmdRun = named(new QPushButton(QStringLiteral("Run"), program), "cmdRun");
    cmdStop = named(new QPushButton(QStringLiteral("Stop"), program), "cmdStop");
    cmdShowY1 = named(new QPushButton(QStringLiteral("Show Yoke1"), program), "cmdShowY1");
    CmdShowY2 = named(new QPushButton(QStringLiteral("Show Yoke2"), program), "CmdShowY2");
    pg->addWidget(cmdRun, 0, 0);
    pg->addWidget(cmdStop, 0, 1);
    pg->addWidget(cmdShowY1, 1, 0);
    pg->addWidget(CmdShowY2, 1, 1);
    BoxRun = ui::runStateBox(program, QStringLiteral("Stopped"));
    BoxRun->setAlignment(Qt::AlignCenter);
    pg->addWidget(BoxRun, 2, 0, 1, 2);
    bottom->addWidget(program, 1);
    v->addLayout(bottom);

    auto* foot = new QHBoxLayout;
    foot->addWidget(new QLabel(QStringLiteral("Current Config:"), this));
    BoxCurrentConfig = readOnlyBox(this, "BoxCurrentConfig");
    foot->addWidget(BoxCurrentConfig, 1);
    cmdSaveLoad = named(new QPushButton(QStringLiteral("Save / Load"), this), "cmdSaveLoad");
    cmdHide = named(new QPushButton(QStringLiteral("Hide"), this), "cmdHide");
    foot->addWidget(cmdSaveLoad);
    foot->addWidget(cmdHide);
    v->addLayout(foot);

    for (QComboBox* c : {ComboSlaveToMasterY1, ComboMasterToSlaveY1, ComboSlaveToMasterY2, ComboMasterToSlaveY2})
        c->addItems(ModeListNames);
    connect(ComboSlaveToMasterY1, &QComboBox::currentIndexChanged, this, &frmStatusFFB::ComboSlaveToMasterY1_Click);
    connect(ComboMasterToSlaveY1, &QComboBox::currentIndexChanged, this, &frmStatusFFB::ComboMasterToSlaveY1_Click);
    connect(ComboSlaveToMasterY2, &QComboBox::currentIndexChanged, this, &frmStatusFFB::ComboSlaveToMasterY2_Click);
    connect(ComboMasterToSlaveY2, &QComboBox::currentIndexChanged, this, &frmStatusFFB::ComboMasterToSlaveY2_Click);
    connect(CheckMasterAtStartupY1, &QCheckBox::toggled, this, &frmStatusFFB::CheckMasterAtStartupY1_Click);
    connect(CheckMasterAtStartupY2, &QCheckBox::toggled, this, &frmStatusFFB::CheckMasterAtStartupY2_Click);
    connect(CheckAutoSwitch, &QCheckBox::toggled, this, &frmStatusFFB::CheckAutoSwitch_Click);
    connect(SliderAutoSwichForce, &QSlider::valueChanged, this, &frmStatusFFB::SliderAutoSwichForce_Scroll);
    connect(SliderOverruleTimeAutoswitch, &QSlider::valueChanged, this, &frmStatusFFB::SliderOverruleTimeAutoswitch_Scroll);
    connect(cmdSetYoke1Master, &QPushButton::clicked, this, &frmStatusFFB::cmdSetYoke1Master_Click);
    connect(cmdSetYoke2Master, &QPushButton::clicked, this, &frmStatusFFB::cmdSetYoke2Master_Click);
    connect(cmdRun, &QPushButton::clicked, this, &frmStatusFFB::cmdRun_Click);
    connect(cmdStop, &QPushButton::clicked, this, &frmStatusFFB::cmdStop_Click);
    connect(cmdShowY1, &QPushButton::clicked, this, &frmStatusFFB::cmdShowY1_Click);
    connect(CmdShowY2, &QPushButton::clicked, this, &frmStatusFFB::CmdShowY2_Click);
    connect(cmdSaveLoad, &QPushButton::clicked, this, &frmStatusFFB::cmdSaveLoad_Click);
    connect(cmdHide, &QPushButton::clicked, this, &frmStatusFFB::cmdHide_Click);
    setEscapeButton(cmdHide);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(40);
    connect(Timer1, &QTimer::timeout, this, &frmStatusFFB::Timer1_Timer);
    Timer1->start();
}

void frmStatusFFB::OpenPortsFFB()
{
    // A second opening would subscribe every item twice and leave the first ports orphaned.
    if (FFBPortsOpened)
        return;
    FFBPortsOpened = true;
    openFFBItemPorts();
}

void frmStatusFFB::Form_Load()
{
    Timer1->start();
    OpenPortsFFB();
}

void frmStatusFFB::Form_Unload()
{
    // Unloaded, it neither shows nor reloads the yoke windows.
    Timer1->stop();
}

void frmStatusFFB::Form_Activate()
{
    BoxCurrentConfig->setText(T.CurrentConfigFile);
    const std::array<std::pair<QComboBox*, uint8_t>, 4> lists{{{ComboSlaveToMasterY1, T.FFBModeSlaveToMasterY1},
                                                               {ComboMasterToSlaveY1, T.FFBModeMasterToSlaveY1},
                                                               {ComboSlaveToMasterY2, T.FFBModeSlaveToMasterY2},
                                                               {ComboMasterToSlaveY2, T.FFBModeMasterToSlaveY2}}};
    for (const auto& [list, mode] : lists) {
        // Refilling is not a choice: only the selection below stores.
        const QSignalBlocker quiet(list);
        list->clear();
        list->addItems(ModeListNames);
    }
    for (const auto& [list, mode] : lists)
        selectMode(list, mode);

    if (T.FFBMasterAtStartup != 0) {
        CheckMasterAtStartupY1->setChecked(false);
        CheckMasterAtStartupY2->setChecked(true);
        cmdSetYoke2Master_Click();
    } else {
        CheckMasterAtStartupY1->setChecked(true);
        CheckMasterAtStartupY2->setChecked(false);
        cmdSetYoke1Master_Click();
    }
    CheckAutoSwitch->setChecked(T.FFBAutoSwitch != 0);
    SliderAutoSwichForce->setValue(T.FFBAutoSwitchForce);
    SliderOverruleTimeAutoswitch->setValue(T.FFBOverruleTime);
}

void frmStatusFFB::setMaster(YokeWindow* master, YokeWindow* slave, int masterIndex, QComboBox* masterMode,
                             QComboBox* slaveMode)
{
    master->cmdSetMaster_Click();
    slave->cmdSetSlave_Click();
    YokeState.YokeMasterIndex = uint8_t(masterIndex);
    // Read both before either mode runs: a mode operation may run other handlers.
    const int toMaster = masterMode->currentIndex();
    const int toSlave = slaveMode->currentIndex();
    takeMode(master, toMaster);
    takeMode(slave, toSlave);
}

void frmStatusFFB::cmdSetYoke1Master_Click()
{
    setMaster(Forms::get<frmConfigY1>(), Forms::get<frmConfigY2>(), 0, ComboSlaveToMasterY1, ComboMasterToSlaveY2);
}

void frmStatusFFB::cmdSetYoke2Master_Click()
{
    setMaster(Forms::get<frmConfigY2>(), Forms::get<frmConfigY1>(), 1, ComboSlaveToMasterY2, ComboMasterToSlaveY1);
}

void frmStatusFFB::CheckMasterAtStartupY1_Click()
{
    const bool ticked = CheckMasterAtStartupY1->isChecked();
    CheckMasterAtStartupY2->setChecked(!ticked);
    T.FFBMasterAtStartup = ticked ? 0 : 1;
}

void frmStatusFFB::CheckMasterAtStartupY2_Click()
{
    const bool ticked = CheckMasterAtStartupY2->isChecked();
    CheckMasterAtStartupY1->setChecked(!ticked);
    T.FFBMasterAtStartup = ticked ? 1 : 0;
}

void frmStatusFFB::CheckAutoSwitch_Click() { T.FFBAutoSwitch = CheckAutoSwitch->isChecked() ? 1 : 0; }
void frmStatusFFB::ComboSlaveToMasterY1_Click() { storeMode(ComboSlaveToMasterY1, T.FFBModeSlaveToMasterY1); }
void frmStatusFFB::ComboMasterToSlaveY1_Click() { storeMode(ComboMasterToSlaveY1, T.FFBModeMasterToSlaveY1); }
void frmStatusFFB::ComboSlaveToMasterY2_Click() { storeMode(ComboSlaveToMasterY2, T.FFBModeSlaveToMasterY2); }
void frmStatusFFB::ComboMasterToSlaveY2_Click() { storeMode(ComboMasterToSlaveY2, T.FFBModeMasterToSlaveY2); }
void frmStatusFFB::SliderAutoSwichForce_Scroll() { T.FFBAutoSwitchForce = int16_t(SliderAutoSwichForce->value()); }
void frmStatusFFB::SliderOverruleTimeAutoswitch_Scroll()
{
    T.FFBOverruleTime = int16_t(SliderOverruleTimeAutoswitch->value());
}

void frmStatusFFB::cmdRun_Click()
{
    // Yoke 2 runs no Run of its own here: this one lets its start-up carry its limits again.
    Yoke2LoopOf().endStop();
    Form_Activate();
    if (T.ComPortYoke1 > 0) {
        frmConfigY1* y1 = Forms::get<frmConfigY1>();
        y1->Form_Load();
        y1->Form_Activate();
        y1->cmdRun_Click();
    }
    if (T.ComPortYoke2 > 0)
        Forms::get<frmConfigY2>()->Form_Load();
    running_ = true;
    ui::showRunState(BoxRun, true);
}

void frmStatusFFB::cmdStop_Click()
{
    if (T.ComPortYoke1 > 0)
        Forms::get<frmConfigY1>()->cmdStop_Click();
    if (T.ComPortYoke2 > 0)
        Forms::get<frmConfigY2>()->cmdStop_Click();
    running_ = false;
    ui::showRunState(BoxRun, false);
}

void frmStatusFFB::cmdShowY1_Click()
{
    frmConfigY1* w = Forms::show<frmConfigY1>();
    w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
}

void frmStatusFFB::CmdShowY2_Click()
{
    frmConfigY2* w = Forms::show<frmConfigY2>();
    w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
}

void frmStatusFFB::cmdHide_Click() { hide(); }

void frmStatusFFB::cmdSaveLoad_Click() { Forms::show<SaveConfig>(); }

void frmStatusFFB::Timer1_Timer()
{
    // A minimized or maximized run window keeps the boxes as they were.
    const frmStatus* run = Forms::existing<frmStatus>();
    if (!run || (run->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) == 0) {
        showYoke(Forms::get<frmConfigY1>(), YokeState.Yoke1Mode, YokeState.Yoke1Slave, boxY1Mode, boxAssignmentY1,
                 boxStatusY1);
        showYoke(Forms::get<frmConfigY2>(), YokeState.Yoke2Mode, YokeState.Yoke2Slave, boxY2Mode, boxAssignmentY2,
                 boxStatusY2);
    }
    if (running_) {
        // A lost yoke outweighs one whose port never opened.
        const PortTrouble y1 = portTrouble(Forms::get<frmConfigY1>());
        const PortTrouble y2 = portTrouble(Forms::get<frmConfigY2>());
        const bool lost = y1 == PortTrouble::Lost || y2 == PortTrouble::Lost;
        ui::showRunState(BoxRun, true, y1 == PortTrouble::None && y2 == PortTrouble::None, lost);
    }
    countAutoSwitch();
}

void frmStatusFFB::countAutoSwitch()
{
    if (!CheckAutoSwitch->isChecked()) {
        AutoSwitchCount = 0;
        return;
    }
    // 512 force units are 100 %.
    const int threshold = int(roundHalfEven(SliderAutoSwichForce->value() / 100.0 * 512));
    const YokeAxes& slave = YokeState.YokeMasterIndex == 0 ? YokeState.Yoke2 : YokeState.Yoke1;
    if (std::abs(slave.RollForce) > threshold || std::abs(slave.PitchForce) > threshold)
        ++AutoSwitchCount;
    else
        AutoSwitchCount = 0;
}
