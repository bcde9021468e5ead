// What desktop users expect of every window: Escape does what the window's Close or
// Cancel does (and nothing where it has none), the first focus is on a control the user
// edits, and Tab goes through the controls as the window lays them out.
#include "../dialogs/DialogTestKit.h"
#include "LayoutChecks.h"

#include "app/General.h"
#include "app/ui/frmMain.h"
#include "config/ui/SaveConfig.h"
#include "configui/ui/GetOffsetlist.h"
#include "configui/ui/frmCalibrate.h"
#include "configui/ui/frmListFunctions.h"
#include "configui/ui/frmTestFunction.h"
#include "configui/ui/frmTestGauges.h"
#include "gaugebus/ui/frmStatus.h"
#include "configui/ui/frmConfigUnknown.h"
#include "dialogs/UnitDialogRow.h"
#include "config/UnitTypes.h"
#include "iomodules/ui/ConfigAnalogue.h"
#include "iomodules/ui/ConfigIOM.h"
#include "iomodules/ui/ConfigOutput.h"
#include "iomodules/ui/ConfigSwitch.h"
#include "iomodules/ui/frmStatusEC.h"
#include "iomodules/ui/frmStatusIOM.h"
#include "iomodules/ui/frmTestEC.h"
#include "iomodules/ui/frmstatusIOM2.h"
#include "simlink/ui/SimCom.h"
#include "simlink/ui/frmTestXplaneInterface.h"
#include "yokes/ui/frmConfigY1.h"
#include "yokes/ui/frmConfigY2.h"
#include "yokes/ui/frmForceCurve.h"
#include "yokes/ui/frmStatusFFB.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QSlider>
#include <QTest>
#include <QTextEdit>
#include <QWindow>
#include <algorithm>
#include <functional>

namespace {

class WindowHabits : public UnitDialogFixture {
protected:
    void SetUp() override
    {
        UnitDialogFixture::SetUp();
        defineGaugeFunction(60, 1, 4, QStringLiteral("Engine RPM"));
        CalNeedle = 1;
        CalCategoryName = QStringLiteral("Engines");
        CalFunction = 60;
        CalFunctionName = QStringLiteral("060.  Engine RPM");
        CalSeqNr = 1;
        T.CurrentGaugeID = 5;
    }
    void TearDown() override
    {
        Forms::destroyAll();
        resetCalHandover();
        UnitDialogFixture::TearDown();
    }

    struct Window {
        const char* name;
        std::function<KForm*(WindowHabits&)> open;
        const char* escapeButton;   // nullptr: the window has no Close or Cancel
        const char* wayOut;         // what a close from the window system clicks
    };
    static KForm* unit(WindowHabits& t, int id, uint8_t type, UnitDialog d)
    {
        t.install(id, type);
        return t.open(id, d);
    }
    static const std::vector<Window>& windows()
    {
        static const std::vector<Window> all = {
            {"configuration", [](WindowHabits&) { return Forms::show<FrmMainConfigure>(); }, "CmdClose", "CmdClose"},
            {"file dialog", [](WindowHabits&) { return Forms::show<SaveConfig>(); }, "CmdClose", "CmdClose"},
            {"function list", [](WindowHabits&) { return Forms::show<frmListFunctions>(); }, "CmdClose", "CmdClose"},
            {"function editor", [](WindowHabits&) { return Forms::show<GetOffsetlist>(); }, "CmdClose", "CmdClose"},
            {"function test", [](WindowHabits&) { return Forms::show<frmTestFunction>(); }, "CmdClose", "CmdClose"},
            // Its frames have Cancel buttons of their own; Escape is the window's Close.
            {"plate editor", [](WindowHabits&) { return Forms::show<frmCalibrate>(); }, "CmdClose", "CmdClose"},
            {"gauge test", [](WindowHabits&) { return Forms::show<frmTestGauges>(); }, "CmdClose", "CmdClose"},
            {"UDP console", [](WindowHabits&) { return Forms::show<frmTestXplaneInterface>(); }, "CmdExit", "CmdExit"},
            {"port list", [](WindowHabits&) { return Forms::show<SimCom>(); }, "CmdClose", "CmdClose"},
            {"force profile", [](WindowHabits&) { return Forms::show<frmForceCurve>(); }, "CmdClose", "CmdClose"},
            {"single needle", [](WindowHabits& t) { return unit(t, 5, 1, UnitDialog::ConfigGaugeSN); }, "CmdClose", "CmdClose"},
            {"heading indicator", [](WindowHabits& t) { return unit(t, 6, 105, UnitDialog::ConfigDG); }, "CmdClose", "CmdClose"},
            {"I/O module", [](WindowHabits& t) { return unit(t, 12, 10, UnitDialog::ConfigIOM); }, "CmdClose", "CmdClose"},
            {"start", [](WindowHabits&) { return Forms::show<frmMain>(); }, nullptr, "Exit"},
            {"run", [](WindowHabits&) { return Forms::show<frmStatus>(); }, nullptr, "CmdExit"},
            {"engine cluster setup", [](WindowHabits&) { return Forms::show<frmTestEC>(); }, "CmdExit", "CmdExit"},
        };
        return all;
    }

