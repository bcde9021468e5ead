#pragma once
// Which configuration dialog a unit on the bus gets, by its gauge type (and, for the
// altimeter and the RMI, by version or model).

#include <QString>
#include <cstdint>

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

UnitDialog unitDialogFor(uint8_t type, uint8_t model, uint8_t version);

// The dialog's window name.
QString unitDialogName(UnitDialog d);

// Name of the unit's type for its dialog: the last of gauge-type entries 1..127 with that
// number, else "Unknown".
QString dialogTypeName(int type);
