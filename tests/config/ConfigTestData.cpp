#include "ConfigTestData.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>

namespace {

const std::array<float, 12> kSingles = {
    0.1f, 123456.7f, 1000000.0f, -0.0f, std::numeric_limits<float>::denorm_min(),
    std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
    std::numeric_limits<float>::min(), 16777216.0f, -3.14159274f, 1e-7f, 0.3f,
};

const std::array<double, 10> kDoubles = {
    0.1, 1.0 / 3.0, 1e300, -std::numeric_limits<double>::min(),
    std::numeric_limits<double>::denorm_min(), 123456.7, 9007199254740993.0, -0.0,
    std::numeric_limits<double>::max(), 2.5e-5,
};

const std::array<int16_t, 6> kWords = {-32768, 32767, 0, -1, 12345, 1};
const std::array<uint8_t, 4> kBytes = {0, 255, 1, 128};

QString awkwardText(int i)
{
    switch (i % 6) {
    case 0: return QStringLiteral("a,b,,c");
    case 1: return QStringLiteral("#1:sim/a\r\n#2:sim/b[3]\r\n");
    case 2: return QString(QChar(0xFF)) + QStringLiteral(" \xE9t\xE9 ") + QChar(0x01);
    case 3: return QString();
    case 4: return QStringLiteral("  spaced  ");
    default: return QStringLiteral("it's 'quoted', 100%");
    }
}

float S(int i) { return kSingles[size_t(i) % kSingles.size()]; }
double D(int i) { return kDoubles[size_t(i) % kDoubles.size()]; }
int16_t W(int i) { return kWords[size_t(i) % kWords.size()]; }
uint8_t B(int i) { return kBytes[size_t(i) % kBytes.size()]; }

void fillYoke(YokeSettings& y, int seed)
{
    int k = seed;
    y.StandbyTimer = W(k++);
    y.StandbyThreshold = B(k++);
    for (int16_t* w : {&y.ForceThresholdAil, &y.ForceThresholdElev, &y.DeadbandAil, &y.DeadbandElev,
                       &y.SensCentreAil, &y.SensCentreElev, &y.CentreCorrAil, &y.CentreCorrElev,
                       &y.MaxForceCentreAil, &y.MaxForceCentreElev, &y.WheelsShockFreq,
                       &y.WheelsShockForce, &y.TurbulenceAil, &y.TurbulenceElev, &y.FFBEffectAil,
                       &y.FFBEffectElev, &y.MaxForceFFBAil, &y.MaxForceFFBElev, &y.ElevatorCorrection,
                       &y.SensFollowAPAil, &y.SensFollowAPElev, &y.MaxForceFollowAPAil,
                       &y.MaxForceFollowAPElev, &y.SwingAPAil, &y.SwingAPElev, &y.APOverruleForce,
                       &y.APOverruleTime, &y.EnableAPOverrule, &y.SensServoAil, &y.SensServoElev,
                       &y.MaxForceServoAil, &y.MaxForceServoElev})
    {
        *w = int16_t(W(k) + (k % 7));
        ++k;
    }
    y.StickShakerOverspeed = B(k++);
    y.StickShakerStall = B(k++);
    y.AutoSwitchFFBAP = B(k++);
    y.SlaveFollowsMaster = B(k++);
    for (int i = 0; i <= 20; ++i) {
        y.SwitchFunction[i] = uint8_t(i * 13 + seed);
        y.SwitchCommand[i] = awkwardText(i + seed) + QString::number(i);
    }
    y.EnableSwitches = 1;
    for (int i = 0; i <= 3; ++i)
        y.CalibrationSaved[i] = W(k++);
    for (int i = 0; i <= 11; ++i) {
        y.PedalValue[i] = S(k++);
        y.PedalConfig[i] = B(k++);
    }
}

}  // namespace

QString goodHeader(const QString& version)
{
    return QStringLiteral("Program Name: ") + ProgramTitleText + QStringLiteral(" , Version: ") + version +
           QStringLiteral("      ,Connected Simulator: X-Plane ,Version: 12.1 ,Date/Time saved: 14-12-2026 05:00:00\r\n");
}

