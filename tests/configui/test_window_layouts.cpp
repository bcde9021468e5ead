// Every window as a user first sees it: it fits a 1366x768 screen and shows its texts whole.
// KAVIX_SCREENSHOTS=<folder> saves each one as a PNG for a look.
#include "FunctionsKit.h"
#include "LayoutChecks.h"

#include "app/ui/frmMain.h"
#include "config/ui/SaveConfig.h"
#include "config/UnitTypes.h"
#include "configui/CalHandover.h"
#include "configui/ui/FrmMainConfigure.h"
#include "configui/ui/GetOffsetlist.h"
#include "configui/ui/frmCalibrate.h"
#include "configui/ui/frmListFunctions.h"
#include "configui/ui/frmTestFunction.h"
#include "configui/ui/frmTestGauges.h"
#include "gaugebus/Serial.h"
#include "gaugebus/ui/frmStatus.h"
#include "simlink/ui/SimCom.h"
#include "platform/ui/ScreenFit.h"
#include "simlink/SimPorts.h"
#include "simlink/ui/frmTestXplaneInterface.h"
#include "configui/UnitList.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>
#include <functional>
#include <QStyleOptionViewItem>

namespace {

class WindowLayouts : public FunctionsFixture {
protected:
    void SetUp() override
    {
        FunctionsFixture::SetUp();
        resetBusState();
        resetCalHandover();
        // A small configuration so lists and boxes hold typical texts.
        define(60, QStringLiteral("Engine RPM left"));
        define(61, QStringLiteral("Airspeed indicator"));
        T.GaugeRecord[12].GaugeType = 1;
        T.GaugeRecord[12].GaugeModel = 1;
        T.GaugeRecord[12].GaugeFunction1 = 60;
        T.GaugeRecord[14].GaugeType = 3;
        T.GaugeRecord[14].GaugeFunction1 = 61;
        T.GaugeRecord[14].GaugeFunction2 = 60;
        T.GaugeRecord[14].GaugeSeqNr2 = 2;
        T.CurrentGaugeID = 12;
        // The longest type name, as the unit list hands it over.
        T.CurrentGaugeTypeName = QStringLiteral("Small gauge; Single Needle + Display ");
        CalNeedle = 1;
        CalCategoryName = QStringLiteral("Engines");
        CalFunction = 60;
        CalFunctionName = QStringLiteral("060 Engine RPM left");
        CalSeqNr = 1;
    }
    void TearDown() override
    {
        Forms::destroyAll();
        resetCalHandover();
        CloseSerialPorts();
        resetBusState();
        FunctionsFixture::TearDown();
    }

    // Every port set: the search and every unit button show, the tallest the configuration
    // window gets.
    static void setEveryPort()
    {
        T.ComPortBus = 1;
        T.ComPortEC = 2;
        T.ComPortIOM1 = 3;
        T.ComPortIOM2 = 4;
        T.ComPortYoke1 = 5;
    }

    template <class W>
    void check(const char* name)
    {
        W* w = Forms::show<W>();
        layout::expectWholeAndOnScreen(w, QLatin1String(name));
    }
};

}  // namespace

TEST_F(WindowLayouts, StartAndConfigurationWindows)
{
    check<frmMain>("frmMain");
    check<FrmMainConfigure>("FrmMainConfigure");
    check<SaveConfig>("SaveConfig");
}

