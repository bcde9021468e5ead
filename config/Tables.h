#pragma once
// The program-wide configuration tables: one instance, `T`, read and written in place by
// every module and window.
//
//   #include "config/Tables.h"
//   T.ComPortBus                        general settings are plain members
//   T.FunctionTable[n].FunctionShortName functions 0..301 (301 = import scratch, never saved)
//   T.GaugeRecord[id].GaugeType         bus IDs 0..256 (256 = import scratch)
//   T.GaugeTypeTable[i].GaugeTypeName   entries 0..128 (128 = import scratch)
//   T.PlateTable[p].PlateValue[s]       plates 0..PlateCount (the last one is a spare), slots 0..25
//   T.IomTable[r].IomOwner              rows 0..IomCount (row IomCount is a spare)
//   T.ECSettings[i]                     0..10
//   T.FFBAutoSwitch, T.ForceProfileAilerons[col][row]
//   T.Yoke1.StandbyTimer                (Yoke1StandbyTimer), T.Yoke2.SwitchFunction[i] ...
//   T.LoadFailed, T.CurrentConfigFile, T.CurrentGaugeID ...
//
// The plate and I/O point tables are vectors that always hold count + 1 entries; grow them
// with rebuildIomTable / rebuildPlateTable (zeroed) or by appending a row and raising the count.
// resetTables() brings back the all-zero start state (tests call it).

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// Shown in the start window and written into / compared with the configuration header.
inline const QString ProgramTitleText = QStringLiteral("Control Program for X-Plane Simulator      ");
inline const QString ProgramVersionText = QStringLiteral("10.0.1");

// Eighteen scalars, in file order.
struct GeneralSettings {
    QString ConfigHeader;
    int16_t ComPortEC = 0;
    int16_t ComPortBus = 0;
    int16_t XferInterval = 0;
    int16_t NoUsel = 0;
    int16_t LightsMask = 0;
    int16_t LightsMode = 0;
    QString RemoteHostText;
    QString SpareString1;
    QString RemotePortText;
    QString LocalPortText;
    QString SpareString2;
    QString SpareString3;
    int16_t ByteOrderReverse = 0;
    int16_t ComPortIOM1 = 0;
    int16_t ComPortIOM2 = 0;
    int16_t ComPortYoke1 = 0;
    int16_t ComPortYoke2 = 0;
};

struct FunctionEntry {
    QString FunctionShortName;  // empty = free entry, whatever the other fields hold
    QString FunctionFullName;
    int16_t FunctionNumber = 0;
    uint8_t FunctionKind = 0;   // signal type 0..7
    uint8_t FunctionClass = 0;  // category 0..11
    int16_t FunctionXPIndex1 = 0;
    int16_t FunctionXPIndex2 = 0;
    int16_t FunctionXPIndex3 = 0;
    int16_t FunctionXPIndex4 = 0;
    float FunctionPreAdd = 0;
    uint8_t FunctionDataType = 0;  // datatype 0..8
    uint8_t FunctionReserved = 0;
    float FunctionMultiplier = 0;
    float FunctionDivisor = 0;
    float FunctionMinimum = 0;
    float FunctionMaximum = 0;
    int16_t FunctionMacroNr = 0;
    uint8_t FunctionXPValue1 = 0;
    uint8_t FunctionXPValue2 = 0;
    uint8_t FunctionXPValue3 = 0;
    uint8_t FunctionXPValue4 = 0;
};

struct GaugeEntry {
    uint8_t GaugeType = 0;  // 0 = free bus ID
    uint8_t GaugeModel = 0;
    uint8_t GaugeVersion = 0;
    uint8_t GaugeClass1 = 0;
    int16_t GaugeFunction1 = 0;
    uint8_t GaugeSeqNr1 = 0;
    uint8_t GaugeClass2 = 0;
    int16_t GaugeFunction2 = 0;
    uint8_t GaugeSeqNr2 = 0;
    int16_t GaugePlate1 = 0;
    int16_t GaugePlate2 = 0;
    // Run time only, never stored: 0 not yet asked, 1 asked, 2 answered.
    uint8_t GaugeStatus = 0;
};

struct GaugeTypeEntry {
    int16_t GaugeTypeNumber = 0;
    QString GaugeTypeName;
};

constexpr int PlateSlots = 26;  // slots 0..25; 25 is never stored

struct PlateEntry {
    QString PlateName;
    std::array<double, PlateSlots> PlateValue{};
    std::array<int16_t, PlateSlots> PlateStep{};
};

struct IomRow {
    int16_t IomOwner = 0;  // 0 = deleted row
    int16_t IomKind = 0;
    int16_t IomIndex = 0;
    int16_t IomClass = 0;
    int16_t IomFunction = 0;
    uint8_t IomSeqNr = 0;
    float IomOnValue = 0;
    float IomOffValue = 0;
    int16_t IomSwitchType = 0;
    int16_t IomIncDecFlags = 0;
    float IomLastValue = 0;
    int16_t IomKeyOn = 0;
    int16_t IomKeyOff = 0;
    int16_t IomPort = 0;  // run time only, never stored
};

struct FFBSettings {
    int16_t FFBAutoSwitchForce = 0;
    int16_t FFBOverruleTime = 0;
    uint8_t FFBAutoSwitch = 0;
    uint8_t FFBMasterAtStartup = 0;
    uint8_t FFBModeMasterToSlaveY1 = 0;
    uint8_t FFBModeSlaveToMasterY1 = 0;
    uint8_t FFBModeMasterToSlaveY2 = 0;
    uint8_t FFBModeSlaveToMasterY2 = 0;
    // [column 0..2][row 0..12]; columns 1 and 2 are stored.
    std::array<std::array<float, 13>, 3> ForceProfileAilerons{};
    std::array<std::array<float, 13>, 3> ForceProfileElevator{};
};