void fillAwkwardTables(int iomCount, int plateCount)
{
    T.ConfigHeader = goodHeader();
    T.ComPortEC = -32768;
    T.ComPortBus = 32767;
    T.XferInterval = 40;
    T.NoUsel = -1;
    T.LightsMask = 63;
    T.LightsMode = 2;
    T.RemoteHostText = QStringLiteral("192.168.0.10");
    T.SpareString1 = awkwardText(1);
    T.RemotePortText = QStringLiteral("49000");
    T.LocalPortText = awkwardText(0);
    T.SpareString2 = awkwardText(2);
    T.SpareString3 = awkwardText(4);
    T.ByteOrderReverse = 1;
    T.ComPortIOM1 = 3;
    T.ComPortIOM2 = 4;
    T.ComPortYoke1 = 5;
    T.ComPortYoke2 = 16;

    T.rebuildIomTable(int16_t(iomCount));
    for (int r = 0; r < iomCount; ++r) {
        IomRow& row = T.IomTable[r];
        row.IomOwner = W(r);
        row.IomKind = W(r + 1);
        row.IomIndex = W(r + 2);
        row.IomClass = W(r + 3);
        row.IomFunction = W(r + 4);
        row.IomSeqNr = B(r);
        row.IomOnValue = S(r);
        row.IomOffValue = S(r + 1);
        row.IomSwitchType = W(r + 5);
        row.IomIncDecFlags = int16_t(r);
        row.IomLastValue = S(r + 2);
        row.IomKeyOn = int16_t(0x8000 | r);
        row.IomKeyOff = W(r + 1);
    }

    for (int n = 0; n <= FunctionStoredLast; ++n) {
        FunctionEntry& f = T.FunctionTable[n];
        f.FunctionShortName = awkwardText(n) + QString::number(n);
        f.FunctionFullName = awkwardText(n + 1);
        f.FunctionNumber = int16_t(n);
        f.FunctionKind = B(n);
        f.FunctionClass = B(n + 1);
        f.FunctionXPIndex1 = W(n);
        f.FunctionXPIndex2 = W(n + 1);
        f.FunctionXPIndex3 = W(n + 2);
        f.FunctionXPIndex4 = W(n + 3);
        f.FunctionPreAdd = S(n);
        f.FunctionDataType = B(n + 2);
        f.FunctionReserved = B(n + 3);
        f.FunctionMultiplier = S(n + 1);
        f.FunctionDivisor = S(n + 2);
        f.FunctionMinimum = S(n + 3);
        f.FunctionMaximum = S(n + 4);
        f.FunctionMacroNr = W(n + 4);
        f.FunctionXPValue1 = B(n);
        f.FunctionXPValue2 = B(n + 1);
        f.FunctionXPValue3 = B(n + 2);
        f.FunctionXPValue4 = B(n + 3);
    }
    for (int i = 0; i <= GaugeTypeStoredLast; ++i) {
        T.GaugeTypeTable[i].GaugeTypeNumber = W(i);
        T.GaugeTypeTable[i].GaugeTypeName = awkwardText(i);
    }
    for (int id = 0; id <= GaugeStoredLast; ++id) {
        GaugeEntry& g = T.GaugeRecord[id];
        g.GaugeType = uint8_t(id);
        g.GaugeModel = B(id);
        g.GaugeVersion = B(id + 1);
        g.GaugeClass1 = B(id + 2);
        g.GaugeFunction1 = W(id);
        g.GaugeSeqNr1 = B(id + 3);
        g.GaugeClass2 = uint8_t(255 - id);
        g.GaugeFunction2 = W(id + 1);
        g.GaugeSeqNr2 = B(id);
        g.GaugePlate1 = W(id + 2);
        g.GaugePlate2 = W(id + 3);
    }
    for (int i = 0; i <= ECLast; ++i) {
        T.ECSettings[i] = W(i);
        T.ECNeedleFunction[i] = W(i + 1);
        T.ECNeedlePlate[i] = W(i + 2);
    }

    T.rebuildPlateTable(int16_t(plateCount));
    for (int p = 0; p < plateCount; ++p) {
        PlateEntry& pl = T.PlateTable[p];
        pl.PlateName = awkwardText(p) + QStringLiteral("plate");
        for (int s = 0; s <= 24; ++s) {
            pl.PlateValue[s] = D(s + p);
            pl.PlateStep[s] = W(s + p);
        }
    }

    T.FFBAutoSwitchForce = -32768;
    T.FFBOverruleTime = 32767;
    T.FFBAutoSwitch = 255;
    T.FFBMasterAtStartup = 1;
    T.FFBModeMasterToSlaveY1 = 2;
    T.FFBModeSlaveToMasterY1 = 3;
    T.FFBModeMasterToSlaveY2 = 4;
    T.FFBModeSlaveToMasterY2 = 128;
    for (int j = 0; j <= 12; ++j) {
        for (int c = 1; c <= 2; ++c) {
            T.ForceProfileAilerons[c][j] = S(j + c);
            T.ForceProfileElevator[c][j] = S(j + c + 5);
        }
    }
    fillYoke(T.Yoke1, 1);
    T.Yoke1.Spare = 254;
    T.Yoke1.TrimSwitchSpeed = 0.7f;
    T.Yoke1.CheckForceLimit = 1;
    T.Yoke1.CheckCombineRudderPedalsbyYokeAirborne = 1;
    fillYoke(T.Yoke2, 2);
    T.Yoke2.SwitchFunction[0] = 255;
    T.Yoke2.TrimSwitchSpeed = -32768;
    T.Yoke2.CheckRudderPedalsExternal = 1;
    T.Yoke2.CheckCombineRudderPedalsbyYokeOnGround = 1;
}