// A configuration of 33 units with the longest type name and long function names: the list
// shows at least 12 of them at the window's first size, and every part of every line starts
// under its caption, however long the part before it.
TEST_F(WindowLayouts, UnitListShowsTwelveRowsWithEveryColumnUnderItsCaption)
{
    define(62, QStringLiteral("Fuel flow left engine"));
    const int types[] = {int(UnitType::SmallSingleNeedleDisplay), int(UnitType::SmallSingleNeedle),
                         int(UnitType::BusIoModule), int(UnitType::LargeConcentricDualNeedle), 250};
    for (int id = 1; id <= 33; ++id) {
        GaugeEntry& g = T.GaugeRecord[size_t(id)];
        g = GaugeEntry{};
        g.GaugeType = uint8_t(types[id % 5]);
        g.GaugeModel = uint8_t(id % 7);
        g.GaugeVersion = uint8_t(id % 11);
        g.GaugeFunction1 = int16_t(id % 3 == 0 ? 0 : 62);
        g.GaugeSeqNr1 = uint8_t(id % 4);
        g.GaugeFunction2 = int16_t(id % 2 ? 61 : 0);
        g.GaugeStatus = uint8_t(id % 3);
    }
    setEveryPort();
    auto* w = Forms::show<FrmMainConfigure>();
    layout::expectWholeAndOnScreen(w, QStringLiteral("FrmMainConfigure-33"));
    auto* list = w->findChild<QListWidget*>(QStringLiteral("Configlist"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 33);
    EXPECT_GE(list->viewport()->height(), 12 * list->sizeHintForRow(0));

    const char* const names[] = {"ID", "Device Type", "Model", "Version", "First Function", "Second Function", "Connection Status"};
    QList<QLabel*> captions;
    for (int i = 0; i < 7; ++i) {
        auto* l = w->findChild<QLabel*>(QStringLiteral("ConfiglistCaption(%1)").arg(i));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->text(), QLatin1String(names[i]));
        EXPECT_TRUE(l->isVisible()) << i;
        captions << l;
    }
    for (int i = 0; i + 1 < 7; ++i)
        EXPECT_LT(captions[i]->geometry().right(), captions[i + 1]->geometry().left()) << names[i];
    // Where a caption's text starts, in the list's viewport.
    auto captionX = [&](int i) {
        return list->viewport()->mapFrom(w, captions[i]->mapTo(w, QPoint(captions[i]->contentsRect().left(), 0))).x();
    };
    const QImage image = list->viewport()->grab().toImage();
    const int ch = QFontMetrics(list->font()).averageCharWidth();
    for (int r = 0; r < list->count(); ++r) {
        const QRect row = list->visualItemRect(list->item(r));
        if (row.bottom() > list->viewport()->height())
            break;
        const QStringList parts = list->item(r)->text().split(QLatin1Char('\t'));
        ASSERT_EQ(parts.size(), 6);
        // The ID under "ID", the type under "Device Type", each later part under its caption.
        QList<std::pair<int, QString>> columns = {{0, parts[0].left(4)}, {1, parts[0].mid(8)}};
        for (int k = 1; k < 6; ++k)
            columns.append({k + 1, parts[k]});
        for (const auto& [c, text] : columns) {
            if (text.trimmed().isEmpty())
                continue;
            const int x = captionX(c);
            EXPECT_TRUE(layout::inkIn(image, row, x, x + ch)) << "row " << r << " " << names[c];
            EXPECT_FALSE(layout::inkIn(image, row, x - ch, x)) << "row " << r << " before " << names[c];
        }
    }
}

TEST_F(WindowLayouts, FunctionWindows)
{
    check<frmListFunctions>("frmListFunctions");
    check<GetOffsetlist>("GetOffsetlist");
    Forms::show<frmTestFunction>()->StartScan(60, 1);
    check<frmTestFunction>("frmTestFunction");
}

TEST_F(WindowLayouts, GaugeTools)
{
    Forms::get<frmStatus>();
    check<frmCalibrate>("frmCalibrate");

    // The longest gauge type in the type box and in the reply's name box.
    auto* tool = Forms::show<frmTestGauges>();
    auto* types = tool->findChild<QComboBox*>(QStringLiteral("ComboGaugeType"));
    ASSERT_NE(types, nullptr);
    ASSERT_GT(types->count(), 0);
    int longest = 0;
    for (int i = 1; i < types->count(); ++i) {
        if (types->fontMetrics().horizontalAdvance(types->itemText(i)) >
            types->fontMetrics().horizontalAdvance(types->itemText(longest)))
            longest = i;
    }
    types->setCurrentIndex(longest);
    tool->boxName->setText(types->itemText(longest).mid(5));
    check<frmTestGauges>("frmTestGauges");
    // The spinner turns inside its frame.
    auto* spinner = tool->findChild<QLabel*>(QStringLiteral("ProgressIndicator"));
    ASSERT_NE(spinner, nullptr);
    const QWidget* frame = spinner->parentWidget();
    EXPECT_TRUE(frame->contentsRect().contains(spinner->geometry())) << spinner->geometry().x() << " in " << frame->width();
}

TEST_F(WindowLayouts, SimulatorWindows)
{
    check<frmTestXplaneInterface>("frmTestXplaneInterface");
    CurrentPortUser = 12;
    for (int16_t fn : {60, 61}) {
        uint8_t slot = 1;
        int16_t port = -1;
        OpenSimPort(fn, slot, port);
    }
    Forms::show<SimCom>()->cmdShowPorts_Click();
    check<SimCom>("SimCom");
}

TEST_F(WindowLayouts, RunWindow)
{
    check<frmStatus>("frmStatus");
}