    static bool readOnly(const QWidget* w)
    {
        if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->isReadOnly();
        if (auto* e = qobject_cast<const QTextEdit*>(w)) return e->isReadOnly();
        if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return e->isReadOnly();
        if (auto* e = qobject_cast<const QAbstractSpinBox*>(w)) return e->isReadOnly();
        return false;
    }
    // The control a focused widget belongs to (an editable combo box's own line edit).
    static QWidget* controlOf(QWidget* w)
    {
        QWidget* p = w->parentWidget();
        return p && (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p)) ? p : w;
    }
    // Every stop Tab can reach, in the order of the Tab chain: the window's focus widget
    // after each Tab press, until it comes round.
    static QList<QWidget*> tabStops(KForm* w)
    {
        QList<QWidget*> stops;
        QWidget* first = w->focusWidget();
        if (!first) return stops;
        stops << controlOf(first);
        for (int i = 0; i < 1000; ++i) {
            QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
            QWidget* now = w->focusWidget();
            if (now == first || stops.contains(controlOf(now))) break;
            stops << controlOf(now);
        }
        return stops;
    }
    // Opens each window in turn as a user would and hands it to check.
    void forEachWindow(const std::function<void(const Window&, KForm*)>& check)
    {
        for (const Window& c : windows()) {
            SCOPED_TRACE(c.name);
            ScriptedBoxes boxes;
            KForm* w = c.open(*this);
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(w->isVisible());
            layout::saveScreenshot(w, QStringLiteral("habits-") + QString::fromLatin1(c.name));
            check(c, w);
            Forms::destroyAll();
        }
    }
    static QString nameOf(const QWidget* w)
    {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    }
    // Steps of the Tab chain that go back left to a control beside the one they leave, not
    // below it: a chain zig-zagging between columns.
    static QStringList stepsBack(KForm* w, QList<QWidget*> stops)
    {
        // From the start of the chain, so its step round from the last stop to the first
        // is no step back.
        for (QWidget* x = w->nextInFocusChain(); x && x != w; x = x->nextInFocusChain()) {
            const qsizetype at = stops.indexOf(controlOf(x));
            if (at < 0) continue;
            std::rotate(stops.begin(), stops.begin() + at, stops.end());
            break;
        }
        QStringList out;
        for (qsizetype i = 1; i < stops.size(); ++i) {
            const QRect a(stops[i - 1]->mapTo(w, QPoint()), stops[i - 1]->size());
            const QRect b(stops[i]->mapTo(w, QPoint()), stops[i]->size());
            if (b.right() < a.left() && b.top() < a.bottom())
                out << nameOf(stops[i - 1]) + QStringLiteral(" -> ") + nameOf(stops[i]);
        }
        return out;
    }
    // Opens each yoke window (Hide sits on the first of their many pages) and hands each
    // page to check, made current in a shown window.
    void forEachYokePage(const std::function<void(const char*, KForm*, QTabWidget*, int)>& check)
    {
        const std::pair<const char*, std::function<KForm*()>> yokes[] = {
            {"yoke 1", [] { return Forms::show<frmConfigY1>(); }},
            {"yoke 2", [] { return Forms::show<frmConfigY2>(); }},
        };
        for (const auto& [name, show] : yokes) {
            SCOPED_TRACE(name);
            ScriptedBoxes boxes;
            KForm* w = show();
            auto* tabs = findControl<QTabWidget>(w, "SSTab1");
            ASSERT_NE(tabs, nullptr);
            ASSERT_GT(tabs->count(), 1);
            for (int i = 0; i < tabs->count(); ++i) {
                SCOPED_TRACE(tabs->tabText(i).toStdString());
                if (!w->isVisible()) show();
                tabs->setCurrentIndex(i);
                check(name, w, tabs, i);
            }
            Forms::destroyAll();
        }
    }
    // Opens every unit dialog in turn from its unit's line and hands it to check.
    void forEachUnitDialog(const std::function<void(KForm*)>& check)
    {
        for (const UnitDialogRow& row : unitDialogRows()) {
            SCOPED_TRACE(qPrintable(unitDialogName(row.dialog)));
            const UnitTypeInfo* type = nullptr;
            for (const UnitTypeInfo& t : UnitTypes)
                if (!type && t.dialog == row.dialog) type = &t;
            if (!type) continue;   // a variant's dialog, opened by its own model or version
            ScriptedBoxes boxes;
            install(12, uint8_t(type->type));
            KForm* d = open(12, row.dialog);
            ASSERT_NE(d, nullptr);
            check(d);
            Forms::destroyAll();
            resetTables();
            InitConstants();
            bus.clearFrames();
        }
    }
    // Where a user on that page is: its first control, or the tab row when it has none.
    static QWidget* firstControlOn(QTabWidget* tabs, int page)
    {
        for (QWidget* x : tabs->widget(page)->findChildren<QWidget*>())
            if ((x->focusPolicy() & Qt::TabFocus) && x->isVisible() && x->isEnabled()) return x;
        return tabs->tabBar();
    }
};

