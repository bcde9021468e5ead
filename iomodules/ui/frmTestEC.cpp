#include "iomodules/ui/frmTestEC.h"

#include "config/Tables.h"
#include "configui/CalHandover.h"
#include "configui/ui/frmCalibrate.h"
#include "iomodules/EcClock.h"
#include "iomodules/EcLoop.h"
#include "iomodules/EcSetup.h"
#include "iomodules/EngineCluster.h"
#include "iomodules/ui/frmStatusEC.h"
#include "platform/ui/Controls.h"
#include "platform/MsgBox.h"

#include <QButtonGroup>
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
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString CalibrateTip = QStringLiteral("Click to calibrate the plate. ");
const QString DisplayTip = QStringLiteral("Select in case gauge has a digital display.");
const QString NotAssignedMessage =
    QStringLiteral("Before calibrating the gauge must be assigned to a function and category");

using ui::named;

QString indexed(const char* name, int i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

// The engine-cluster link window when it exists; the dialog never creates it for a
// timer switch alone.
frmStatusEC* linkWindow() { return Forms::existing<frmStatusEC>(); }

} // namespace

frmTestEC::frmTestEC()
{
    setObjectName(QStringLiteral("frmTestEC"));
    setWindowTitle(QStringLiteral("Configure and Test Engine Cluster"));
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, &frmTestEC::Timer2_Timer);
    new QVBoxLayout(this);
}

void frmTestEC::Form_Load()
{
    Timer2->stop();
    buildControls();
}

