#include "SimlinkFixture.h"
#include "simlink/ui/SimCom.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

class SimlinkSimCom : public SimlinkFixture {
protected:
    void TearDown() override
    {
        Forms::destroy<SimCom>();
        SimlinkFixture::TearDown();
    }
};

TEST_F(SimlinkSimCom, ListsPortsAndShowsDetails)
{
    open();
    defineFunction(51, 4, 3, 1);
    T.FunctionTable[51].FunctionShortName = QStringLiteral("Speed");
    defineFunction(52, 1);
    CurrentPortUser = 5000;
    openPort(51);
    openPort(52);
    SimCom* w = Forms::show<SimCom>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Simulator Communication Channel for X-Plane"));
    EXPECT_EQ(w->findChild<QLabel*>("Label1")->text(), QStringLiteral("Click on Xplane Dataref for details"));
    w->cmdShowPorts_Click();
    EXPECT_EQ(w->findChild<QLabel*>("LabelShow")->text(), QStringLiteral("Active Ports and Functions"));
    EXPECT_EQ(w->findChild<QLabel*>("LabelPorts")->text(),
              QStringLiteral("Port#    Used by     Func#         Datatype      Func. Name"));
    auto* list = w->findChild<QListWidget*>("OffsetsList");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), portListLine(0));
    EXPECT_TRUE(list->item(0)->text().startsWith(QStringLiteral("000         YOKES           051  - 1")));

    list->setCurrentRow(0);
    w->OffsetsList_Click();
    EXPECT_EQ(boxes.texts(), QStringList(QStringLiteral("\r\nDATA (float), name: Speed\r\nIndex Nr: 3 Value Nr: 1")));
    list->setCurrentRow(1);
    w->OffsetsList_Click();  // Integer: no details
    EXPECT_EQ(boxes.count(), 1);

    CloseAllPorts();
    EXPECT_EQ(list->count(), 0);
    w->findChild<QPushButton*>("CmdClose")->click();
    EXPECT_FALSE(w->isVisible());
}