namespace {

template <typename F>
bool sameBits(F a, F b)
{
    return std::memcmp(&a, &b, sizeof(F)) == 0;
}

#define EQ(field) EXPECT_EQ(e.field, a.field) << where << " " #field
#define EQF(field) EXPECT_TRUE(sameBits(e.field, a.field)) << where << " " #field << ": " << e.field << " vs " << a.field

void compareYoke(const YokeSettings& e, const YokeSettings& a, const std::string& where, int lastSwitch)
{
    EQ(StandbyTimer); EQ(StandbyThreshold); EQ(ForceThresholdAil); EQ(ForceThresholdElev);
    EQ(DeadbandAil); EQ(DeadbandElev); EQ(SensCentreAil); EQ(SensCentreElev); EQ(CentreCorrAil);
    EQ(CentreCorrElev); EQ(MaxForceCentreAil); EQ(MaxForceCentreElev); EQ(WheelsShockFreq);
    EQ(WheelsShockForce); EQ(TurbulenceAil); EQ(TurbulenceElev); EQ(FFBEffectAil); EQ(FFBEffectElev);
    EQ(MaxForceFFBAil); EQ(MaxForceFFBElev); EQ(ElevatorCorrection); EQ(StickShakerOverspeed);
    EQ(StickShakerStall); EQ(AutoSwitchFFBAP); EQ(SensFollowAPAil); EQ(SensFollowAPElev);
    EQ(MaxForceFollowAPAil); EQ(MaxForceFollowAPElev); EQ(SwingAPAil); EQ(SwingAPElev);
    EQ(APOverruleForce); EQ(APOverruleTime); EQ(EnableAPOverrule); EQ(SensServoAil); EQ(SensServoElev);
    EQ(MaxForceServoAil); EQ(MaxForceServoElev); EQ(SlaveFollowsMaster); EQ(EnableSwitches);
    EQ(CheckForceLimit); EQ(CheckRudderPedalsExternal); EQ(CheckCombineRudderPedalsbyYokeOnGround);
    EQ(CheckCombineRudderPedalsbyYokeAirborne);
    for (int i = 0; i <= lastSwitch; ++i) {
        EQ(SwitchFunction[i]);
        EQ(SwitchCommand[i]);
    }
    for (int i = 0; i <= 3; ++i)
        EQ(CalibrationSaved[i]);
    for (int i = 0; i <= 11; ++i) {
        EQF(PedalValue[i]);
        EQ(PedalConfig[i]);
    }
}

}  // namespace

