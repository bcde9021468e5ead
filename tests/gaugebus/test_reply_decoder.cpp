// Reply blocks of the bus units turned into simulator writes, checked on the simulated
// X-Plane: the decoder is fed well-formed and malformed blocks directly.
#include "config/Tables.h"
#include "gaugebus/ReplyDecoder.h"
#include "gaugebus/RunTables.h"
#include "simlink/ConvertUDP.h"
#include "simlink/SimPorts.h"
#include "simlink/UdpReceiver.h"
#include "simlink/InstrumentValues.h"

#include "ScriptedBoxes.h"
#include "WaitFor.h"
#include "peers/FakeXPlane.h"
#include "gaugebus/ReplyTestKit.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace replykit;

namespace {

class ReplyDecoderSim : public SimFixture {};

// ---- block checks ----------------------------------------------------------------

TEST(ReplyDecoderChecks, FramingOfWhatWasRead)
{
    QByteArray good = replyBlock(7, 106, 0);
    QByteArray badEnd = good;
    badEnd[24] = char(254);
    QByteArray badStart = good;
    badStart[0] = char(1);
    struct Case {
        QByteArray bytes;
        ReplyCheck expected;
    } cases[] = {
        {QByteArray(), ReplyCheck::TooShort},
        {good.left(7), ReplyCheck::TooShort},
        {good.left(8), ReplyCheck::OutOfStep},
        {good.left(24), ReplyCheck::OutOfStep},
        {QByteArray(23, '\0') + char(255), ReplyCheck::OutOfStep},
        {badEnd, ReplyCheck::OutOfStep},
        {badStart, ReplyCheck::OutOfStep},
        {good, ReplyCheck::WellFormed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkReplyBlock(c.bytes), c.expected) << c.bytes.toHex().constData();
}

TEST(ReplyDecoderChecks, MarkerLettersPerType)
{
    EXPECT_TRUE(replyMarkersMatch(replyBlock(1, 106, 0, 'A', 'C')));
    EXPECT_FALSE(replyMarkersMatch(replyBlock(1, 106, 0, 'C', 'A')));
    EXPECT_FALSE(replyMarkersMatch(replyBlock(1, 106, 0, 'a', 'c')));   // exact case
    EXPECT_TRUE(replyMarkersMatch(replyBlock(1, 10, 0)));               // no markers
    QByteArray comNav = replyBlock(1, 120, 0, 'S', 'C');
    EXPECT_TRUE(replyMarkersMatch(comNav));
    comNav[22] = char(32);
    EXPECT_FALSE(replyMarkersMatch(comNav));
}

// ---- conversions --------------------------------------------------------------------

TEST(ReplyDecoderConversions, Frequency)
{
    const struct {
        uint16_t word;
        float freq;
    } cases[] = {{23450, 12345}, {0, 10000}, {99, 10009}, {8000, 10800}, {65535, 16553}};
    for (auto c : cases) EXPECT_EQ(replyFrequency(c.word), c.freq) << c.word;
}

TEST(ReplyDecoderConversions, Course)
{
    const struct {
        uint16_t word;
        float course;
    } cases[] = {
        {1084, 0}, {0, 0},        // 360 becomes 0
        {813, 90}, {542, 180},
        {1, 0},                   // 359.67 rounds to 360, which becomes 0
        {3, 359},                 // 359.00 stays
        {1200, -39},              // -38.52: past the scale, no folding
    };
    for (auto c : cases) EXPECT_EQ(replyCourse(c.word), c.course) << c.word;
}

TEST(ReplyDecoderConversions, HeadingFoldsAboveThreshold)
{
    const uint16_t w = 2151;  // 179.25 degrees
    EXPECT_FLOAT_EQ(replyHeading(w, 179.0), -180.75f);
    EXPECT_FLOAT_EQ(replyHeading(w, 179.5), 179.25f);
    EXPECT_FLOAT_EQ(replyHeading(0, 179.0), 0.0f);
    EXPECT_FLOAT_EQ(replyHeading(1080, 179.0), 90.0f);
}

TEST(ReplyDecoderConversions, TransponderCode)
{
    const struct {
        uint8_t h, l;
        float code;
    } cases[] = {
        {0x77, 0x00, 7700}, {0x12, 0x34, 1234}, {0x00, 0x28, 20},  // 40/16 = 2.5 -> 2
        {0x00, 0x38, 40},                                          // 56/16 = 3.5 -> 4
        {0x77, 0x77, 7777}, {0xFF, 0xFF, 7707},                    // 255/16 -> 16, And 7 -> 0
    };
    for (auto c : cases) EXPECT_EQ(replyTransponderCode(c.h, c.l), c.code) << int(c.h) << "," << int(c.l);
}

// ---- decoding against the simulated X-Plane ------------------------------------------

TEST_F(ReplyDecoderSim, RadioKnobFrequencyReachesXPlaneAsDataDatagram)
{
    const int id = 12;
    T.GaugeRecord[id].GaugeType = 110;
    T.GaugeRecord[id].GaugeModel = 0;  // COMM
    runTables.GaugePortA[id] = openDataPort(51, 96, 1);
    runTables.GaugePortB[id] = NoSimPort;

    QByteArray block = replyBlock(id, 110, 0, 'S', 'A');
    setWord(block, 7, 23450);
    setWord(block, 10, 11800);
    decodeInstalled(block);

    ASSERT_TRUE(xp->waitForDatagrams(1));
    // "DATA", '0', group 96, 0 0 0, then -999 everywhere but value 1 = 12345.0
    QByteArray expected = QByteArray::fromHex("44415441306000000000C079C4" "00E44046");
    for (int k = 2; k < 8; ++k) expected += QByteArray::fromHex("00C079C4");
    EXPECT_EQ(xp->datagrams().at(0).bytes.toHex(), expected.toHex());
    EXPECT_EQ(xp->datagrams().size(), 1);
}

TEST_F(ReplyDecoderSim, RadioStandbyGoesOutWithTheTransferOption)
{
    const int id = 13;
    T.GaugeRecord[id].GaugeModel = 1;
    T.GaugeRecord[id].GaugePlate2 = 1;
    runTables.GaugePortA[id] = openDataPort(51, 97, 0);
    runTables.GaugePortB[id] = openDataPort(52, 97, 1);
    QByteArray block = replyBlock(id, 111, 0, 'S', 'A');
    setWord(block, 7, 8000);
    setWord(block, 10, 13550);
    decodeInstalled(block);
    ASSERT_TRUE(xp->waitForDatagrams(2));
    EXPECT_EQ(dataValue(xp->datagrams().at(0).bytes, 97, 0), 10800.0f);
    EXPECT_EQ(dataValue(xp->datagrams().at(1).bytes, 97, 1), 11355.0f);
}

TEST_F(ReplyDecoderSim, AdfRadioWritesItsFrequencyDatarefs)
{
    const int id = 14;
    T.GaugeRecord[id].GaugeModel = 2;
    T.GaugeRecord[id].GaugePlate2 = 1;
    QByteArray block = replyBlock(id, 121, 0, 'S', 'A');
    setWord(block, 7, 3505);    // 0 3 5 0 5 -> 350.5
    setWord(block, 10, 12345);
    decodeInstalled(block);
    ASSERT_TRUE(xp->waitForDatagrams(2));
    EXPECT_EQ(drefPath(xp->datagrams().at(0).bytes), "sim/cockpit/radios/adf1_freq_hz");
    EXPECT_EQ(drefValue(xp->datagrams().at(0).bytes), 350.5f);
    EXPECT_EQ(drefPath(xp->datagrams().at(1).bytes), "sim/cockpit/radios/adf1_stdby_freq_hz");
    EXPECT_EQ(drefValue(xp->datagrams().at(1).bytes), 1234.5f);
}

TEST_F(ReplyDecoderSim, HeadingIndicatorSendsHeadingAndBugOnChange)
{
    const int id = 20;
    T.GaugeRecord[id].GaugeFunction2 = 55;
    runTables.GaugePortA[id] = openDataPort(55, 17, 2);
    runTables.GaugePortB[id] = openDataPort(56, 118, 0);
    QByteArray block = replyBlock(id, 105, 0);
    setWord(block, 10, 2151);   // 179.25: folded with threshold 179
    setWord(block, 7, 2151);    // bug: threshold 179.5, not folded
    decodeInstalled(block);
    ASSERT_TRUE(xp->waitForDatagrams(2));
    EXPECT_EQ(dataValue(xp->datagrams().at(0).bytes, 17, 2), -180.75f);
    EXPECT_EQ(dataValue(xp->datagrams().at(1).bytes, 118, 0), 179.25f);

    // Same block again: the heading goes out, the unchanged bug does not.
    xp->clear();
    decodeInstalled(block);
    setWord(block, 7, 1080);
    decodeInstalled(block);
    ASSERT_TRUE(xp->waitForDatagrams(3));
    EXPECT_EQ(dataGroup(xp->datagrams().at(0).bytes), 17);
    EXPECT_EQ(dataGroup(xp->datagrams().at(1).bytes), 17);
    EXPECT_EQ(dataValue(xp->datagrams().at(2).bytes, 118, 0), 90.0f);
}

TEST_F(ReplyDecoderSim, VorCourseSentOnlyWhenItChanges)
{
    const int id = 21;
    runTables.GaugePortA[id] = openDataPort(37, 98, 0);
    QByteArray block = replyBlock(id, 106, 0, 'A', 'C');
    setWord(block, 7, 813);
    decodeInstalled(block);
    decodeInstalled(block);                 // unchanged: nothing
    setWord(block, 7, 542);
    decodeInstalled(block);
    ASSERT_TRUE(xp->waitForDatagrams(2));
    EXPECT_EQ(dataValue(xp->datagrams().at(0).bytes, 98, 0), 90.0f);
    EXPECT_EQ(dataValue(xp->datagrams().at(1).bytes, 98, 0), 180.0f);
    EXPECT_EQ(replyState.Vor1ObsLast, 180.0f);

    // VOR 2 (installed at that ID now) keeps its own last course.
    xp->clear();
    T.GaugeRecord[id].GaugeType = 107;
    QByteArray vor2 = replyBlock(id, 107, 0, 'A', 'C');
    setWord(vor2, 7, 542);
    decodeInstalled(vor2);
    ASSERT_TRUE(xp->waitForDatagrams(1));
    EXPECT_EQ(replyState.Vor2ObsLast, 180.0f);
}

TEST_F(ReplyDecoderSim, TransponderCodeModeAndIdent)
{
    const int id = 30;
    runTables.GaugePortA[id] = openDataPort(26, 104, 0);
    runTables.GaugePortB[id] = openDataPort(60, 104, 1);
    runTables.GaugePortC[id] = openDataPort(47, 104, 2);
    runTables.GaugePortD[id] = openDataPort(61, 104, 3);
    QByteArray block = replyBlock(id, 112, 0, 'Y', 'X');
    block[6] = char(0x11);            // code of the first pair, not used with b15 = 2
    block[7] = char(0x11);
    block[9] = char(0x77);            // second pair: 7700
    block[10] = char(0x00);
    block[14] = char(2);
    block[16] = char(3);              // mode 3: standby
    block[12] = char(1);              // ident
    decodeInstalled(block);
    ASSERT_TRUE(xp->waitForDatagrams(4));
    EXPECT_EQ(dataValue(xp->datagrams().at(0).bytes, 104, 0), 7700.0f);
    EXPECT_EQ(dataValue(xp->datagrams().at(1).bytes, 104, 1), 2.0f);
    EXPECT_EQ(dataValue(xp->datagrams().at(2).bytes, 104, 2), 0.0f);
    EXPECT_EQ(dataValue(xp->datagrams().at(3).bytes, 104, 3), 1.0f);

    // Same mode again: port C stays quiet. b15 = 1 takes the first pair.
    xp->clear();
    block[14] = char(1);
    decodeInstalled(block);
    ASSERT_TRUE(xp->waitForDatagrams(3));
    EXPECT_EQ(dataValue(xp->datagrams().at(0).bytes, 104, 0), 1111.0f);
    EXPECT_EQ(dataGroupValueNr(xp->datagrams().at(1).bytes), 1);
    EXPECT_EQ(dataGroupValueNr(xp->datagrams().at(2).bytes), 3);

    // The 737 unit's "on" mode is 3.
    xp->clear();
    T.GaugeRecord[id].GaugeType = 114;
    QByteArray t737 = block;
    t737[2] = char(114);
    t737[16] = char(2);
    decodeInstalled(t737);
    ASSERT_TRUE(xp->waitForDatagrams(4));
    EXPECT_EQ(dataValue(xp->datagrams().at(2).bytes, 104, 2), 3.0f);
}

TEST_F(ReplyDecoderSim, DmeSourceChange)
{
    const int id = 40;
    runTables.GaugePortD[id] = openDataPort(30, 99, 5);
    QByteArray block = replyBlock(id, 113, 0, 'D', 'S');
    block[16] = char(3);                   // no source: nothing
    decodeInstalled(block);
    block[16] = char(4);                   // NAV2
    decodeInstalled(block);
    ASSERT_TRUE(xp->waitForDatagrams(1));
    EXPECT_EQ(dataValue(xp->datagrams().at(0).bytes, 99, 5), 2.0f);
    EXPECT_EQ(runTables.DmeSeqNr, 2);

    // A double DME keeps its source per unit and sends nothing.
    xp->clear();
    T.GaugeRecord[id].GaugePlate1 = 1;
    block[16] = char(2);
    decodeInstalled(block);
    EXPECT_EQ(runTables.GaugeRunValue[id], 1.0f);
    EXPECT_EQ(runTables.DmeSeqNr, 2);
    expectQuietThenSentinel();
}

TEST_F(ReplyDecoderSim, BendixKingDmeFrequencyAndSource)
{
    const int id = 41;
    runTables.GaugePortD[id] = openDataPort(30, 99, 5);
    QByteArray block = replyBlock(id, 123, 0, 'D', 'S');
    block[16] = char(3);
    block[19] = char(0x2B);   // f = 0x2B5C = 11100 -> 1110.0
    block[18] = char(0x5C);
    block[23] = char(0);      // source 1 through the DME dataref
    decodeInstalled(block);
    ASSERT_TRUE(xp->waitForDatagrams(2));
    EXPECT_EQ(drefPath(xp->datagrams().at(0).bytes), "sim/cockpit/radios/dme_freq_hz");
    EXPECT_EQ(drefValue(xp->datagrams().at(0).bytes), 1110.0f);
    EXPECT_EQ(dataValue(xp->datagrams().at(1).bytes, 99, 5), 1.0f);

    // Same frequency through NAV2: only the source goes out, now 2.
    xp->clear();
    block[23] = char(3);
    decodeInstalled(block);
    ASSERT_TRUE(xp->waitForDatagrams(1));
    EXPECT_EQ(dataValue(xp->datagrams().at(0).bytes, 99, 5), 2.0f);
    EXPECT_EQ(runTables.DmeSeqNr, 2);

    // A new frequency through NAV1 goes out as DATA group 115.
    xp->clear();
    block[18] = char(0x5D);
    block[23] = char(2);
    decodeInstalled(block);
    ASSERT_TRUE(xp->waitForDatagrams(2));
    EXPECT_FLOAT_EQ(dataValue(xp->datagrams().at(0).bytes, 115, 1), 1110.1f);

    // A source byte above 3 does nothing.
    xp->clear();
    block[23] = char(4);
    decodeInstalled(block);
    expectQuietThenSentinel();
}

TEST_F(ReplyDecoderSim, AltimeterPressure)
{
    runTables.StdPort[1] = openDataPort(1, 7, 0);
    runTables.SimBaroInHg = 29.92f;
    QByteArray knob = replyBlock(50, 101, 1, 'P', 'P');
    knob[9] = char(1);
    knob[11] = char(128);                  // not turned: nothing
    decodeInstalled(knob);
    knob[11] = char(130);                  // two clicks up
    decodeInstalled(knob);
    ASSERT_TRUE(xp->waitForDatagrams(1));
    EXPECT_FLOAT_EQ(dataValue(xp->datagrams().at(0).bytes, 7, 0), 29.94f);
    EXPECT_FLOAT_EQ(runTables.SimBaroInHg, 29.94f);

    // Model 2 reports millibars.
    xp->clear();
    QByteArray mb = replyBlock(50, 101, 2, 'P', 'P');
    setWord(mb, 7, 1013);
    decodeInstalled(mb);
    ASSERT_TRUE(xp->waitForDatagrams(1));
    EXPECT_FLOAT_EQ(dataValue(xp->datagrams().at(0).bytes, 7, 0), float(1013 / 33.86));

    // Model 1 reports hundredths of an inch, signed.
    xp->clear();
    QByteArray inch = replyBlock(50, 101, 1, 'P', 'P');
    setWord(inch, 7, 2992);
    decodeInstalled(inch);
    ASSERT_TRUE(xp->waitForDatagrams(1));
    EXPECT_FLOAT_EQ(dataValue(xp->datagrams().at(0).bytes, 7, 0), 29.92f);
}

TEST_F(ReplyDecoderSim, AutopilotSequence)
{
    const int id = 60;
    T.GaugeRecord[id].GaugePlate2 = 700;   // default vertical speed
    for (int fn = 90; fn <= 99; ++fn) defineDataFunction(fn, 200 + fn - 90, 0);
    runTables.SimAltitude = 3000.4f;

    auto apBlock = [&](int16_t sel, int16_t vs, int w, int hold) {
        QByteArray b = replyBlock(id, 124, 0, 'V', 'A');
        setWord(b, 7, uint16_t(sel));
        setWord(b, 10, uint16_t(vs));
        b[21] = char(w);
        b[23] = char(hold);
        return b;
    };

    // Not holding: only the selected altitude goes out.
    decodeInstalled(apBlock(5000, -300, 0, 0));
    ASSERT_TRUE(xp->waitForDatagrams(1));
    EXPECT_EQ(sentGroups(), (QList<int>{208}));
    EXPECT_EQ(dataValue(xp->datagrams().at(0).bytes, 208, 0), 5000.0f);
    EXPECT_EQ(replyState.APReplyValue, -300);
    EXPECT_EQ(replyState.APHold, 0);

    // Engaging in vertical-speed mode: engaged flag, then the vertical-speed reset.
    xp->clear();
    decodeInstalled(apBlock(5000, 500, 0x01, 1));
    ASSERT_TRUE(xp->waitForDatagrams(4));
    EXPECT_EQ(sentGroups(), (QList<int>{208, 200, 207, 209}));
    EXPECT_EQ(sentValues(), (QList<float>{5000, 2, 4, 0}));
    EXPECT_EQ(replyState.APCmd4Pending, 1);
    EXPECT_EQ(replyState.APCmd4Value, 0);
    EXPECT_EQ(replyState.APAltModeValue, 4);

    // Engaged, no change: the lamps (HDG lamp on sends 94 and a further 1 to 93).
    xp->clear();
    decodeInstalled(apBlock(5000, 0, 0x01 | 0x10, 1));
    ASSERT_TRUE(xp->waitForDatagrams(8));
    EXPECT_EQ(sentGroups(), (QList<int>{208, 200, 201, 202, 203, 204, 203, 205}));
    EXPECT_EQ(sentValues(), (QList<float>{5000, 2, 0, 0, 0, 1, 1, 0}));

    // Altitude mode armed (bit 7) far below the target: climb at the default rate.
    xp->clear();
    replyState.APCmd4Pending = 0;
    decodeInstalled(apBlock(5000, 0, 0x81, 1));
    ASSERT_TRUE(xp->waitForDatagrams(9));
    EXPECT_EQ(sentGroups(), (QList<int>{208, 200, 207, 209, 201, 202, 203, 204, 205}));
    EXPECT_EQ(sentValues().mid(0, 4), (QList<float>{5000, 2, 4, 700}));
    EXPECT_EQ(replyState.APCmd4Pending, 1);
    EXPECT_EQ(replyState.APCmd4Value, 700);

    // Within 200 ft: altitude hold (mode 6), then checked on every block.
    xp->clear();
    runTables.SimAltitude = 4850.0f;
    decodeInstalled(apBlock(5000, 0, 0x01, 1));   // bit 7 cleared: vertical-speed reset
    ASSERT_TRUE(xp->waitForDatagrams(9));
    EXPECT_EQ(sentGroups().mid(0, 4), (QList<int>{208, 200, 207, 209}));
    xp->clear();
    decodeInstalled(apBlock(5000, 0, 0x81, 1));   // bit 7 again: within 200 ft
    ASSERT_TRUE(xp->waitForDatagrams(8));
    EXPECT_EQ(sentGroups().mid(0, 3), (QList<int>{208, 200, 207}));
    EXPECT_EQ(sentValues().at(2), 6.0f);
    EXPECT_EQ(replyState.APAltModeValue, 6);
    xp->clear();
    decodeInstalled(apBlock(5000, 0, 0x81, 1));   // mode 6 keeps checking
    ASSERT_TRUE(xp->waitForDatagrams(8));
    EXPECT_EQ(sentGroups().mid(0, 3), (QList<int>{208, 200, 207}));

    // Disengaging: flag 1 goes out and the lamps follow.
    xp->clear();
    decodeInstalled(apBlock(5000, 0, 0x00, 1));
    ASSERT_TRUE(xp->waitForDatagrams(7));
    EXPECT_EQ(sentGroups(), (QList<int>{208, 200, 201, 202, 203, 204, 205}));
    EXPECT_EQ(sentValues().at(1), 1.0f);
    EXPECT_EQ(replyState.APUnitWord, 0);
}

TEST_F(ReplyDecoderSim, AudioPanelSendsSelectorsOnChange)
{
    QByteArray block = replyBlock(70, 125, 0);
    block[6] = char(0x20);   // a bit 5: COM1 (128)
    block[7] = char(0x01);   // e bit 0: NAV1 (16)
    decodeInstalled(block);
    ASSERT_TRUE(xp->waitForDatagrams(7));
    EXPECT_EQ(drefPath(xp->datagrams().at(0).bytes), "sim/cockpit2/radios/actuators/audio_selection_com1");
    EXPECT_EQ(drefValue(xp->datagrams().at(0).bytes), 1.0f);
    EXPECT_EQ(drefPath(xp->datagrams().at(2).bytes), "sim/cockpit2/radios/actuators/audio_selection_nav1");
    EXPECT_EQ(drefValue(xp->datagrams().at(2).bytes), 1.0f);
    EXPECT_EQ(drefValue(xp->datagrams().at(1).bytes), 0.0f);
    xp->clear();
    decodeInstalled(block);   // unchanged
    expectQuietThenSentinel();
}

TEST_F(ReplyDecoderSim, MalformedBlocksChangeNothing)
{
    const int id = 12;
    T.GaugeRecord[id].GaugeModel = 0;
    runTables.GaugePortA[id] = openDataPort(51, 96, 1);
    QByteArray good = replyBlock(id, 110, 0, 'S', 'A');
    setWord(good, 7, 23450);

    QByteArray wrongEnd = good;
    wrongEnd[24] = char(254);
    QByteArray wrongMarkers = good;
    wrongMarkers[5] = 'X';
    QByteArray unknownType = good;
    unknownType[2] = char(77);
    for (const QByteArray& bad : {wrongEnd, good.left(24), good.left(5), wrongMarkers, unknownType, QByteArray()})
        decodeInstalled(bad);
    expectQuietThenSentinel();
    EXPECT_EQ(runTables.GaugePortA[id], 0);   // the port number of the first port opened
}

TEST_F(ReplyDecoderSim, PortsThatAreNotOpenTakeNothing)
{
    const int id = 12;
    runTables.GaugePortA[id] = NoSimPort;
    runTables.GaugePortB[id] = 4000;          // no such port
    T.GaugeRecord[id].GaugePlate2 = 1;
    QByteArray block = replyBlock(id, 110, 0, 'S', 'A');
    decodeInstalled(block);
    expectQuietThenSentinel();
}

TEST_F(ReplyDecoderSim, BusIoModuleReportLandsInItsModuleTables)
{
    runTables.UnitCount = 2;
    runTables.Module.resize(3);
    runTables.Module[0].UnitID = 8;
    runTables.Module[1].UnitID = 9;
    for (auto& m : runTables.Module) m.NewSwitches = QByteArray(6, '\0');

    QByteArray block = replyBlock(9, 10, 0);
    const char sw[] = {char(0x80), 0, 0, 0, 0, char(0x01)};
    for (int k = 0; k < 6; ++k) block[5 + k] = sw[k];
    block[12] = char(0xAB);   // channels 0 and 1 high parts
    block[16] = char(0x10);   // channel 0 low byte
    block[17] = char(0x20);   // channel 1 low byte
    block[23] = char(0xFF);   // channel 7 low byte
    decodeInstalled(block);
    EXPECT_EQ(runTables.Module[1].NewSwitches, QByteArray(sw, 6));
    EXPECT_EQ(runTables.Module[1].Analogue[0], 0xA00 + 0x10);
    EXPECT_EQ(runTables.Module[1].Analogue[1], 0xB00 + 0x20);
    EXPECT_EQ(runTables.Module[1].Analogue[7], 0xFF);
    EXPECT_EQ(runTables.Module[0].NewSwitches, QByteArray(6, '\0'));

    // A report from an ID no module has changes nothing.
    QByteArray other = block;
    other[1] = char(7);
    other[5] = char(0xFF);
    decodeInstalled(other);
    EXPECT_EQ(runTables.Module[0].NewSwitches, QByteArray(6, '\0'));
    EXPECT_EQ(runTables.Module[1].NewSwitches, QByteArray(sw, 6));

    // A module count the tables do not hold is not followed.
    runTables.UnitCount = 40;
    decodeInstalled(block);
}

TEST_F(ReplyDecoderSim, TrimWheelKeepsStatusAndPosition)
{
    const int id = 80;
    QByteArray block = replyBlock(id, 140, 0, 'T', 'P');
    block[12] = char(5);
    setWord(block, 7, 1000);
    decodeInstalled(block);
    EXPECT_EQ(runTables.GaugePortC[id], 5);
    EXPECT_EQ(runTables.GaugePortB[id], 1000);
    setWord(block, 7, 1002);     // within 2: kept
    decodeInstalled(block);
    EXPECT_EQ(runTables.GaugePortB[id], 1000);
    setWord(block, 7, 997);
    decodeInstalled(block);
    EXPECT_EQ(runTables.GaugePortB[id], 997);
    expectQuietThenSentinel();
}

TEST_F(ReplyDecoderSim, TrimWheelTakesItsFirstPositionWhateverItIs)
{
    // The run tables start the position at "none" (-1); a wheel at its end stop reports 0.
    for (int first : {0, 1}) {
        const int id = 81;
        runTables.GaugePortB[id] = NoSimPort;
        QByteArray block = replyBlock(id, 140, 0, 'T', 'P');
        setWord(block, 7, first);
        decodeInstalled(block);
        EXPECT_EQ(runTables.GaugePortB[id], first) << first;
    }
}

TEST_F(ReplyDecoderSim, AirlinerClockReportsDateAndTime)
{
    QByteArray block = replyBlock(90, 104, 0);
    const char t[] = {24, 6, 15, 0, 13, 45, 30};
    for (int k = 0; k < 7; ++k) block[6 + k] = t[k];
    decodeInstalled(block);
    EXPECT_EQ(ClockYear, 24);   // kept in two digits, like the PC date
    EXPECT_EQ(ClockMonth, 6);
    EXPECT_EQ(ClockDay, 15);
    EXPECT_EQ(ClockHour, 13);
    EXPECT_EQ(replyState.ClockMinute, 45);
    EXPECT_EQ(replyState.ClockSecond, 30);
}

} // namespace

TEST_F(ReplyDecoderSim, ABlockOfAnotherTypeThanInstalledAtItsIdChangesNothing)
{
    // A radio at 12 with its frequency port, a trim wheel at 80.
    T.GaugeRecord[12].GaugeType = 110;
    const int radioPort = openDataPort(51, 96, 1);
    runTables.GaugePortA[12] = radioPort;
    T.GaugeRecord[80].GaugeType = 140;

    struct Case {
        const char* what;
        QByteArray block;
    };
    QByteArray wheelAtRadio = replyBlock(12, 140, 0, 'T', 'P');
    wheelAtRadio[12] = char(5);
    setWord(wheelAtRadio, 7, 3);
    QByteArray radioAtWheel = replyBlock(80, 110, 0, 'S', 'A');
    setWord(radioAtWheel, 7, 23450);
    QByteArray radioAtFreeId = replyBlock(99, 110, 0, 'S', 'A');
    setWord(radioAtFreeId, 7, 23450);
    const Case cases[] = {
        {"a trim-wheel block carrying the radio's ID", wheelAtRadio},
        {"a radio block carrying the wheel's ID", radioAtWheel},
        {"a radio block from an ID with nothing installed", radioAtFreeId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 3; ++i) decodeReplyBlock(c.block);
        EXPECT_EQ(runTables.GaugePortA[12], radioPort);
        EXPECT_EQ(runTables.GaugePortB[12], NoSimPort);
        EXPECT_EQ(runTables.GaugePortC[12], NoSimPort);
        EXPECT_EQ(runTables.GaugePortB[80], NoSimPort);
        EXPECT_EQ(runTables.GaugePortC[80], NoSimPort);
    }
    expectQuietThenSentinel();

    // The radio's own block still reaches its own port.
    xp->clear();
    QByteArray own = replyBlock(12, 110, 0, 'S', 'A');
    setWord(own, 7, 23450);
    decodeReplyBlock(own);
    ASSERT_TRUE(xp->waitForDatagrams(1));
    EXPECT_EQ(dataValue(xp->datagrams().at(0).bytes, 96, 1), 12345.0f);
}