// A function's line, however long its description, takes one line of the list; the list
// scrolls sideways to its end.
TEST_F(WindowLayouts, FunctionEditorListGivesEachFunctionOneLine)
{
    define(62, QStringLiteral("Propeller RPM")).FunctionFullName =
        QStringLiteral("#sim/cockpit2/engine/indicators/prop_speed_rpm - propeller speed of the left engine");
    // A function of two datarefs, each ending its line.
    define(63, QStringLiteral("Fuel")).FunctionFullName =
        QStringLiteral("#1:sim/cockpit2/fuel/fuel_quantity[0]\r\n#2:sim/cockpit2/fuel/fuel_quantity[1]\r\n");
    auto* w = Forms::show<GetOffsetlist>();
    layout::settle(w);
    auto* list = w->findChild<QListWidget*>(QStringLiteral("Configlist"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), FunctionStoredLast + 1);
    EXPECT_FALSE(list->wordWrap());
    const int lineHeight = QFontMetrics(list->font()).lineSpacing();
    int widest = 0;
    for (int r : {0, 1, 60, 61, 62, 63, 64, FunctionStoredLast}) {
        SCOPED_TRACE(r);
        EXPECT_LT(list->visualItemRect(list->item(r)).height(), 2 * lineHeight) << list->item(r)->text().toStdString();
        widest = qMax(widest, list->sizeHintForIndex(list->model()->index(r, 0)).width());
    }
    ASSERT_GT(widest, list->viewport()->width());
    EXPECT_NE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_GE(list->viewport()->width() + list->horizontalScrollBar()->maximum(), widest);
}

// A window taller than a small screen opens within the screen's free area (a title bar
// above it) and can be made 700 pixels high or less, its controls still reachable.
TEST_F(WindowLayouts, TallWindowsShrinkAndOpenWithinTheScreen)
{
    for (int id = 1; id <= 33; ++id) {
        T.GaugeRecord[size_t(id)].GaugeType = 1;
        T.GaugeRecord[size_t(id)].GaugeFunction1 = 60;
    }
    setEveryPort();
    struct Case {
        const char* name;
        std::function<KForm*()> show;
        bool fitsWhole;  // on a free 1366x768 screen
    };
    const Case windows[] = {
        {"FrmMainConfigure", [] { return Forms::show<FrmMainConfigure>(); }, true},
        {"frmCalibrate", [] { return Forms::show<frmCalibrate>(); }, true},
        {"GetOffsetlist", [] { return Forms::show<GetOffsetlist>(); }, false},
    };
    for (const auto& [name, show, fitsWhole] : windows) {
        SCOPED_TRACE(name);
        KForm* w = show();
        ASSERT_TRUE(layout::placed(w));
        auto* area = w->findChild<QScrollArea*>();
        ASSERT_NE(area, nullptr);
        if (fitsWhole) {
            // Opened with every control in view: nothing to scroll.
            EXPECT_FALSE(area->verticalScrollBar()->isVisible());
            EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
        }
        const QRect free = w->screen()->availableGeometry();
        const QMargins frame = w->windowHandle()->frameMargins();
        EXPECT_TRUE(free.contains(w->geometry().marginsAdded(frame))) << w->width() << "x" << w->height();
        const QStringList clipped = layout::clippedTexts(w);
        EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char('\n')).toStdString();
        // Under a desktop panel the free area is smaller still.
        const QSize underPanel = ui::openingSize(w, QSize(1366, 768 - 48));
        EXPECT_LE(underPanel.height() + frame.top() + frame.bottom(), 768 - 48) << underPanel.height();

        w->resize(w->width(), 680);
        EXPECT_TRUE(waitFor([w] { return w->height() <= 700; })) << w->height();  // a window manager answers later
        layout::settle(w);
        // The last control, scrolled to, shows.
        auto* close = w->findChild<QPushButton*>(QStringLiteral("CmdClose"));
        ASSERT_NE(close, nullptr);
        area->ensureWidgetVisible(close);
        layout::settle(w);
        EXPECT_EQ(close->visibleRegion().boundingRect().size(), close->size());
        Forms::destroyAll();
    }
}

// Controls shown while the window is open make it grow, as far as the screen allows,
// rather than hide behind a scroll bar.
TEST_F(WindowLayouts, ConfigurationWindowGrowsForControlsShownLater)
{
    auto* w = Forms::show<FrmMainConfigure>();
    ASSERT_TRUE(layout::placed(w));
    auto* area = w->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    const int before = w->height();
    setEveryPort();
    Forms::activate(w);
    EXPECT_TRUE(waitFor([&] { return w->height() > before; })) << before;
    layout::settle(w);
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    EXPECT_TRUE(w->screen()->availableGeometry().contains(w->geometry().marginsAdded(w->windowHandle()->frameMargins())));
}