TEST_F(WindowHabits, EscapeDoesWhatCloseOrCancelDoes)
{
    forEachWindow([](const Window& c, KForm* w) {
        QAbstractButton* expected = c.escapeButton ? findControl<QAbstractButton>(w, c.escapeButton) : nullptr;
        EXPECT_EQ(w->escapeButton(), expected);
        int clicks = 0;
        if (expected) QObject::connect(expected, &QAbstractButton::clicked, w, [&clicks] { ++clicks; });
        // Pressed where the user is: in the control that has the focus.
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
        if (expected) {
            EXPECT_EQ(clicks, 1);
            EXPECT_FALSE(w->isVisible());
        } else {
            EXPECT_TRUE(w->isFormLoaded());
            EXPECT_TRUE(w->isVisible());
        }
    });
}

// A close from the window system (title bar, task bar, Alt+F4) takes the window's own way out,
// once: its Close, Cancel or Exit, with all that does, the program's end included.
TEST_F(WindowHabits, ACloseFromTheWindowSystemTakesTheWindowsOwnWayOut)
{
    int ends = 0;
    programEnd = [&ends] { ++ends; };
    const auto noEnd = qScopeGuard([] { programEnd = {}; });
    auto expectWayOutTaken = [](KForm* w, QAbstractButton* wayOut) {
        ASSERT_NE(wayOut, nullptr);
        // The window manager closes a window it has shown.
        ASSERT_TRUE(waitFor([w] { return w->windowHandle() && w->windowHandle()->isExposed(); }));
        int clicks = 0;
        QObject::connect(wayOut, &QAbstractButton::clicked, w, [&clicks] { ++clicks; });
        w->windowHandle()->close();
        EXPECT_EQ(clicks, 1);
        EXPECT_FALSE(w->isVisible());
    };
    forEachWindow([&](const Window& c, KForm* w) {
        const int endsBefore = ends;
        expectWayOutTaken(w, findControl<QAbstractButton>(w, c.wayOut));
        // Only the windows without a Close (the start and run windows) end the program.
        EXPECT_EQ(ends - endsBefore, c.escapeButton ? 0 : 1);
    });
    forEachUnitDialog([&](KForm* d) { expectWayOutTaken(d, d->escapeButton()); });

    // Windows opened from the I/O module's dialog, and the dialog of a unit of no known type.
    const std::pair<const char*, std::function<KForm*()>> more[] = {
        {"switch point", [this] { static_cast<ConfigIOM*>(unit(*this, 12, 10, UnitDialog::ConfigIOM))->IOMSwitch_Click(0); return Forms::existing<ConfigSwitch>(); }},
        {"output point", [this] { static_cast<ConfigIOM*>(unit(*this, 12, 10, UnitDialog::ConfigIOM))->BoxDout_Click(0); return Forms::existing<ConfigOutput>(); }},
        {"analogue point", [this] { static_cast<ConfigIOM*>(unit(*this, 12, 10, UnitDialog::ConfigIOM))->AInput_Click(0); return Forms::existing<ConfigAnalogue>(); }},
        {"pin-out", [this] { static_cast<ConfigIOM*>(unit(*this, 12, 10, UnitDialog::ConfigIOM))->cmdShowPCB_Click(); return Forms::existing<frmConnectorPinsIOM>(); }},
        {"unknown unit", [this] { return unit(*this, 12, 141, UnitDialog::frmConfigUnknown); }},
    };
    for (const auto& [name, open] : more) {
        SCOPED_TRACE(name);
        ScriptedBoxes boxes;
        KForm* w = open();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible());
        expectWayOutTaken(w, w->escapeButton());
        Forms::destroyAll();
        resetTables();
        InitConstants();
    }
}