void expectStoredTablesEqual(const StoredTables& e, const StoredTables& a)
{
    std::string where = "General";
    EQ(ConfigHeader); EQ(ComPortEC); EQ(ComPortBus); EQ(XferInterval); EQ(NoUsel); EQ(LightsMask);
    EQ(LightsMode); EQ(RemoteHostText); EQ(SpareString1); EQ(RemotePortText); EQ(LocalPortText);
    EQ(SpareString2); EQ(SpareString3); EQ(ByteOrderReverse); EQ(ComPortIOM1); EQ(ComPortIOM2);
    EQ(ComPortYoke1); EQ(ComPortYoke2);

    where = "IOM";
    EQ(IomCount);
    ASSERT_EQ(a.IomTable.size(), size_t(a.IomCount < 0 ? 0 : a.IomCount) + 1);
    for (int r = 0; r < e.IomCount && r < a.IomCount; ++r) {
        where = "IOM row " + std::to_string(r);
        EQ(IomTable[r].IomOwner); EQ(IomTable[r].IomKind); EQ(IomTable[r].IomIndex);
        EQ(IomTable[r].IomClass); EQ(IomTable[r].IomFunction); EQ(IomTable[r].IomSeqNr);
        EQF(IomTable[r].IomOnValue); EQF(IomTable[r].IomOffValue); EQ(IomTable[r].IomSwitchType);
        EQ(IomTable[r].IomIncDecFlags); EQF(IomTable[r].IomLastValue); EQ(IomTable[r].IomKeyOn);
        EQ(IomTable[r].IomKeyOff);
    }
    for (int n = 0; n <= FunctionStoredLast; ++n) {
        where = "function " + std::to_string(n);
        const FunctionEntry& ef = e.FunctionTable[n];
        const FunctionEntry& af = a.FunctionTable[n];
        {
            const FunctionEntry& e = ef;
            const FunctionEntry& a = af;
            EQ(FunctionShortName); EQ(FunctionFullName); EQ(FunctionNumber); EQ(FunctionKind);
            EQ(FunctionClass); EQ(FunctionXPIndex1); EQ(FunctionXPIndex2); EQ(FunctionXPIndex3);
            EQ(FunctionXPIndex4); EQF(FunctionPreAdd); EQ(FunctionDataType); EQ(FunctionReserved);
            EQF(FunctionMultiplier); EQF(FunctionDivisor); EQF(FunctionMinimum); EQF(FunctionMaximum);
            EQ(FunctionMacroNr); EQ(FunctionXPValue1); EQ(FunctionXPValue2); EQ(FunctionXPValue3);
            EQ(FunctionXPValue4);
        }
    }
    for (int i = 0; i <= GaugeTypeStoredLast; ++i) {
        where = "gauge type " + std::to_string(i);
        EQ(GaugeTypeTable[i].GaugeTypeNumber);
        EQ(GaugeTypeTable[i].GaugeTypeName);
    }
    for (int id = 0; id <= GaugeStoredLast; ++id) {
        where = "gauge " + std::to_string(id);
        const GaugeEntry& eg = e.GaugeRecord[id];
        const GaugeEntry& ag = a.GaugeRecord[id];
        const GaugeEntry& e = eg;
        const GaugeEntry& a = ag;
        EQ(GaugeType); EQ(GaugeModel); EQ(GaugeVersion); EQ(GaugeClass1); EQ(GaugeFunction1);
        EQ(GaugeSeqNr1); EQ(GaugeClass2); EQ(GaugeFunction2); EQ(GaugeSeqNr2); EQ(GaugePlate1);
        EQ(GaugePlate2);
    }
    where = "EC";
    EQ(ECSettings); EQ(ECNeedleFunction); EQ(ECNeedlePlate);

    where = "Plates";
    EQ(PlateCount);
    ASSERT_EQ(a.PlateTable.size(), size_t(a.PlateCount < 0 ? 0 : a.PlateCount) + 1);
    for (int p = 0; p < e.PlateCount && p < a.PlateCount; ++p) {
        where = "plate " + std::to_string(p);
        EQ(PlateTable[p].PlateName);
        for (int s = 0; s <= 24; ++s) {
            EQF(PlateTable[p].PlateValue[s]);
            EQ(PlateTable[p].PlateStep[s]);
        }
    }

    where = "FFB";
    EQ(FFBAutoSwitchForce); EQ(FFBOverruleTime); EQ(FFBAutoSwitch); EQ(FFBMasterAtStartup);
    EQ(FFBModeMasterToSlaveY1); EQ(FFBModeSlaveToMasterY1); EQ(FFBModeMasterToSlaveY2);
    EQ(FFBModeSlaveToMasterY2);
    for (int c = 1; c <= 2; ++c)
        for (int j = 0; j <= 12; ++j) {
            EQF(ForceProfileAilerons[c][j]);
            EQF(ForceProfileElevator[c][j]);
        }

    compareYoke(e.Yoke1, a.Yoke1, "Yoke1", 15);
    {
        const Yoke1Settings& e1 = e.Yoke1;
        const Yoke1Settings& a1 = a.Yoke1;
        EXPECT_EQ(e1.Spare, a1.Spare);
        EXPECT_TRUE(sameBits(e1.TrimSwitchSpeed, a1.TrimSwitchSpeed));
    }
    compareYoke(e.Yoke2, a.Yoke2, "Yoke2", 18);
    EXPECT_EQ(e.Yoke2.TrimSwitchSpeed, a.Yoke2.TrimSwitchSpeed);
}
