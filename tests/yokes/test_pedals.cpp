// The rudder pedals: rudder and brake values as tables, the joystick reader and the
// per-tick hand-over through SDL virtual joysticks, items reaching the fake X-Plane,
// and the one-message failure path.
#include "ScriptedBoxes.h"
#include "VirtualJoystick.h"
#include "YokeTestKit.h"
#include "WaitFor.h"
#include "peers/FakeXPlane.h"
#include "simlink/SimlinkFixture.h"

#include "config/Tables.h"
#include "yokes/Pedals.h"
#include "yokes/YokeLoop.h"
#include "yokes/YokeInputs.h"
#include "yokes/clsJoy.h"

#include <SDL.h>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

std::array<float, 12> rudderCal(float left, float right, float centre, float deadband)
{
    std::array<float, 12> v{};
    v[PedalRudderLow] = left;
    v[PedalRudderHigh] = right;
    v[PedalRudderCentre] = centre;
    v[PedalDeadBand] = deadband;
    return v;
}

TEST(PedalValues, Rudder)
{
    struct Case {
        float x;
        bool invert;
        float expected;
    };
    const auto cal = rudderCal(100, 900, 500, 10);   // deadband 40
    const Case cases[] = {
        {520, false, 0}, {460, false, 0}, {900, false, 1}, {100, false, -1}, {700, false, (700.f - 540) / 360},
        {300, false, -(500.f - 300 - 40) / 360}, {2000, false, 1}, {-50, false, -1},
        {520, true, 0}, {900, true, -1}, {100, true, 1},
    };
    for (const Case& c : cases) {
        const auto v = rudderValue(c.x, cal, c.invert);
        ASSERT_TRUE(v) << c.x;
        EXPECT_FLOAT_EQ(*v, c.expected) << c.x << (c.invert ? " inverted" : "");
    }
    // No value where the calibration gives none: pedals never calibrated (all 0), a
    // span that the deadband closes, NaN readings or settings.
    EXPECT_FALSE(rudderValue(32768, rudderCal(0, 0, 0, 0), false));
    EXPECT_TRUE(rudderValue(0, rudderCal(0, 0, 0, 0), false));   // on the centre: 0
    EXPECT_FALSE(rudderValue(50, rudderCal(100, 900, 100, 0), false));
    EXPECT_FALSE(rudderValue(NaN, cal, false));
    EXPECT_FALSE(rudderValue(500, rudderCal(100, 900, NaN, 10), false));
}

TEST(PedalValues, Brakes)
{
    struct Case {
        float x, off, full;
        bool invert, divideByOne;
        float expected;
    };
    const Case cases[] = {
        {600, 200, 1000, false, false, 0.5f}, {100, 200, 1000, false, false, 0}, {1100, 200, 1000, false, false, 1},
        {600, 200, 1000, true, false, 0.5f}, {100, 200, 1000, true, false, 1}, {1100, 200, 1000, true, false, 0},
        // A zero range: 1 above the released reading, else 0; the test divides by 1.
        {401, 400, 400, false, false, 1}, {400, 400, 400, false, false, 0}, {400.5f, 400, 400, false, true, 0.5f},
        {402, 400, 400, false, true, 1},
    };
    for (const Case& c : cases) {
        const auto v = brakeValue(c.x, c.off, c.full, c.invert, c.divideByOne);
        ASSERT_TRUE(v) << c.x;
        EXPECT_FLOAT_EQ(*v, c.expected) << c.x << " off " << c.off << " full " << c.full;
    }
    EXPECT_FALSE(brakeValue(NaN, 200, 1000, false));
    EXPECT_FALSE(brakeValue(500, NaN, 1000, false));
}