// The same dialog closed both ways puts the same frames on the bus and leaves the same
// record.
TEST_F(WindowHabits, EscapeAndCancelLeaveTheSameTrace)
{
    ScriptedBoxes boxes;
    install(5, 1);
    GaugeEntry& g = T.GaugeRecord[5];
    g.GaugeClass1 = 1;
    g.GaugeFunction1 = 60;
    auto closeWith = [&](const std::function<void(KForm*)>& close) {
        KForm* d = open(5, UnitDialog::ConfigGaugeSN);
        drain();
        bus.clearFrames();
        // A pick the dialog writes at once, then closed.
        findControl<QComboBox>(d, "ComboClass")->setCurrentIndex(2);
        close(d);
        drain();
        EXPECT_FALSE(d->isFormLoaded());
        return std::pair{commandsWithoutPolls(), T.GaugeRecord[5]};
    };
    const GaugeEntry start = g;
    const auto byCancel = closeWith([](KForm* d) { findControl<QPushButton>(d, "CmdClose")->click(); });
    T.GaugeRecord[5] = start;
    const auto byEscape = closeWith([](KForm* d) { QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Escape); });
    EXPECT_EQ(byEscape.first, byCancel.first);
    EXPECT_TRUE(sameRecord(byEscape.second, byCancel.second));
    EXPECT_EQ(byEscape.second.GaugeClass1, 2);
}

TEST_F(WindowHabits, FirstFocusIsAnEditedControlAndTabFollowsTheLayout)
{
    forEachWindow([](const Window&, KForm* w) {
        QWidget* first = w->focusWidget();
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->isVisible()) << nameOf(first).toStdString();
        EXPECT_TRUE(first->isEnabled()) << nameOf(first).toStdString();
        EXPECT_FALSE(readOnly(first)) << nameOf(first).toStdString();

        const QList<QWidget*> stops = tabStops(w);
        // Each control the user can reach once, none left out.
        QSet<QWidget*> reachable;
        for (QWidget* x : w->findChildren<QWidget*>())
            if (x->window() == w && (x->focusPolicy() & Qt::TabFocus) && x->isVisible() && x->isEnabled() && !x->focusProxy())
                reachable.insert(controlOf(x));
        QStringList missed;
        for (QWidget* x : reachable)
            if (!stops.contains(x)) missed << nameOf(x);
        EXPECT_TRUE(missed.isEmpty()) << "after " << nameOf(stops.last()).toStdString() << " Tab misses "
                                      << missed.join(' ').toStdString();
        EXPECT_EQ(stops.size(), reachable.size());
        // Within one frame Tab reads as the frame lays out: down a column, along a row.
        for (qsizetype i = 1; i < stops.size(); ++i) {
            QWidget* a = stops[i - 1];
            QWidget* b = stops[i];
            if (a->parentWidget() != b->parentWidget()) continue;
            const QRect ra = a->geometry(), rb = b->geometry();
            const bool sameColumn = ra.left() < rb.right() && rb.left() < ra.right();
            const bool sameRow = ra.top() < rb.bottom() && rb.top() < ra.bottom();
            const QString pair = nameOf(a) + QStringLiteral(" -> ") + nameOf(b);
            if (sameRow) {
                EXPECT_GE(rb.left(), ra.left()) << pair.toStdString();
            } else if (sameColumn) {
                EXPECT_GT(rb.top(), ra.top()) << pair.toStdString();
            }
        }
    });
}

TEST_F(WindowHabits, RunWindowStartsOnRun)
{
    auto* w = Forms::show<frmStatus>();
    QWidget* run = findControl<QPushButton>(w, "cmdRun");
    EXPECT_EQ(w->focusWidget(), run);
    // Also when it opens again later.
    findControl<QPushButton>(w, "CmdHide")->setFocus();
    Forms::unload<frmStatus>();
    Forms::show<frmStatus>();
    EXPECT_EQ(w->focusWidget(), run);
}

// The windows that close by "Hide" hide on Escape by that button's own handler, and stay
// loaded, as Hide leaves them.
TEST_F(WindowHabits, EscapeHidesTheWindowsThatCloseByHide)
{
    const std::pair<const char*, std::function<KForm*()>> hiding[] = {
        {"force-feedback status", [] { return Forms::show<frmStatusFFB>(); }},
        {"yoke 1", [] { return Forms::show<frmConfigY1>(); }},
        {"yoke 2", [] { return Forms::show<frmConfigY2>(); }},
        {"engine cluster status", [] { return Forms::show<frmStatusEC>(); }},
        {"I/O module 1 status", [] { return Forms::show<frmStatusIOM>(); }},
        {"I/O module 2 status", [] { return Forms::show<frmstatusIOM2>(); }},
    };
    for (const auto& [name, show] : hiding) {
        SCOPED_TRACE(name);
        ScriptedBoxes boxes;
        KForm* w = show();
        ASSERT_TRUE(w->isVisible());
        auto* hide = findControl<QPushButton>(w, "cmdHide");
        ASSERT_NE(hide, nullptr);
        EXPECT_EQ(w->escapeButton(), hide);
        int clicks = 0;
        QObject::connect(hide, &QAbstractButton::clicked, w, [&clicks] { ++clicks; });
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
        EXPECT_EQ(clicks, 1);
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(w->isFormLoaded());
        Forms::destroyAll();
    }
}