// Controls start from their design values at every loading.
void frmTestEC::buildControls()
{
    QWidget* c = replaceContent(this, content_);

    auto* needles = new QGroupBox(QStringLiteral("Needle Assignments"), c);
    auto* ng = new QGridLayout(needles);
    const QStringList headings{QStringLiteral("Needle"), QStringLiteral("Function"), QStringLiteral("Plate"),
                               QString(), QStringLiteral("Display")};
    for (int col = 0; col < headings.size(); ++col)
        ng->addWidget(new QLabel(headings[col], needles), 0, col);
    for (int i = 0; i < 8; ++i) {
        ng->addWidget(new QLabel(QString::number(i + 1), needles), i + 1, 0);
        ComboFunction[size_t(i)] = named(new QComboBox(needles), indexed("ComboFunction", i));
        ComboFunction[size_t(i)]->setMinimumContentsLength(22);
        ComboPlate[size_t(i)] = named(new QComboBox(needles), indexed("ComboPlate", i));
        ComboPlate[size_t(i)]->setMinimumContentsLength(18);
        cmdCalibrate[size_t(i)] = named(new QPushButton(QStringLiteral("Cal"), needles), indexed("cmdCalibrate", i));
        cmdCalibrate[size_t(i)]->setToolTip(CalibrateTip);
        CheckHasDisplay[size_t(i)] = named(new QCheckBox(needles), indexed("CheckHasDisplay", i));
        CheckHasDisplay[size_t(i)]->setToolTip(DisplayTip);
        ng->addWidget(ComboFunction[size_t(i)], i + 1, 1);
        ng->addWidget(ComboPlate[size_t(i)], i + 1, 2);
        ng->addWidget(cmdCalibrate[size_t(i)], i + 1, 3);
        ng->addWidget(CheckHasDisplay[size_t(i)], i + 1, 4, Qt::AlignCenter);
        connect(ComboFunction[size_t(i)], &QComboBox::currentIndexChanged, this, [this, i](int index) {
            if (index >= 0)
                ComboFunction_Click(i);
        });
        connect(ComboPlate[size_t(i)], &QComboBox::currentIndexChanged, this, [this, i](int index) {
            if (index >= 0)
                ComboPlate_Click(i);
        });
        connect(cmdCalibrate[size_t(i)], &QPushButton::clicked, this, [this, i] { cmdCalibrate_Click(i); });
        connect(CheckHasDisplay[size_t(i)], &QCheckBox::toggled, this, [this, i] { CheckHasDisplay_Click(i); });
    }
    ng->setRowStretch(9, 1);

    auto* type = new QGroupBox(QStringLiteral("Engine Cluster Type"), c);
    OptionSingleEngine = named(new QRadioButton(QStringLiteral("Single Engine"), type), QStringLiteral("OptionSingleEngine"));
    OptionDualEngine = named(new QRadioButton(QStringLiteral("Dual Engine"), type), QStringLiteral("OptionDualEngine"));
    // One line: a wrapped note grows taller than the window allows for it, squeezing the
    // frames below it.
    auto* note = new QLabel(QStringLiteral("For Single Engine Clusters only the Lleft column is valid"), type);
    auto* tl = new QVBoxLayout(type);
    tl->addWidget(OptionSingleEngine);
    tl->addWidget(OptionDualEngine);
    tl->addWidget(note);
    connect(OptionSingleEngine, &QRadioButton::toggled, this, [this](bool on) { if (on) OptionSingleEngine_Click(); });
    connect(OptionDualEngine, &QRadioButton::toggled, this, [this](bool on) { if (on) OptionDualEngine_Click(); });

    auto* light = new QGroupBox(QStringLiteral("Backlight Mode and Intensity (If available) "), c);
    SliderBacklight = named(new QSlider(Qt::Horizontal, light), QStringLiteral("SliderBacklight"));
    SliderBacklight->setRange(0, 15);
    SliderBacklight->setPageStep(1);
    CheckSetDefault = named(new QCheckBox(QStringLiteral("Set as default"), light), QStringLiteral("CheckSetDefault"));
    auto* powerOn = new QGroupBox(QStringLiteral("Light Status at Power On"), light);
    OptionOffAtPowerOn = named(new QRadioButton(QStringLiteral("Off"), powerOn), QStringLiteral("OptionOffAtPowerOn"));
    OptionOnAtPowerOn = named(new QRadioButton(QStringLiteral("On"), powerOn), QStringLiteral("OptionOnAtPowerOn"));
    OptionAlwaysOn = named(new QRadioButton(QStringLiteral("Always On"), powerOn), QStringLiteral("OptionAlwaysOn"));
    auto* pl = new QHBoxLayout(powerOn);
    pl->addWidget(OptionOffAtPowerOn);
    pl->addWidget(OptionOnAtPowerOn);
    pl->addWidget(OptionAlwaysOn);
    powerOn->setMinimumHeight(powerOn->sizeHint().height());
    CmdSetBacklight = named(new QPushButton(QStringLiteral("Set "), light), QStringLiteral("CmdSetBacklight"));
    auto* ll = new QGridLayout(light);
    ll->addWidget(SliderBacklight, 0, 0, 1, 2);
    ll->addWidget(CheckSetDefault, 1, 0);
    ll->addWidget(CmdSetBacklight, 1, 1);
    ll->addWidget(powerOn, 2, 0, 1, 2);
    connect(CmdSetBacklight, &QPushButton::clicked, this, &frmTestEC::CmdSetBacklight_Click);

    auto onOff = [this, c](const QString& title, const char* name, std::array<QRadioButton*, 3>& options,
                           void (frmTestEC::*handler)(int)) {
        auto* box = new QGroupBox(title, c);
        auto* l = new QHBoxLayout(box);
        const QString texts[] = {QString(), QStringLiteral("Off"), QStringLiteral("On")};
        for (int i = 1; i <= 2; ++i) {
            options[size_t(i)] = named(new QRadioButton(texts[i], box), indexed(name, i));
            l->addWidget(options[size_t(i)]);
            connect(options[size_t(i)], &QRadioButton::toggled, this, [this, handler, i](bool on) {
                if (on)
                    (this->*handler)(i);
            });
        }
        return box;
    };
    QGroupBox* displays = onOff(QStringLiteral("Displays"), "OptionDisplays", OptionDisplays, &frmTestEC::OptionDisplays_Click);
    QGroupBox* backlight = onOff(QStringLiteral("Backlight"), "OptionBackLight", OptionBackLight, &frmTestEC::OptionBackLight_Click);

    auto* status = new QGroupBox(QStringLiteral("EC Status"), c);
    boxECStatus = named(new QLineEdit(QStringLiteral("Unkown"), status), QStringLiteral("boxECStatus"));
    boxECStatus->setReadOnly(true);
    LabelConnected = named(new QLabel(QStringLiteral("Connected:"), status), QStringLiteral("LabelConnected"));
    boxComPort = named(new QLineEdit(status), QStringLiteral("boxComPort"));
    boxComPort->setReadOnly(true);
    auto* sl = new QGridLayout(status);
    sl->addWidget(LabelConnected, 0, 0);
    sl->addWidget(boxECStatus, 0, 1);
    sl->addWidget(new QLabel(QStringLiteral("Com Port:"), status), 1, 0);
    sl->addWidget(boxComPort, 1, 1);

    auto* test = new QGroupBox(QStringLiteral("Needle Movement Test"), c);
    auto* control = new QGroupBox(QStringLiteral("Test Control"), test);
    cmdStartTest = named(new QPushButton(QStringLiteral("Start Test"), control), QStringLiteral("cmdStartTest"));
    cmdStopTest = named(new QPushButton(QStringLiteral("Stop Test"), control), QStringLiteral("cmdStopTest"));
    auto* cl = new QVBoxLayout(control);
    cl->addWidget(cmdStartTest);
    cl->addWidget(cmdStopTest);
    connect(cmdStartTest, &QPushButton::clicked, this, &frmTestEC::cmdStartTest_Click);
    connect(cmdStopTest, &QPushButton::clicked, this, &frmTestEC::cmdStopTest_Click);
    auto* lamps = new QGridLayout;
    lamps->addWidget(new QLabel(QStringLiteral("Left"), test), 0, 1);
    lamps->addWidget(new QLabel(QStringLiteral("Right"), test), 0, 2);
    for (int i = 0; i < 16; ++i) {
        if (i < 8)
            lamps->addWidget(new QLabel(QString::number(i + 1), test), i + 1, 0);
        auto* lamp = named(new QLabel(test), indexed("NeeedleIndicator", i));
        lamp->setFixedSize(28, 12);
        lamp->setAutoFillBackground(true);
        lamp->setFrameShape(QFrame::Box);
        NeeedleIndicator[size_t(i)] = lamp;
        lamps->addWidget(lamp, i % 8 + 1, i / 8 + 1);
    }
    auto* legend = new QVBoxLayout;
    const std::pair<QString, QColor> keys[] = {{QStringLiteral("Move Up"), MoveUpColour},
                                               {QStringLiteral("Move Down"), MoveDownColour},
                                               {QStringLiteral("Stopped"), StoppedColour}};
    for (const auto& [text, colour] : keys) {
        auto* row = new QHBoxLayout;
        auto* swatch = new QLabel(test);
        swatch->setFixedSize(28, 12);
        swatch->setAutoFillBackground(true);
        QPalette p = swatch->palette();
        p.setColor(QPalette::Window, colour);
        swatch->setPalette(p);
        row->addWidget(swatch);
        row->addWidget(new QLabel(text, test));
        legend->addLayout(row);
    }
    legend->addStretch();
    auto* testLayout = new QHBoxLayout(test);
    testLayout->addWidget(control);
    testLayout->addLayout(lamps);
    testLayout->addSpacing(20);
    testLayout->addLayout(legend);
    testLayout->addStretch();

    CmdReset = named(new QPushButton(QStringLiteral("Reset"), c), QStringLiteral("CmdReset"));
    CmdExit = named(new QPushButton(QStringLiteral("Exit"), c), QStringLiteral("CmdExit"));
    connect(CmdReset, &QPushButton::clicked, this, &frmTestEC::CmdReset_Click);
    connect(CmdExit, &QPushButton::clicked, this, &frmTestEC::CmdExit_Click);
    // Its way out is called Exit; Escape and the window system take it like every tool's Close.
    setEscapeButton(CmdExit);
    setWayOut(CmdExit);

    auto* right = new QVBoxLayout;
    right->addWidget(type);
    right->addWidget(light);
    auto* switches = new QHBoxLayout;
    switches->addWidget(displays);
    switches->addWidget(backlight);
    right->addLayout(switches);
    right->addWidget(status);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdReset);
    buttons->addWidget(CmdExit);
    right->addStretch();
    right->addLayout(buttons);

    auto* top = new QHBoxLayout;
    top->addWidget(needles);
    top->addLayout(right);
    auto* all = new QVBoxLayout(c);
    all->setContentsMargins(0, 0, 0, 0);
    all->addLayout(top);
    all->addWidget(test);
}

