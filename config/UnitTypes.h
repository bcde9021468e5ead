#pragma once
// The unit types of the gauge bus, one table row per type with everything that depends
// on the type. Code that treats a type in its own way names it by its enum value, so a
// search for the name finds every place that handles the type.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// Gauge type numbers as the units report them and the gauge records hold them.
enum class UnitType : uint8_t {
    SmallSingleNeedle = 1,
    SmallSingleNeedleDisplay = 2,
    SmallDualNeedle = 3,
    LargeSingleNeedle = 4,
    LargeConcentricDualNeedle = 5,
    SmallConcentricDualNeedle = 6,
    EngineClusterGauge = 8,
    BusIoModule = 10,
    Altimeter = 101,
    AttitudeIndicator = 103,
    AirlinerClock = 104,
    HeadingIndicator = 105,
    Vor1Indicator = 106,
    Vor2Indicator = 107,
    AdfIndicator = 108,
    LightAircraftClock = 109,
    GenericRadio = 110,
    Ctl30Radio = 111,
    Ctl30Transponder = 112,
    DmeIndicator = 113,
    Transponder737 = 114,
    BkComNavRadio = 120,
    BkAdfRadio = 121,
    BkTransponder = 122,
    BkDme = 123,
    BkAutopilot = 124,
    BkAudioPanel = 125,
    RadioMagneticIndicator = 130,
    TrimWheel = 140,
};

// The configuration dialog of a unit; the enumerator is the dialog's window name.
enum class UnitDialog {
    ConfigGaugeSN,
    ConfigGaugeSD,
    ConfigGaugeDN,
    ConfigCessnaEngineCluster,
    ConfigIOM,
    ConfigAnalogueAltimeter,
    ConfigGaugeAD,
    ConfigGaugeAI,
    ConfigBoeingClock,
    ConfigDG,
    ConfigGaugeVOR,
    ConfigADF,
    ConfigCessnaClock,
    ConfigVHFRadio,
    ConfigCL30Radio,
    configCL30Transponder,
    ConfigDME,
    ConfigTransponder737,
    ConfigBKradio,
    ConfigBKADF,
    ConfigBKtransponder,
    ConfigBKDME,
    ConfigBKAP,
    ConfigBKaudioPanel,
    ConfigStdRMI737,
    ConfigRMI,
    ConfigMTW,
    frmConfigUnknown,
};

struct UnitTypeInfo {
    UnitType type;
    const char* name;                   // built-in gauge-type name, trailing blanks included
    UnitDialog dialog;
    // A unit whose GaugeVersion (Version) or GaugeModel (Model) equals variantValue
    // gets variantDialog instead.
    enum Variant : uint8_t { None, Version, Model } variant = None;
    uint8_t variantValue = 0;
    UnitDialog variantDialog = UnitDialog::frmConfigUnknown;
    bool avionicsBus = false;           // powered from the avionics bus while running
    // Marker letters at bytes 9 and 6 of the unit's reply block; 0: the unit has none.
    char replyMarker9 = 0;
    char replyMarker6 = 0;
};

inline constexpr int UnitTypeCount = 29;

// In the order of the built-in entries 1..29 of the gauge-type table.
extern const std::array<UnitTypeInfo, UnitTypeCount> UnitTypes;

// The row of a type number; nullptr for a number that is no unit type.
const UnitTypeInfo* unitTypeInfo(int number);

// The dialog of a unit: by its type, for the altimeter by its version and for the RMI by
// its model; frmConfigUnknown for any other number.
UnitDialog unitDialogFor(uint8_t type, uint8_t model, uint8_t version);

// The dialog's window name.
QString unitDialogName(UnitDialog d);

// The name of the gauge-type table entry among 1..lastEntry with this number, the last
// matching entry winning; nullopt when none matches. Each caller has its own range: the
// file may add types beyond the built-in ones, and not every list shows them.
std::optional<QString> gaugeTypeNameIn(int number, int lastEntry);