// The yoke windows hide on Escape from whichever page the user is on, by Hide's own
// handler, though Hide sits on the first page only.
TEST_F(WindowHabits, YokeWindowsHideOnEscapeFromEveryPage)
{
    forEachYokePage([](const char*, KForm* w, QTabWidget* tabs, int page) {
        auto* hide = findControl<QPushButton>(w, "cmdHide");
        ASSERT_NE(hide, nullptr);
        bool clicked = false;
        const auto watch = QObject::connect(hide, &QAbstractButton::clicked, w, [&clicked] { clicked = true; });
        QWidget* at = firstControlOn(tabs, page);
        at->setFocus();
        QTest::keyClick(at, Qt::Key_Escape);
        QObject::disconnect(watch);
        EXPECT_TRUE(clicked);
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(w->isFormLoaded());
    });
}

// The unknown-device dialog's Uninstall asks nothing: the focus it opens with is on Close,
// so a key pressed at once removes nothing.
TEST_F(WindowHabits, UnknownDeviceOpensOnCloseAndAKeyRemovesNothing)
{
    ScriptedBoxes boxes;
    install(12, 141);
    KForm* d = open(12, UnitDialog::frmConfigUnknown);
    ASSERT_NE(d, nullptr);
    QWidget* first = d->focusWidget();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, findControl<QPushButton>(d, "CmdClose"));
    QTest::keyClick(first, Qt::Key_Space);
    EXPECT_FALSE(d->isFormLoaded());
    EXPECT_EQ(T.GaugeRecord[12].GaugeType, 141);
}

// Every unit dialog opens on a control a key cannot change anything with: a text box, a
// list to pick from, or Close/Cancel; never a button that acts, an option, a check box
// or a slider that sends.
TEST_F(WindowHabits, UnitDialogsOpenOnAControlThatChangesNothing)
{
    forEachUnitDialog([](KForm* d) {
        QWidget* first = d->focusWidget();
        ASSERT_NE(first, nullptr);
        const QString name = nameOf(first);
        if (auto* b = qobject_cast<QPushButton*>(first)) {
            EXPECT_EQ(d->escapeButton(), b) << name.toStdString();
        }
        EXPECT_FALSE(qobject_cast<QRadioButton*>(first) || qobject_cast<QCheckBox*>(first) ||
                     qobject_cast<QAbstractSlider*>(first))
            << name.toStdString();
    });
}