// One SDL virtual joystick with six axes, four buttons and a hat.
class VirtualPedals : public SimlinkFixture, public VirtualJoystick {
protected:
    void SetUp() override
    {
        SimlinkFixture::SetUp();
        ASSERT_TRUE(initJoystickSubsystem()) << SDL_GetError();
        ASSERT_EQ(SDL_NumJoysticks(), 0) << "a real joystick is attached";
        attach();
        T.Yoke1 = Yoke1Settings{};
        onPedalsDeactivated = [this] { ++deactivations; };
    }
    void TearDown() override
    {
        onPedalsDeactivated = {};
        detach();
        releaseReader();
        SimlinkFixture::TearDown();
    }
protected:
    // Rudder on R (SDL 3), brakes on X and Y (SDL 0 and 1); calibrated.
    void configure()
    {
        auto& c = T.Yoke1.PedalConfig;
        c = {};
        c[PedalRudderAxis] = 1;
        c[PedalLeftAxis] = 2;
        c[PedalRightAxis] = 3;
        auto& v = T.Yoke1.PedalValue;
        v = rudderCal(10000, 50000, 30000, 10);
        v[PedalLeftOff] = 0;
        v[PedalLeftFull] = 60000;
        v[PedalRightOff] = 0;
        v[PedalRightFull] = 60000;
        T.Yoke1.CheckRudderPedalsExternal = 1;
    }
    // The eighteen items open on the fake X-Plane, the pedal items as named datarefs.
    void openPedalItems()
    {
        open();
        for (int fn = 280; fn <= 297; ++fn)
            defineFunction(fn, 4);
        for (int item = 13; item <= 17; ++item) {
            FunctionEntry& f = T.FunctionTable[size_t(280 + item)];
            f.FunctionDataType = 7;
            f.FunctionFullName = QStringLiteral("#1:sim/test/pedal%1\r\n").arg(item);
        }
        openFFBItemPorts();
    }
    // Item 13 is sim/test/pedal13, the marker; DREF datagrams of items 15..17 received so far.
    int pedalWrites() const
    {
        int n = 0;
        for (const FakeXPlane::Datagram& d : xp->datagramsOfKind("DREF"))
            n += d.bytes.contains("sim/test/pedal1") && !d.bytes.contains("sim/test/pedal13") ? 1 : 0;
        return n;
    }

    // A DREF of pedal item 15, 16 or 17 carrying value.
    bool sawDref(int item, float value) const
    {
        QByteArray v(4, '\0');
        std::memcpy(v.data(), &value, 4);
        const QByteArray name = QByteArray("sim/test/pedal") + QByteArray::number(item);
        for (const FakeXPlane::Datagram& d : xp->datagramsOfKind("DREF"))
            if (d.bytes.mid(5, 4) == v && d.bytes.contains(name))
                return true;
        return false;
    }

    int deactivations = 0;
};

TEST_F(VirtualPedals, ReaderFieldsAndFreshReports)
{
    clsJoy joy;   // never assigned: the first joystick
    setAxis(0, 0);
    setAxis(1, 45113);
    setAxis(3, 65535);
    setAxis(5, 32768);
    EXPECT_EQ(joy.JoyX(), 0);
    EXPECT_TRUE(joy.lastReadOk());
    EXPECT_EQ(joy.JoyY(), 45113);
    EXPECT_EQ(joy.JoyR(), 65535);
    EXPECT_EQ(joy.JoyV(), 32768);
    EXPECT_EQ(joy.readAxisNumber(1), 65535);   // 1 = R
    EXPECT_EQ(joy.readAxisNumber(2), 0);       // 2 = X

    // Two reads are two reports.
    setAxis(1, 100);
    EXPECT_EQ(joy.JoyY(), 100);
    setAxis(1, 200);
    EXPECT_EQ(joy.JoyY(), 200);

    ASSERT_EQ(SDL_JoystickSetVirtualButton(handle, 2, SDL_PRESSED), 0);
    ASSERT_EQ(SDL_JoystickSetVirtualHat(handle, 0, SDL_HAT_RIGHT), 0);
    EXPECT_EQ(joy.JoyButState(), 4);
    EXPECT_EQ(joy.JoyCurBut(), 3);
    EXPECT_EQ(joy.JoyPOV(), 9000);
    ASSERT_EQ(SDL_JoystickSetVirtualHat(handle, 0, SDL_HAT_CENTERED), 0);
    EXPECT_EQ(joy.JoyPOV(), 65535);

    // Assignment only stores until the next read.
    joy.setJoyY(7);
    EXPECT_EQ(joy.JoyY(), 200);

    // A number without a device reads 0 and says so.
    joy.mvarJoyID = 1;
    EXPECT_EQ(joy.JoyR(), 0);
    EXPECT_FALSE(joy.lastReadOk());
    joy.mvarJoyID = -1;
    EXPECT_EQ(joy.JoyR(), 0);
    joy.mvarJoyID = 0;
    EXPECT_EQ(joy.JoyR(), 65535);
    EXPECT_EQ(joy.readAxisNumber(7), 0);
    EXPECT_FALSE(joy.lastReadOk());

    // Unplugged: 0, never an error; plugged in again: read again.
    detach();
    EXPECT_EQ(joy.JoyR(), 0);
    EXPECT_FALSE(joy.lastReadOk());
    attach();
    setAxis(3, 1234);
    EXPECT_EQ(joy.JoyR(), 1234);
}

