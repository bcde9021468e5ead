#include "SimlinkFixture.h"

#include "platform/PcClock.h"

#include <QDateTime>

class SimlinkInstruments : public SimlinkFixture {
protected:
    void SetUp() override
    {
        SimlinkFixture::SetUp();
        open();
    }
    static void setTimes(float localHours, float zuluHours)
    {
        DataValue[1][6] = localHours;
        DataValue[1][5] = zuluHours;
    }
};

TEST_F(SimlinkInstruments, TimeAndDate)
{
    setPcClock([] { return QDateTime(QDate(2031, 12, 31), QTime(23, 59, 59)); });
    setTimes(13.5f, 10.0f);
    DataValue[6][1] = -12.5f;
    ASSERT_TRUE(GetTimeAndDate());
    EXPECT_EQ(ClockHour, 13);
    EXPECT_EQ(ClockLocalSeconds, 48600);
    EXPECT_EQ(ClockZuluSeconds, 36000);
    EXPECT_EQ(OutsideAirTemp, -12.5f);
    // The date is the PC's, not the simulator's.
    EXPECT_EQ(ClockYear, 31);
    EXPECT_EQ(ClockMonth, 12);
    EXPECT_EQ(ClockDay, 31);

    // Late in the day the seconds no longer fit 16 bits: stored as 65535 minus them.
    setTimes(23.75f, 10.0f);
    ASSERT_TRUE(GetTimeAndDate());
    EXPECT_EQ(ClockLocalSeconds, 65535 - 85500);
    EXPECT_LT(ClockLocalSeconds, 0);

    // Hours that don't fit a byte leave the clock alone.
    setTimes(256.0f, 10.0f);
    EXPECT_FALSE(GetTimeAndDate());
    setTimes(-1.0f, 10.0f);
    EXPECT_FALSE(GetTimeAndDate());
    EXPECT_EQ(ClockLocalSeconds, 65535 - 85500);
}

TEST_F(SimlinkInstruments, ZuluJumpsOfMoreThanTenSeconds)
{
    const struct {
        float second;
        bool differs;
    } cases[] = {{10.0f + 11.0f / 3600.0f, true}, {10.0f + 10.0f / 3600.0f, false}};
    for (const auto& c : cases) {
        setTimes(1.0f, 10.0f);
        GetTimeAndDate();
        ClockZuluDiffers = false;
        setTimes(1.0f, c.second);
        GetTimeAndDate();
        EXPECT_EQ(ClockZuluDiffers, c.differs);
    }
}

TEST_F(SimlinkInstruments, NavFrequenciesGoToGroup115)
{
    PutNAV1Frequency(110.5);
    EXPECT_EQ(nextDatagram(), hex("444154413073000000") + hex("00C079C4") + hex("0000DD42") + hex("00C079C4").repeated(6));
    PutNAV2Frequency(112.25);
    EXPECT_EQ(nextDatagram(), *buildDataFloat(115, 1, 112.25f));
}

TEST_F(SimlinkInstruments, AutopilotWords)
{
    for (int k = 0; k <= 10; ++k) {
        defineFunction(100 + k, 4, 30, 0);
        APPorts[k] = openPort(100 + k);
        EnableReadSimPort(APPorts[k]);
    }
    auto set = [](int item, float v) { PortSingleValue[APPorts[item]] = v; };
    set(0, 2);
    set(1, 2);
    set(3, 1);
    set(4, 0.5f);
    set(5, 0);
    set(10, 0.5f);
    GetAPvaluesFX();
    EXPECT_EQ(APSimWord, 1 | 8 | 16);
    EXPECT_EQ(APSimWord2, 80);
    set(1, 1);
    set(0, 0);
    set(3, 0);
    set(5, -1);
    set(10, 150);
    GetAPvaluesFX();
    EXPECT_EQ(APSimWord, 2 | 16 | 32);
    EXPECT_EQ(APSimWord2, 16000);
    set(10, -150);
    GetAPvaluesFX();
    EXPECT_EQ(APSimWord2, -16000);

    set(9, 4.25f);
    GetPortAP(9);
    EXPECT_EQ(APPortValue9, 4.25f);
    set(10, 12.6f);
    GetPortAP(10);
    EXPECT_EQ(APSimWord2, 13);
    set(10, 1e6f);
    GetPortAP(10);
    EXPECT_EQ(APSimWord2, 13);
    ASSERT_EQ(hooks.dumps.size(), 1);
    EXPECT_EQ(hooks.dumps[0].reason, QStringLiteral("Get APPort, OffsetNr: "));
    EXPECT_EQ(hooks.dumps[0].code, 10);
    GetPortAP(13);
    ASSERT_EQ(hooks.dumps.size(), 2);
    EXPECT_EQ(hooks.dumps[1].code, 13);
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(SimlinkInstruments, SoundSelectorSendsSevenDatarefs)
{
    AudioPanelState = 144;
    SetSoundSelector();
    const struct {
        const char* name;
        float value;
    } expected[] = {
        {"sim/cockpit2/radios/actuators/audio_selection_com1", 1}, {"sim/cockpit2/radios/actuators/audio_selection_com2", 0},
        {"sim/cockpit2/radios/actuators/audio_selection_nav1", 1}, {"sim/cockpit2/radios/actuators/audio_selection_nav2", 0},
        {"sim/cockpit2/radios/actuators/audio_marker_enabled", 0}, {"sim/cockpit2/radios/actuators/audio_dme_enabled", 0},
        {"sim/cockpit2/radios/actuators/audio_selection_adf1", 0},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(nextDatagram(), *buildDref(QString::fromLatin1(e.name), e.value));
    }
    EXPECT_EQ(AudioPanelStateSent, 144);
}

TEST_F(SimlinkInstruments, AdfFrequency)
{
    ASSERT_TRUE(PutADF(QStringLiteral("12345"), 0));
    EXPECT_EQ(nextDatagram(), *buildDref(QStringLiteral("sim/cockpit/radios/adf1_freq_hz"), 1234.5f));
    ASSERT_TRUE(PutADF(QStringLiteral("03505"), 1));
    EXPECT_EQ(nextDatagram(), *buildDref(QStringLiteral("sim/cockpit/radios/adf1_stdby_freq_hz"), 350.5f));
    EXPECT_FALSE(PutADF(QStringLiteral("12a45"), 0));
    EXPECT_FALSE(PutADF(QStringLiteral("123"), 0));
    SendUSEL(1);
    EXPECT_EQ(nextDatagram(), *buildSelPacket("USEL", 1));
}

TEST_F(SimlinkInstruments, RmiHasNoTargets)
{
    getRMIData();
    for (int16_t t : {RmiTarget1, RmiTarget2, RmiTarget3, RmiTarget4})
        EXPECT_EQ(t, 5000);
}