// A box the window only fills (a slider's echo, a read-back, the function shown) takes no
// typing and is no Tab stop; a box the window reads stays open to typing and to Tab. The
// boxes are checked on the real windows, as the user opens them.
TEST_F(WindowHabits, BoxesTheWindowOnlyFillsTakeNoTypingAndNoTabStop)
{
    struct Case {
        const char* name;
        std::function<KForm*()> open;
        std::vector<const char*> shows;   // filled by the window
        std::vector<const char*> typed;   // read by the window
    };
    // A unit of the type (model, version) on the bus, its dialog opened from the unit list.
    auto unitOf = [this](uint8_t type, UnitDialog d, uint8_t model = 1, uint8_t version = 1) {
        return [this, type, d, model, version] {
            install(20, type, model, version);
            return open(20, d);
        };
    };
    const Case cases[] = {
        {"single needle", unitOf(1, UnitDialog::ConfigGaugeSN, 2),
         {"GaugeID", "BoxGaugename", "functionFullName", "BoxtestValue1", "BoxSpeed"}, {"boxCalibrationValue"}},
        {"needle and display", unitOf(2, UnitDialog::ConfigGaugeSD),
         {"functionFullName", "BoxtestValue1", "ActValDisp", "BoxSpeed"}, {"MinValDisp", "MaxValDisp"}},
        {"dual needle", unitOf(3, UnitDialog::ConfigGaugeDN),
         {"FunctionFullName", "FunctionFullName1", "BoxtestValue1", "BoxTestValue2"}, {}},
        {"trim wheel", unitOf(140, UnitDialog::ConfigMTW), {"BoxtestValue1", "BoxSpeed", "boxActualPosition"}, {"boxDeadBand"}},
        {"heading indicator", unitOf(105, UnitDialog::ConfigDG),
         {"boxCurrentHeading", "boxCurrentBug", "BoxtestValue1", "BoxTestValue2"}, {}},
        // Typing in the VOR's value boxes puts the slider's value back: they stay typeable.
        {"VOR", unitOf(106, UnitDialog::ConfigGaugeVOR), {"boxindicatorvalue", "boxCourse"}, {"BoxtestValue1", "BoxTestValue2"}},
        {"ADF indicator", unitOf(108, UnitDialog::ConfigADF), {"BoxtestValue1", "boxCourse"}, {"Needledelta"}},
        {"attitude", unitOf(103, UnitDialog::ConfigGaugeAI), {"Text2", "BoxModel", "BoxtestValue1", "BoxTestValue2"}, {}},
        {"digital altimeter", unitOf(101, UnitDialog::ConfigGaugeAD, 1, 4),
         {"Text2", "BoxtestValue1", "BoxPressRotation"}, {"boxAirPress", "Needledelta"}},
        {"three-needle altimeter", unitOf(101, UnitDialog::ConfigAnalogueAltimeter, 1, 5),
         {"BoxtestValue1", "BoxPressRotation", "boxStatus"}, {"boxAirPress", "Needledelta"}},
        {"airliner clock", unitOf(104, UnitDialog::ConfigBoeingClock),
         {"boxdate", "boxRealTime", "boxElapsedTime", "boxDisplayBrightness"}, {"Needledelta"}},
        {"light-aircraft clock", unitOf(109, UnitDialog::ConfigCessnaClock), {"LocalTimeMinutes", "LocalTimeSeconds"},
         {"UniversalTimeHours", "UniversalTimeMinutes", "UniversalTimeSeconds", "LocalTimeHours", "FThrs", "FTmin", "FTsec",
          "boxCelcius", "boxFahrenheit", "boxVoltHigh", "boxVoltLow"}},
        {"engine cluster gauge", unitOf(8, UnitDialog::ConfigCessnaEngineCluster), {"GaugeID", "BoxGaugename"}, {}},
        {"RMI", unitOf(130, UnitDialog::ConfigRMI, 2),
         {"BoxtestValue1", "boxGreenValue", "boxYellowValue", "boxGRNselection", "boxYellowSelection"},
         {"BoxLeftDME", "boxRightDME", "boxVORGrn", "boxADFGrn", "boxVORYel", "boxADFYel"}},
        {"737 RMI", unitOf(130, UnitDialog::ConfigStdRMI737, 3),
         {"BoxtestValue1", "boxGreenValue", "boxYellowValue", "boxGRNselection", "boxYellowSelection"},
         {"boxVORLeft", "boxADFLeft", "boxVORRight", "boxADFRight"}},
        {"generic radio", unitOf(110, UnitDialog::ConfigVHFRadio), {"boxActiveFrequency", "boxStandbyFrequency"},
         {"BoxMinimumFreq", "BoxMaximumFreq", "BoxDefaultFreq", "boxUpperKnobDelta", "boxLowerKnobDelta", "boxClicksUpper",
          "boxClicksLower"}},
        {"CTL30 radio", unitOf(111, UnitDialog::ConfigCL30Radio),
         {"boxActiveFrequency", "boxStandbyFrequency", "RotarySwitchPosition"}, {"BoxMinimumFreq", "boxUpperKnobDelta"}},
        {"COM/NAV radio", unitOf(120, UnitDialog::ConfigBKradio),
         {"boxActiveFrequency", "boxStandbyFrequency", "boxActiveFrequencyNAV", "boxStandbyFrequencyNAV"},
         {"BoxMinimumFreq", "BoxMaximumFreq", "BoxDefaultFreq", "boxMinimumfreqNav", "boxMaximumFreqNav", "boxDefaultFreqNav"}},
        {"ADF radio", unitOf(121, UnitDialog::ConfigBKADF), {"boxActiveFrequency", "boxStandbyFrequency", "BFOswitch"}, {}},
        {"CTL30 transponder", unitOf(112, UnitDialog::configCL30Transponder),
         {"boxTransponder1", "boxTransponder2", "RotarySwitchPosition"}, {"BoxDefaultCode1", "BoxDefaultCode2"}},
        {"737 transponder", unitOf(114, UnitDialog::ConfigTransponder737),
         {"boxTransponder1", "boxTransponder2", "RotarySwitchPosition", "boxAltSource"}, {"BoxDefaultCode1", "BoxDefaultCode2"}},
        {"Bendix/King transponder", unitOf(122, UnitDialog::ConfigBKtransponder), {"boxTransponder1", "RotarySwitchPosition"},
         {"BoxDefaultCode1", "boxFlightLevel"}},
        {"DME", unitOf(113, UnitDialog::ConfigDME), {"RotarySwitchPosition"}, {"boxDistance", "BoxSpeed", "boxTime"}},
        {"Bendix/King DME", unitOf(123, UnitDialog::ConfigBKDME), {"RotarySwitchPosition", "boxFrequency"},
         {"boxDistance", "BoxSpeed", "boxTime"}},
        {"autopilot", unitOf(124, UnitDialog::ConfigBKAP),
         {"BoxAltitude", "boxAltitudeAlert", "boxVSValue", "boxAirPress", "boxAPMaster"}, {"DefaultVS"}},
        {"audio panel", unitOf(125, UnitDialog::ConfigBKaudioPanel), {"boxRotary", "boxCOM1"}, {}},
        {"gauge test", [] { return Forms::show<frmTestGauges>(); },
         {"Text7", "BoxID", "BoxType", "boxName", "BoxModel", "boxVersion"},
         {"CommandNumber", "CommandValue", "boxAddModel", "boxAddVersion"}},
        // The extremes are read back at every tick, and "copy" takes them: they stay typeable.
        {"function test", [] { return Forms::show<frmTestFunction>(); },
         {"ShortName", "BoxSeqNr", "boxOffset", "boxValueNr", "boxDataType", "BoxAdd", "boxMultiply", "boxDivide", "boxRaw",
          "boxCorrectedValue", "boxReading"},
         {"boxMinimum", "boxMaximum", "boxFuncMinimum", "boxFuncMaximum", "boxWriteValueOnce", "BoxWriteLowerLimit",
          "BoxWriteUpperLimit", "boxIncrDecr", "boxIntervalWrite"}},
        // Category and signal type are the filters' criteria, typed or taken from a line.
        {"function list", [] { return Forms::show<frmListFunctions>(); }, {"BoxFxNr", "ShortName"}, {"Category", "Signaltype"}},
        {"plate editor", [] { return Forms::show<frmCalibrate>(); }, {"boxSliderNeedle", "boxGaugeID"},
         {"BoxValueToTransfer", "CalMinimumValue", "CalMaximumValue"}},
        {"force profile", [] { return Forms::show<frmForceCurve>(); }, {"boxAirspeed", "BoxForce"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedBoxes boxes;
        KForm* w = c.open();
        ASSERT_NE(w, nullptr);
        drain();
        bus.clearFrames();
        const QList<QWidget*> stops = tabStops(w);
        for (const char* name : c.shows) {
            auto* box = findControl<QLineEdit>(w, name);
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->isReadOnly()) << name;
            EXPECT_FALSE(stops.contains(box)) << name;
            const QString before = box->text();
            box->setFocus();
            QTest::keyClicks(box, QStringLiteral("12ab"));
            EXPECT_EQ(box->text(), before) << name;
        }
        for (const char* name : c.typed) {
            auto* box = findControl<QLineEdit>(w, name);
            ASSERT_NE(box, nullptr);
            EXPECT_FALSE(box->isReadOnly()) << name;
            if (box->isVisibleTo(w)) {
                EXPECT_TRUE(stops.contains(box)) << name;
            }
        }
        drain();
        EXPECT_TRUE(commandsWithoutPolls().isEmpty());
        layout::saveScreenshot(w, QStringLiteral("display-boxes-") + QString::fromLatin1(c.name).replace(QLatin1Char('/'), QLatin1Char('-')));
        Forms::destroyAll();
        resetTables();
        InitConstants();
    }
}

// Typing in the VOR's needle value box puts the slider's value back and sends it again, as
// a move of the slider does: the box keeps its Tab stop and its typing.
TEST_F(WindowHabits, TheVorValueBoxStillTakesTypingToPutTheSliderBack)
{
    ScriptedBoxes boxes;
    install(20, 106);
    KForm* d = open(20, UnitDialog::ConfigGaugeVOR);
    ASSERT_NE(d, nullptr);
    auto* slider = findControl<QSlider>(d, "SliderValue1");
    auto* box = findControl<QLineEdit>(d, "BoxtestValue1");
    slider->setValue(300);
    drain();
    bus.clearFrames();
    // Reached by Tab, as a user reaches it.
    QWidget* at = d->focusWidget();
    for (int i = 0; i < 200 && at != box; ++i) {
        QTest::keyClick(at, Qt::Key_Tab);
        at = d->focusWidget();
    }
    ASSERT_EQ(at, box);
    QTest::keyClicks(box, QStringLiteral("9"));
    EXPECT_EQ(box->text(), QStringLiteral("300"));
    EXPECT_EQ(slider->value(), 300);
    ASSERT_TRUE(waitFrames(1));
    drain();
    EXPECT_EQ(commandsWithoutPolls(), (QList<std::pair<int, int>>{{5, 300}}));
}

// The run window's many value boxes are no Tab stops; Tab goes round its buttons.
TEST_F(WindowHabits, RunWindowTabSkipsItsDisplayBoxes)
{
    auto* w = Forms::show<frmStatus>();
    QStringList shown;
    for (QLineEdit* e : w->findChildren<QLineEdit*>())
        if (e->isReadOnly() && e->isVisible()) shown << nameOf(e);
    EXPECT_GE(shown.size(), 10);
    QStringList stopped;
    for (QWidget* s : tabStops(w))
        if (shown.contains(nameOf(s))) stopped << nameOf(s);
    EXPECT_TRUE(stopped.isEmpty()) << stopped.join(' ').toStdString();
}

// A box the window unlocks while open becomes a Tab stop, and leaves the chain again when
// locked.
TEST_F(WindowHabits, ABoxUnlockedLaterIsATabStop)
{
    auto* w = Forms::show<frmForceCurve>();
    auto* box = findControl<QLineEdit>(w, "boxAirspeed");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(tabStops(w).contains(box));
    box->setReadOnly(false);
    EXPECT_TRUE(tabStops(w).contains(box));
    box->setReadOnly(true);
    EXPECT_FALSE(tabStops(w).contains(box));
}

// The yoke windows' readings pages caption each box in words, once.
TEST_F(WindowHabits, YokeReadingsAreCaptionedInWordsOnce)
{
    forEachYokePage([](const char* yoke, KForm* w, QTabWidget* tabs, int i) {
        const QString title = tabs->tabText(i);
        if (title != QLatin1String("Follow AP / Servo") && title != QLatin1String("Aircraft / FFB")) return;
        QWidget* page = tabs->widget(i);
        QStringList captions;
        for (QLabel* l : page->findChildren<QLabel*>())
            if (l->isVisibleTo(page)) captions << l->text();
        int shownBoxes = 0;
        for (QLineEdit* e : page->findChildren<QLineEdit*>())
            if (e->isVisibleTo(page)) ++shownBoxes;
        EXPECT_EQ(captions.size(), shownBoxes);
        EXPECT_EQ(QSet<QString>(captions.begin(), captions.end()).size(), captions.size()) << captions.join(QStringLiteral(" | ")).toStdString();
        const QStringList names = layout::internalNameCaptions(page);
        EXPECT_TRUE(names.isEmpty()) << names.join(QStringLiteral(" | ")).toStdString();
        layout::saveScreenshot(w, QStringLiteral("captions-%1-tab%2").arg(QString::fromLatin1(yoke)).arg(i));
    });
}

// Tab reads down a column of frames before it goes to the next column, and along a row
// before the next row: in every window, on every page of the yoke windows, in every unit
// dialog.
TEST_F(WindowHabits, TabNeverStepsBackBesideItself)
{
    auto check = [](KForm* w) {
        const QStringList back = stepsBack(w, tabStops(w));
        EXPECT_TRUE(back.isEmpty()) << back.join(QStringLiteral(", ")).toStdString();
    };
    forEachWindow([&](const Window&, KForm* w) { check(w); });
    ScriptedBoxes boxes;
    for (KForm* w : std::initializer_list<KForm*>{Forms::show<frmStatusFFB>(), Forms::show<frmStatusEC>(),
                                                  Forms::show<frmStatusIOM>(), Forms::show<frmstatusIOM2>()}) {
        SCOPED_TRACE(w->objectName().toStdString());
        check(w);
    }
    Forms::destroyAll();
    forEachYokePage([&](const char*, KForm* w, QTabWidget* tabs, int) {
        tabs->tabBar()->setFocus();
        check(w);
    });
    forEachUnitDialog(check);
}

// The plate editor opens on its plate list: keys pressed at once change no stored plate or
// function limit and send nothing; the arrows only choose the plate shown.
TEST_F(WindowHabits, PlateEditorOpensOnAControlThatChangesNothing)
{
    ScriptedBoxes boxes;
    install(5, 1);
    T.rebuildPlateTable(3);
    for (int p = 0; p < 3; ++p) {
        T.PlateTable[size_t(p)].PlateName = QStringLiteral("Plate %1").arg(p);
        T.PlateTable[size_t(p)].PlateValue[0] = 1;   // Engines
    }
    T.FunctionTable[60].FunctionMinimum = 0;
    T.FunctionTable[60].FunctionMaximum = 3000;
    const auto platesBefore = T.PlateTable;
    auto* w = Forms::show<frmCalibrate>();
    drain();
    bus.clearFrames();
    layout::saveScreenshot(w, QStringLiteral("plate-editor-first-focus"));
    QWidget* first = w->focusWidget();
    ASSERT_EQ(first, findControl<QListWidget>(w, "ListPlates"));
    auto* current = findControl<QLineEdit>(w, "boxCurrentPlateNr");
    for (int key : {Qt::Key_9, Qt::Key_Minus, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Return, Qt::Key_Space,
                    Qt::Key_Delete, Qt::Key_Backspace})
        QTest::keyClick(w->focusWidget(), Qt::Key(key));
    drain();
    EXPECT_TRUE(w->isFormLoaded());
    EXPECT_EQ(current->text(), QString::number(w->selectedPlate()));
    EXPECT_EQ(T.FunctionTable[60].FunctionMinimum, 0);
    EXPECT_EQ(T.FunctionTable[60].FunctionMaximum, 3000);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(T.PlateTable[size_t(p)].PlateName, platesBefore[size_t(p)].PlateName);
        EXPECT_EQ(T.PlateTable[size_t(p)].PlateValue, platesBefore[size_t(p)].PlateValue);
    }
    EXPECT_TRUE(commandsWithoutPolls().isEmpty());
    EXPECT_TRUE(boxes.texts().isEmpty());
}

} // namespace