void frmTestEC::Form_Activate()
{
    ListsReady = 0;
    boxComPort->setText(QString::number(T.ComPortEC));
    ECInitialize();
    ListsReady = 1;
}

void frmTestEC::showRow(int i, bool used)
{
    cmdCalibrate[size_t(i)]->setEnabled(used);
    ComboPlate[size_t(i)]->setVisible(used);
    CheckHasDisplay[size_t(i)]->setVisible(used);
}

void frmTestEC::ECInitialize()
{
    const QStringList functions = ecFunctionEntries();
    const QStringList plates = ecPlateEntries();
    for (int i = 0; i <= 7; ++i) {
        QComboBox* f = ComboFunction[size_t(i)];
        f->clear();
        f->addItems(functions);
        f->setCurrentIndex(ecEntryIndex(functions, T.ECNeedleFunction[size_t(i)]));
        QComboBox* p = ComboPlate[size_t(i)];
        p->clear();
        p->addItems(plates);
        // A plate that is not listed (other category, deleted) shows no entry.
        p->setCurrentIndex(ecEntryIndex(plates, T.ECNeedlePlate[size_t(i)]));
    }
    for (int i = 0; i <= 7; ++i) {
        const bool used = T.ECNeedleFunction[size_t(i)] != 0;
        if (!used)
            ComboFunction[size_t(i)]->setCurrentIndex(0);
        showRow(i, used);
        CheckHasDisplay[size_t(i)]->setChecked(T.ECSettings[size_t(i)] == 1);
    }
    if (T.ECSettings[9] == 1)
        OptionSingleEngine->setChecked(true);
    else if (T.ECSettings[9] == 2)
        OptionDualEngine->setChecked(true);
}

