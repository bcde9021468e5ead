// Every window as a user first sees it: it fits a 1366x768 screen and shows its texts whole.
// KAVIX_SCREENSHOTS=<folder> saves each one as a PNG for a look.
#include "FunctionsKit.h"
#include "LayoutChecks.h"

#include "app/frmMain.h"
#include "config/SaveConfig.h"
#include "configui/CalHandover.h"
#include "configui/FrmMainConfigure.h"
#include "configui/GetOffsetlist.h"
#include "configui/frmCalibrate.h"
#include "configui/frmListFunctions.h"
#include "configui/frmTestFunction.h"
#include "configui/frmTestGauges.h"
#include "gaugebus/Serial.h"
#include "gaugebus/frmStatus.h"
#include "simlink/SimCom.h"
#include "simlink/SimPorts.h"
#include "simlink/frmTestXplaneInterface.h"
#include "configui/UnitList.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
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
        T.CurrentGaugeTypeName = QStringLiteral("Single Needle");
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

TEST_F(WindowLayouts, UnitListCaptionsStandOverTheirColumns)
{
    auto* w = Forms::show<FrmMainConfigure>();
    layout::settle(w);
    auto* list = w->findChild<QListWidget*>(QStringLiteral("Configlist"));
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->count(), 0);
    const QFontMetrics fm(list->font());
    const double unit = fm.averageCharWidth() / 4.0;
    // Where the list draws its first line's text, in window coordinates.
    QStyleOptionViewItem opt;
    opt.initFrom(list->viewport());
    opt.rect = list->visualItemRect(list->item(0));
    opt.features = QStyleOptionViewItem::HasDisplay;
    const int textX = list->viewport()->mapTo(w, list->style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, list).topLeft()).x();
    auto captionX = [&](int i) {
        auto* l = w->findChild<QLabel*>(QStringLiteral("ConfiglistCaption(%1)").arg(i));
        EXPECT_NE(l, nullptr) << i;
        return l ? l->mapTo(w, QPoint(l->contentsRect().left(), 0)).x() : -1;
    };
    const char* const names[] = {"ID", "Device Type", "Model", "Version", "First Function", "Second Function", "Connection Status"};
    for (int i = 0; i < 7; ++i) {
        auto* l = w->findChild<QLabel*>(QStringLiteral("ConfiglistCaption(%1)").arg(i));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->text(), QLatin1String(names[i]));
    }
    EXPECT_NEAR(captionX(0), textX + fm.horizontalAdvance(QStringLiteral(" ")), 1);
    EXPECT_NEAR(captionX(1), textX + fm.horizontalAdvance(QStringLiteral(" 012    ")), 1);
    for (size_t k = 0; k < UnitList::TabStops.size(); ++k)
        EXPECT_NEAR(captionX(int(k) + 2), textX + qRound(UnitList::TabStops[k] * unit), 1) << k;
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