TEST_F(VirtualPedals, ItemsReachTheSimulatorAndAPedalWithoutAnAxisSendsItsNeutralValue)
{
    openPedalItems();
    configure();
    setAxis(3, 50000);   // rudder full right
    setAxis(0, 30000);   // left brake half
    setAxis(1, 0);       // right brake released
    T.Yoke1.PedalConfig[PedalInvert] = InvertRightBrake;   // right brake alone inverted

    // Through the yoke loop's hook, as each tick calls it.
    ASSERT_TRUE(Yoke1Loop().SendPedalsToSim);
    Yoke1Loop().SendPedalsToSim();
    EXPECT_FLOAT_EQ(FFBRudder, 1);
    EXPECT_FLOAT_EQ(FFBLeftBrake, 0.5f);
    EXPECT_FLOAT_EQ(FFBRightBrake, 1);
    EXPECT_TRUE(waitFor([&] { return sawDref(15, 1) && sawDref(16, 0.5f) && sawDref(17, 1); }));

    // A pedal without an axis sends its neutral value whatever its invert bit.
    setAxis(0, 60000);   // left brake full
    setAxis(1, 60000);   // right brake full
    T.Yoke1.PedalConfig[PedalInvert] = InvertRudder | InvertLeftBrake | InvertRightBrake;
    struct Case {
        const char* what;
        std::array<int, 3> axes;   // rudder, left, right
        std::array<float, 3> sent;
    };
    const Case cases[] = {
        {"all chosen", {1, 2, 3}, {-1, 0, 0}},
        {"no rudder axis", {0, 2, 3}, {0, 0, 0}},
        {"no brake axes", {1, 0, 0}, {-1, 0, 0}},
        {"none at all", {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        T.Yoke1.PedalConfig[PedalRudderAxis] = uint8_t(c.axes[0]);
        T.Yoke1.PedalConfig[PedalLeftAxis] = uint8_t(c.axes[1]);
        T.Yoke1.PedalConfig[PedalRightAxis] = uint8_t(c.axes[2]);
        FFBRudder = FFBLeftBrake = FFBRightBrake = 0.5f;
        xp->clear();
        EXPECT_TRUE(SendPedalsToSim()) << c.what;
        EXPECT_FLOAT_EQ(FFBRudder, c.sent[0]) << c.what;
        EXPECT_FLOAT_EQ(FFBLeftBrake, c.sent[1]) << c.what;
        EXPECT_FLOAT_EQ(FFBRightBrake, c.sent[2]) << c.what;
        EXPECT_TRUE(waitFor([&] { return sawDref(15, c.sent[0]) && sawDref(16, c.sent[1]) && sawDref(17, c.sent[2]); }))
            << c.what;
    }
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(T.Yoke1.CheckRudderPedalsExternal, 1);
}

TEST_F(VirtualPedals, BadInputDeactivatesThePedalsWithOneMessage)
{
    struct Case {
        const char* what;
        std::function<void(VirtualPedals&)> spoil;
    };
    const Case cases[] = {
        {"never calibrated", [](VirtualPedals&) { T.Yoke1.PedalValue = {}; }},
        {"empty axis list", [](VirtualPedals&) { T.Yoke1.PedalConfig[PedalLeftAxis] = 255; }},
        {"axis 7", [](VirtualPedals&) { T.Yoke1.PedalConfig[PedalRudderAxis] = 7; }},
        {"NaN calibration", [](VirtualPedals&) { T.Yoke1.PedalValue[PedalRightOff] = NaN; }},
        {"no such joystick", [](VirtualPedals&) { T.Yoke1.PedalConfig[PedalJoystick] = 3; }},
        {"unplugged", [](VirtualPedals& t) { t.detach(); }},
    };
    for (const Case& c : cases) {
        if (!handle)
            attach();
        configure();
        setAxis(3, 40000);
        ASSERT_TRUE(SendPedalsToSim()) << c.what;
        c.spoil(*this);
        boxes.clear();
        deactivations = 0;
        FFBRightBrake = 0.25f;
        boxes.onShow = [&](ScriptedBoxes::Kind, const QString&) {
            // Already off while the box is open, so no further tick calls the pedals.
            EXPECT_EQ(T.Yoke1.CheckRudderPedalsExternal, 0) << c.what;
            EXPECT_EQ(deactivations, 1) << c.what;
        };
        EXPECT_FALSE(SendPedalsToSim()) << c.what;
        boxes.onShow = {};
        EXPECT_EQ(boxes.texts(), QStringList{PedalErrorMessage}) << c.what;
        EXPECT_EQ(PedalErrorMessage, QStringLiteral("Error when handling Rudder Pedals;\r\n"
                                                     "Please check configuration and Calibration.\r\n"
                                                     "Pedals will be deactivated. "));
        EXPECT_FLOAT_EQ(FFBRightBrake, 0.25f) << c.what;   // nothing further sent
    }
}

TEST_F(VirtualPedals, UnpluggedWhileTheLoopRunsDeactivatesOnceAndWritesNoMore)
{
    openPedalItems();
    configure();
    setAxis(3, 40000);
    FakeYokePort port, port2;
    YokeLink link{1, port};
    YokeLink link2{2, port2};
    YokeLoop loop{link, &link2};
    loop.SendPedalsToSim = [] { SendPedalsToSim(); };
    link.GaugeIDYoke = 15;
    T.Yoke1.StandbyTimer = 200;
    // A calibrated yoke: an uncalibrated one runs OFF and spends its ticks on power commands.
    calibrateYoke(YokeState.Yoke1Cal, 100, 900, 100, 900);
    YokeState.Yoke1Slave = 0;   // master
    loop.run();
    for (int i = 0; i < 8; ++i)
        loop.ProcessTimer_Timer();
    // Everything sent before a marker has arrived once the marker has.
    auto marker = [&](float value) {
        FFBParkingBrake = value;
        PutPortFFB(13);
        QByteArray v(4, '\0');
        std::memcpy(v.data(), &value, 4);
        return waitFor([&] {
            for (const FakeXPlane::Datagram& d : xp->datagramsOfKind("DREF"))
                if (d.bytes.mid(5, 4) == v && d.bytes.contains("sim/test/pedal13"))
                    return true;
            return false;
        });
    };
    ASSERT_TRUE(marker(123.25f));
    const int before = pedalWrites();
    EXPECT_GE(before, 3);
    EXPECT_TRUE(boxes.texts().isEmpty());

    detach();
    for (int i = 0; i < 10; ++i)
        loop.ProcessTimer_Timer();
    EXPECT_EQ(boxes.texts(), QStringList{PedalErrorMessage});
    EXPECT_EQ(deactivations, 1);
    EXPECT_EQ(T.Yoke1.CheckRudderPedalsExternal, 0);
    ASSERT_TRUE(marker(456.75f));
    EXPECT_EQ(pedalWrites(), before);
    loop.running = false;
}

} // namespace
