// The questions a stand-alone I/O module's reports raise, against the simulated module
// and X-Plane: a fault met on every report is asked about once per cause (the point and
// the kind of failure, whatever value met it) until the next Run, and once again after it.
#include "iomodules/IomRunKit.h"

#include "simlink/SimlinkFixture.h"
#include "simlink/SimPorts.h"

#include <QRegularExpression>
#include <functional>

using namespace iomkit;

namespace {

constexpr int TicksARun = 16;   // four Repeat fires, sixteen reports

class IomQuestions : public IomRunFixture {
protected:
    // A function on DATA group `fn` (value 0) of datatype `type`, range min..max.
    void defineData(int fn, uint8_t type, float min, float max)
    {
        FunctionEntry& f = T.FunctionTable[size_t(fn)];
        f.FunctionShortName = QStringLiteral("F%1").arg(fn);
        f.FunctionNumber = int16_t(fn);
        f.FunctionKind = 4;
        f.FunctionDataType = type;
        f.FunctionXPIndex1 = int16_t(fn);
        f.FunctionXPValue1 = 0;
        f.FunctionMultiplier = 1;
        f.FunctionDivisor = 1;
        f.FunctionMinimum = min;
        f.FunctionMaximum = max;
    }

    // Runs a whole run of reports, `change(i)` ahead of the i-th tick.
    void runReports(const std::function<void(int)>& change)
    {
        for (int i = 0; i < TicksARun; ++i) {
            if (change) change(i);
            tick();
        }
    }

    QStringList questionsStartingWith(const QString& start) const
    {
        return boxes.texts().filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(start)));
    }
};

TEST_F(IomQuestions, AnAnalogueChannelOnAByteFunctionIsAskedOnceARun)
{
    defineData(50, 0, 0, 1000);   // "Byte": a reading of 400 does not fit
    IomRow& r = point(2, 5, 50);
    r.IomSwitchType = 1000;
    const int row = rowOf(r);
    auto moving = [this](int i) { module.readings[5] = 400 + 10 * i; };

    run();
    const QString put = QStringLiteral("Error at putting function:50, Port number: %1 to Simulator.\r\n"
                                       "Error description: Overflow")
                            .arg(T.IomTable[size_t(row)].IomPort);
    runReports(moving);
    EXPECT_EQ(boxes.count(), 1) << boxes.texts().mid(0, 3).join(" | ").toStdString();
    EXPECT_EQ(questionsStartingWith(put).size(), 1);

    w->cmdStop_Click();
    run();
    runReports([&](int i) { moving(TicksARun + i); });
    EXPECT_EQ(boxes.count(), 2) << boxes.texts().mid(0, 3).join(" | ").toStdString();
    EXPECT_TRUE(boxes.texts().last().startsWith(QStringLiteral("Error at putting function:50, ")));
}

TEST_F(IomQuestions, AnIncrementSwitchOnABcdFunctionAsksEachOfItsTwoCausesOnceARun)
{
    // X-Plane holds -1, which has no BCD reading; one step down writes -1, no BCD either.
    defineData(41, 5, -5, 5);
    IomRow& r = point(1, 2, 41);
    r.IomSwitchType = 4;   // Repeat: fires again every fourth tick while held
    r.IomOnValue = -1;
    r.IomIncDecFlags = 1;
    const int row = rowOf(r);
    const quint16 local = openUdpTowards(*xp);
    module.inputs[2] = true;

    auto xplaneHoldsMinusOne = [&] {
        FakeXPlane::DataRecord d;
        d.index = 41;
        d.values.fill(0);
        d.values[0] = -1;
        xp->sendData(local, {d});
        const int port = T.IomTable[size_t(row)].IomPort;
        ASSERT_TRUE(waitFor([&] { return PortIntValue[size_t(port)] == -1; }));
    };
    for (int round = 1; round <= 2; ++round) {
        if (round == 2) w->cmdStop_Click();
        run();
        xplaneHoldsMinusOne();
        runReports({});
        EXPECT_EQ(questionsStartingWith(QStringLiteral("Error at getting function:41, ")).size(), round);
        EXPECT_EQ(questionsStartingWith(QStringLiteral("Error at putting function:41, ")).size(), round);
        EXPECT_EQ(boxes.count(), 2 * round) << boxes.texts().mid(0, 5).join(" | ").toStdString();
    }
}

TEST_F(IomQuestions, PointsOnAFunctionNotInTheTableDoNothingAndAskNothing)
{
    defineRef(30, 0, 10);
    const int sw = rowOf(point(1, 0, 999));
    IomRow& a = point(2, 1, 999);
    a.IomSwitchType = 1000;
    const int analogue = rowOf(a);
    absSwitch(3, 30, 100, 0);   // a sound neighbour

    run();
    EXPECT_EQ(T.IomTable[size_t(sw)].IomPort, -1);
    EXPECT_EQ(T.IomTable[size_t(analogue)].IomPort, -1);
    runReports([this](int i) {
        module.inputs[0] = module.inputs[3] = i % 2 == 0;
        module.readings[1] = 60 * i;   // within the 0..1023 a module reads
    });
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().mid(0, 3).join(" | ").toStdString();
    // The neighbour acted on every edge: on at 10 (100 %), off at 0.
    ASSERT_TRUE(waitWrites(30, TicksARun));
    EXPECT_EQ(writes(30).mid(0, 2), (QList<float>{10, 0}));
}

} // namespace
