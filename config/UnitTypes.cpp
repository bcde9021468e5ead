#include "config/UnitTypes.h"

#include "config/Tables.h"

#include <algorithm>

namespace {

using D = UnitDialog;
using U = UnitType;

constexpr UnitTypeInfo row(U type, const char* name, D dialog, bool avionics = false, char m9 = 0, char m6 = 0)
{
    return UnitTypeInfo{type, name, dialog, UnitTypeInfo::None, 0, D::frmConfigUnknown, avionics, m9, m6};
}

constexpr UnitTypeInfo variantRow(U type, const char* name, D dialog, UnitTypeInfo::Variant variant, uint8_t value,
                                  D variantDialog, bool avionics, char m9, char m6)
{
    return UnitTypeInfo{type, name, dialog, variant, value, variantDialog, avionics, m9, m6};
}

} // namespace

const std::array<UnitTypeInfo, UnitTypeCount> UnitTypes = {{
    row(U::SmallSingleNeedle, "Small gauge; Single Needle ", D::ConfigGaugeSN),
    row(U::SmallSingleNeedleDisplay, "Small gauge; Single Needle + Display ", D::ConfigGaugeSD),
    row(U::SmallDualNeedle, "Small gauge; Dual Needle ", D::ConfigGaugeDN),
    row(U::LargeSingleNeedle, "Large gauge, single needle ", D::ConfigGaugeSN),
    row(U::BusIoModule, "Input/Output module", D::ConfigIOM),
    variantRow(U::Altimeter, "Digital/Analogue Altimeter ", D::ConfigGaugeAD, UnitTypeInfo::Version, 5,
               D::ConfigAnalogueAltimeter, false, 'P', 'P'),
    row(U::AttitudeIndicator, "Attitude Indicator ", D::ConfigGaugeAI),
    row(U::AirlinerClock, "Boeing Clock ", D::ConfigBoeingClock),
    row(U::LargeConcentricDualNeedle, "Large gauge; Dual Needle Concentric ", D::ConfigGaugeDN),
    row(U::HeadingIndicator, "Heading Indicator/Directional Gyro ", D::ConfigDG),
    row(U::SmallConcentricDualNeedle, "Small gauge; Dual Needle Concentric ", D::ConfigGaugeDN),
    row(U::GenericRadio, "Generic Radio Module", D::ConfigVHFRadio, true, 'S', 'A'),
    row(U::Ctl30Radio, "CTL30 Radio Module", D::ConfigCL30Radio, true, 'S', 'A'),
    row(U::Ctl30Transponder, "CTL30 Transponder", D::configCL30Transponder, true, 'Y', 'X'),
    row(U::Vor1Indicator, "VOR1 Indicator", D::ConfigGaugeVOR, true, 'A', 'C'),
    row(U::Vor2Indicator, "VOR2 Indicator", D::ConfigGaugeVOR, true, 'A', 'C'),
    row(U::AdfIndicator, "ADF Indicator", D::ConfigADF, true, 'A', 'C'),
    row(U::LightAircraftClock, "Cessna Clock", D::ConfigCessnaClock),
    row(U::EngineClusterGauge, "Cessna Enginecluster", D::ConfigCessnaEngineCluster),
    row(U::DmeIndicator, "DME Indicator", D::ConfigDME, true, 'D', 'S'),
    row(U::Transponder737, "737 Transponder", D::ConfigTransponder737, true, 'Y', 'X'),
    row(U::BkComNavRadio, "Bendix/King COM/NAV radio", D::ConfigBKradio, true, 'S', 'C'),
    row(U::BkAdfRadio, "Bendix/King ADF radio", D::ConfigBKADF, true, 'S', 'A'),
    row(U::BkTransponder, "Bendix/King Transponder", D::ConfigBKtransponder, true, 'F', 'X'),
    row(U::BkDme, "Bendix/King DME Ind.", D::ConfigBKDME, true, 'D', 'S'),
    row(U::BkAutopilot, "Bendix/King Autopilot", D::ConfigBKAP, true, 'V', 'A'),
    row(U::BkAudioPanel, "Bendix/King Audio Panel", D::ConfigBKaudioPanel, true),
    variantRow(U::RadioMagneticIndicator, "Radio Magnetic Indicator", D::ConfigRMI, UnitTypeInfo::Model, 3,
               D::ConfigStdRMI737, true, 0, 0),
    row(U::TrimWheel, "Motorized Trimwheel", D::ConfigMTW, false, 'T', 'P'),
}};

const UnitTypeInfo* unitTypeInfo(int number)
{
    const auto it = std::find_if(UnitTypes.begin(), UnitTypes.end(),
                                 [number](const UnitTypeInfo& t) { return int(t.type) == number; });
    return it == UnitTypes.end() ? nullptr : &*it;
}

UnitDialog unitDialogFor(uint8_t type, uint8_t model, uint8_t version)
{
    const UnitTypeInfo* t = unitTypeInfo(type);
    if (!t) return D::frmConfigUnknown;
    if (t->variant == UnitTypeInfo::Version && version == t->variantValue) return t->variantDialog;
    if (t->variant == UnitTypeInfo::Model && model == t->variantValue) return t->variantDialog;
    return t->dialog;
}

QString unitDialogName(UnitDialog d)
{
    static const char* const names[] = {
        "ConfigGaugeSN", "ConfigGaugeSD", "ConfigGaugeDN", "ConfigCessnaEngineCluster", "ConfigIOM", "ConfigAnalogueAltimeter",
        "ConfigGaugeAD", "ConfigGaugeAI", "ConfigBoeingClock", "ConfigDG", "ConfigGaugeVOR", "ConfigADF", "ConfigCessnaClock",
        "ConfigVHFRadio", "ConfigCL30Radio", "configCL30Transponder", "ConfigDME", "ConfigTransponder737", "ConfigBKradio",
        "ConfigBKADF", "ConfigBKtransponder", "ConfigBKDME", "ConfigBKAP", "ConfigBKaudioPanel", "ConfigStdRMI737", "ConfigRMI",
        "ConfigMTW", "frmConfigUnknown",
    };
    static_assert(std::size(names) == size_t(UnitDialog::frmConfigUnknown) + 1);
    return QString::fromLatin1(names[int(d)]);
}

std::optional<QString> gaugeTypeNameIn(int number, int lastEntry)
{
    std::optional<QString> name;
    const int last = std::min(lastEntry, int(T.GaugeTypeTable.size()) - 1);
    for (int k = 1; k <= last; ++k)
        if (T.GaugeTypeTable[k].GaugeTypeNumber == number) name = T.GaugeTypeTable[k].GaugeTypeName;
    return name;
}
