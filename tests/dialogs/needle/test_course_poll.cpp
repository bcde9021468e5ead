// The compass-card course poll of the VOR and ADF indicator dialogs.
#include "../DialogTestKit.h"

#include "dialogs/needle/IndicatorPanels.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

struct PollingDialog {
    UnitDialog dialog;
    uint8_t type;
};

const PollingDialog Polling[] = {
    {UnitDialog::ConfigGaugeVOR, 106},
    {UnitDialog::ConfigGaugeVOR, 107},
    {UnitDialog::ConfigADF, 108},
};

class CoursePolls : public UnitDialogFixture {
protected:
    static constexpr int Id = 6;
    static constexpr int Neighbour = 9;

    KForm* openPolling(const PollingDialog& p)
    {
        install(Id, p.type);
        install(Neighbour, p.type);
        KForm* d = open(Id, p.dialog);
        EXPECT_NE(d, nullptr);
        return d;
    }
    QString course(KForm* d) { return child<QLineEdit>(d, "boxCourse")->text(); }
    qsizetype requests() const
    {
        qsizetype n = 0;
        for (const BusUnits::Frame& f : bus.frames())
            n += f.kind == BusUnits::Frame::Command && f.command == 7 && f.id == Id ? 1 : 0;
        return n;
    }
    static QByteArray courseBytes(int high, int low)
    {
        QByteArray p(21, '\0');
        p[3] = char(high);
        p[4] = char(low);
        return p;
    }
    void closeAll()
    {
        Forms::destroyAll();
        resetTables();
        InitConstants();
        bus.clearFrames();
        InString.clear();
    }
};

TEST_F(CoursePolls, ShowTheCourseOfTheUnitsReplies)
{
    struct Step {
        int high, low;
        const char* shown;
    };
    const Step steps[] = {
        {0, 0, "0"}, {2, 30, "180"}, {4, 60, "0"}, {3, 135, "60"}, {4, 76, "-5"}, {0, 3, "359"},
    };
    for (const PollingDialog& p : Polling) {
        SCOPED_TRACE(p.type);
        ScriptedBoxes boxes;
        KForm* d = openPolling(p);
        // The unit's own report: course 90.
        EXPECT_TRUE(waitFor([&] { return course(d) == QStringLiteral("90"); }));
        for (const Step& s : steps) {
            bus.unit(Id).payloads = {courseBytes(s.high, s.low)};
            EXPECT_TRUE(waitFor([&] { return course(d) == QLatin1String(s.shown); })) << s.shown << " " << qPrintable(course(d));
        }
        EXPECT_TRUE(boxes.texts().isEmpty());
        closeAll();
    }
}

TEST_F(CoursePolls, TakeOnlyTheEditedUnitsBlockAndLeaveOthersForTheirReaders)
{
    const QByteArray own = BusUnits::pollReply(Id, BusUnits::Unit{106, 1, 1, {}});   // course 90
    QByteArray neighbours = BusUnits::pollReply(Neighbour, BusUnits::Unit{106, 1, 1, {}});
    QByteArray shortBlock = own.left(24);
    QByteArray longBlock = own + char(255);
    QByteArray broken = own;
    broken[0] = char(3);
    struct Case {
        const char* what;
        QByteArray inString;
        bool taken;
    };
    const Case cases[] = {
        {"own block", own, true},
        {"another unit's block", neighbours, false},
        {"24 characters", shortBlock, false},
        {"26 characters", longBlock, false},
        {"no reply block", broken, false},
    };
    for (const PollingDialog& p : Polling) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << int(p.type) << " " << c.what);
            ScriptedBoxes boxes;
            KForm* d = openPolling(p);
            auto* poll = d->findChild<CoursePoll*>();
            ASSERT_NE(poll, nullptr);
            poll->timer()->stop();
            drain();
            bus.clearFrames();
            child<QLineEdit>(d, "boxCourse")->setText(QStringLiteral("17"));
            InString = c.inString;
            poll->Timer1_Timer();
            EXPECT_EQ(course(d), c.taken ? QStringLiteral("90") : QStringLiteral("17"));
            EXPECT_EQ(InString, c.taken ? QByteArray() : c.inString);
            // Every tick asks again, whatever it found.
            drain();
            EXPECT_EQ(requests(), 1);
            EXPECT_TRUE(boxes.texts().isEmpty());
            closeAll();
        }
    }
}