void frmTestEC::ComboFunction_Click(int Index)
{
    if (ListsReady != 1)
        return;
    const int16_t fn = int16_t(ecEntryNumber(ComboFunction[size_t(Index)]->currentText()));
    T.ECNeedleFunction[size_t(Index)] = fn;
    showRow(Index, fn != 0);
}

void frmTestEC::ComboPlate_Click(int Index)
{
    if (ListsReady != 1)
        return;
    T.ECNeedlePlate[size_t(Index)] = int16_t(ecEntryNumber(ComboPlate[size_t(Index)]->currentText()));
}

void frmTestEC::CheckHasDisplay_Click(int Index)
{
    T.ECSettings[size_t(Index)] = CheckHasDisplay[size_t(Index)]->isChecked() ? 1 : 0;
}

void frmTestEC::OptionSingleEngine_Click() { T.ECSettings[9] = 1; }

void frmTestEC::OptionDualEngine_Click() { T.ECSettings[9] = 2; }

void frmTestEC::CmdSetBacklight_Click()
{
    ECBacklightLevel = uint8_t(SliderBacklight->value() * 16);
    ECBacklightOn = 1;
    ECBacklightCmd = ecBacklightCommand(OptionAlwaysOn->isChecked(), OptionOnAtPowerOn->isChecked(),
                                        CheckSetDefault->isChecked());
    Forms::get<frmStatusEC>()->MoveSingleNeedle(0, 0);
}