// Fields common to both yokes; T.Yoke1.X is Yoke1X, T.Yoke2.X is Yoke2X.
struct YokeSettings {
    int16_t StandbyTimer = 0;
    uint8_t StandbyThreshold = 0;
    int16_t ForceThresholdAil = 0;
    int16_t ForceThresholdElev = 0;
    int16_t DeadbandAil = 0;
    int16_t DeadbandElev = 0;
    int16_t SensCentreAil = 0;
    int16_t SensCentreElev = 0;
    int16_t CentreCorrAil = 0;
    int16_t CentreCorrElev = 0;
    int16_t MaxForceCentreAil = 0;
    int16_t MaxForceCentreElev = 0;
    int16_t WheelsShockFreq = 0;
    int16_t WheelsShockForce = 0;
    int16_t TurbulenceAil = 0;
    int16_t TurbulenceElev = 0;
    int16_t FFBEffectAil = 0;
    int16_t FFBEffectElev = 0;
    int16_t MaxForceFFBAil = 0;
    int16_t MaxForceFFBElev = 0;
    int16_t ElevatorCorrection = 0;
    uint8_t StickShakerOverspeed = 0;
    uint8_t StickShakerStall = 0;
    uint8_t AutoSwitchFFBAP = 0;
    int16_t SensFollowAPAil = 0;
    int16_t SensFollowAPElev = 0;
    int16_t MaxForceFollowAPAil = 0;
    int16_t MaxForceFollowAPElev = 0;
    int16_t SwingAPAil = 0;
    int16_t SwingAPElev = 0;
    int16_t APOverruleForce = 0;
    int16_t APOverruleTime = 0;
    int16_t EnableAPOverrule = 0;
    int16_t SensServoAil = 0;
    int16_t SensServoElev = 0;
    int16_t MaxForceServoAil = 0;
    int16_t MaxForceServoElev = 0;
    uint8_t SlaveFollowsMaster = 0;
    std::array<uint8_t, 21> SwitchFunction{};  // 0..20
    std::array<QString, 21> SwitchCommand;      // 0..20
    uint8_t EnableSwitches = 0;
    std::array<int16_t, 5> CalibrationSaved{};  // 0..4, 0..3 stored
    std::array<float, 12> PedalValue{};
    std::array<uint8_t, 12> PedalConfig{};
    // The yoke window's four option check boxes (0 clear, 1 ticked), kept here so they are
    // stored and loaded while the window is not shown.
    uint8_t CheckForceLimit = 0;
    uint8_t CheckRudderPedalsExternal = 0;
    uint8_t CheckCombineRudderPedalsbyYokeOnGround = 0;
    uint8_t CheckCombineRudderPedalsbyYokeAirborne = 0;
};

struct Yoke1Settings : YokeSettings {
    uint8_t Spare = 0;            // Yoke1Spare
    float TrimSwitchSpeed = 0;    // Yoke1TrimSwitchSpeed
};

struct Yoke2Settings : YokeSettings {
    int16_t TrimSwitchSpeed = 0;  // Yoke2TrimSwitchSpeed
};

// Index ranges.
constexpr int FunctionLast = 301;       // 0..300 stored, 301 scratch
constexpr int FunctionStoredLast = 300;
constexpr int GaugeLast = 256;          // 0..255 stored, 256 scratch
constexpr int GaugeStoredLast = 255;
constexpr int GaugeTypeLast = 128;      // 0..127 stored, 128 scratch
constexpr int GaugeTypeStoredLast = 127;
constexpr int ECLast = 10;
constexpr int FunctionClassLast = 20;
// A count read from a file must leave room for its spare entry as a 16-bit index.
constexpr int16_t MaxIomCount = 32766;
constexpr int16_t MaxPlateCount = 32766;

// Everything one configuration file holds, plus the run-time columns beside it.
struct StoredTables : GeneralSettings, FFBSettings {
    std::array<FunctionEntry, FunctionLast + 1> FunctionTable;
    std::array<GaugeEntry, GaugeLast + 1> GaugeRecord;
    std::array<GaugeTypeEntry, GaugeTypeLast + 1> GaugeTypeTable;

    int16_t PlateCount = 0;
    std::vector<PlateEntry> PlateTable = std::vector<PlateEntry>(1);  // 0..PlateCount

    int16_t IomCount = 0;
    std::vector<IomRow> IomTable = std::vector<IomRow>(1);  // 0..IomCount

    std::array<int16_t, ECLast + 1> ECSettings{};
    std::array<int16_t, ECLast + 1> ECNeedleFunction{};
    std::array<int16_t, ECLast + 1> ECNeedlePlate{};

    Yoke1Settings Yoke1;
    Yoke2Settings Yoke2;

    // Sets the count and rebuilds rows 0..count, every cell 0.
    void rebuildIomTable(int16_t count);
    // Sets the count and rebuilds plates 0..count, every slot 0, every name empty.
    void rebuildPlateTable(int16_t count);
    // The force-feedback block and both yoke blocks back to their start state.
    void resetYokeSettings();
};

struct Tables : StoredTables {
    std::array<QString, FunctionClassLast + 1> FunctionClassName;  // filled by InitConstants

    QString ProgramTitle;
    QString CurrentConfigFile;
    int16_t StartDelay = 0;
    int16_t LoadFailed = 0;
    int16_t ConfigChanged = 0;

    // The unit a dialog works on (1000/2000: stand-alone I/O modules, 0 in the calibration
    // editor: the stand-alone engine cluster).
    int16_t CurrentGaugeID = 0;
    QString CurrentGaugeTypeName;
};

extern Tables T;

void resetTables();