TEST_F(CoursePolls, ASilentUnitGetsItsRequestsWithoutAMessage)
{
    for (const PollingDialog& p : Polling) {
        SCOPED_TRACE(p.type);
        ScriptedBoxes boxes;
        KForm* d = openPolling(p);
        EXPECT_TRUE(waitFor([&] { return course(d) == QStringLiteral("90"); }));
        bus.unit(Id).silent = true;
        bus.clearFrames();
        EXPECT_TRUE(waitFor([&] { return requests() >= 8; }));
        EXPECT_EQ(course(d), QStringLiteral("90"));
        EXPECT_TRUE(boxes.texts().isEmpty());
        // A reply another dialog waits for still arrives while the poll runs.
        bus.unit(Id).silent = false;
        EXPECT_TRUE(CheckGaugeResponds(Neighbour));
        closeAll();
    }
}

TEST_F(CoursePolls, APollThatCannotBeSentIsToldOnceAndStopsUntilTheNextActivation)
{
    for (const PollingDialog& p : Polling) {
        SCOPED_TRACE(p.type);
        ScriptedBoxes boxes;
        KForm* d = openPolling(p);
        auto* timer = d->findChild<QTimer*>(QStringLiteral("Timer1"));
        ASSERT_NE(timer, nullptr);
        EXPECT_TRUE(waitFor([&] { return course(d) == QStringLiteral("90"); }));
        unplugBus();
        ASSERT_TRUE(waitFor([&] { return !timer->isActive(); }, 10000)) << boxes.count() << " boxes";
        settle(1500);
        ASSERT_EQ(boxes.count(), 1) << boxes.texts().join(" | ").toStdString();
        EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("Gauge bus busy")));
        EXPECT_TRUE(d->isFormLoaded());

        // The bus is back: the next activation polls again.
        plugBusBackIn();
        bus.clearFrames();
        Forms::activate(d);
        EXPECT_TRUE(timer->isActive());
        EXPECT_TRUE(waitFor([&] { return requests() >= 2; }));
        closeAll();
    }
}

TEST_F(CoursePolls, EveryWayOutStopsThePollAndEveryActivationStartsIt)
{
    struct Way {
        const char* what;
        std::function<void(KForm*)> leave;
    };
    const Way ways[] = {
        {"Cancel", [](KForm* d) { findControl<QPushButton>(d, "CmdClose")->click(); }},
        {"close box", [](KForm* d) { d->close(); }},
        {"Apply", [](KForm* d) { findControl<QPushButton>(d, "CmdApply")->click(); }},
        {"Uninstall", [](KForm* d) { findControl<QPushButton>(d, "CmdUninstall")->click(); }},
    };
    for (const PollingDialog& p : Polling) {
        for (const Way& w : ways) {
            SCOPED_TRACE(testing::Message() << int(p.type) << " " << w.what);
            ScriptedBoxes boxes;
            KForm* d = openPolling(p);
            auto* timer = d->findChild<QTimer*>(QStringLiteral("Timer1"));
            ASSERT_NE(timer, nullptr);
            EXPECT_EQ(timer->interval(), 50);
            EXPECT_TRUE(timer->isActive());
            // Activated again: the same timer runs on.
            timer->stop();
            Forms::activate(d);
            EXPECT_TRUE(timer->isActive());
            EXPECT_EQ(d->findChildren<QTimer*>(QStringLiteral("Timer1")).size(), 1);
            EXPECT_TRUE(waitFor([&] { return requests() >= 2; }));

            w.leave(d);
            EXPECT_FALSE(d->isFormLoaded());
            EXPECT_FALSE(timer->isActive());
            drain();
            const qsizetype asked = requests();
            settle(200);
            EXPECT_EQ(requests(), asked);
            closeAll();
        }
    }
}

} // namespace