void frmTestEC::OptionBackLight_Click(int Index)
{
    ECBacklightOn = Index == 2 ? 1 : 0;
    Forms::get<frmStatusEC>()->MoveSingleNeedle(0, 0);
}

void frmTestEC::OptionDisplays_Click(int Index)
{
    ECDisplaysOn = Index == 2 ? 1 : 0;
    Forms::get<frmStatusEC>()->MoveSingleNeedle(0, 0);
}

void frmTestEC::cmdCalibrate_Click(int Index)
{
    const QString function = ComboFunction[size_t(Index)]->currentText();
    if (function.isEmpty()) {
        MsgBox(NotAssignedMessage);
        return;
    }
    T.CurrentGaugeID = 0;
    T.CurrentGaugeTypeName = QStringLiteral("Engine Cluster");
    CalNeedle = int16_t(Index + 1);
    CalFunctionName = function;
    CalFunction = int16_t(ecEntryNumber(function));
    CalCategoryName = T.FunctionClassName[1];
    CalSeqNr = 1;
    CalPlate = int16_t(ecEntryNumber(ComboPlate[size_t(Index)]->currentText()));
    Forms::show<frmCalibrate>();
}

void frmTestEC::CmdReset_Click() { Forms::get<frmStatusEC>()->Recalibrate(); }

void frmTestEC::setIndicator(int i, const QColor& c)
{
    QLabel* lamp = NeeedleIndicator[size_t(i)];
    QPalette p = lamp->palette();
    p.setColor(QPalette::Window, c);
    lamp->setPalette(p);
}

void frmTestEC::cmdStartTest_Click()
{
    TestPhase = 0;
    TestNeedle = 0;
    Timer2->setInterval(1000);
    Timer2->start();
    // Run frames would overwrite the test's frames; the run flag stays as it is. The link
    // window takes the unit's version reply meanwhile.
    Forms::get<frmStatusEC>();
    ecClock().stopTicks();
}

void frmTestEC::Timer2_Timer()
{
    frmStatusEC* link = Forms::get<frmStatusEC>();
    if (TestPhase == 0) {
        setIndicator(TestNeedle, MoveUpColour);
        TestSteps = 1500;
        link->MoveSingleNeedle(TestNeedle, TestSteps);
        TestPhase = 1;
    } else if (TestPhase == 1) {
        setIndicator(TestNeedle, MoveDownColour);
        TestSteps = 0;
        link->MoveSingleNeedle(TestNeedle, TestSteps);
        TestPhase = 2;
    } else {
        setIndicator(TestNeedle, StoppedColour);
        ++TestNeedle;
        TestPhase = 0;
        if (TestNeedle > (T.ECSettings[9] == 2 ? 15 : 7))
            TestNeedle = 0;
        if (ComboFunction[size_t(TestNeedle & 7)]->currentIndex() == 0)
            TestPhase = 2;
    }

    const QString version = ecVersionText();
    boxECStatus->setText(version.isEmpty() ? QStringLiteral("Unknown") : version);
    LabelConnected->setVisible(!version.isEmpty());
}

void frmTestEC::cmdStopTest_Click()
{
    TestPhase = 0;
    Timer2->stop();
    for (int i = 0; i < 16; ++i)
        setIndicator(i, StoppedColour);
    // The run goes on: give the unit its run frames back.
    if (frmStatusEC* link = linkWindow(); link && link->LoopRunning == 1)
        ecClock().startTicks();
}

void frmTestEC::CmdExit_Click()
{
    cmdStopTest_Click();
    Forms::unload<frmTestEC>();
}

void frmTestEC::Form_Unload()
{
    // Closing the window must not leave the test moving needles.
    if (Timer2->isActive())
        cmdStopTest_Click();
}
