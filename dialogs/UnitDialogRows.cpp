// One row per unit dialog. A new dialog adds its row here (and its opener in
// dialogs/UnitDialogs.cpp).
#include "dialogs/UnitDialogRow.h"
#include "dialogs/needle/IndicatorWords.h"
#include "dialogs/needle/AltimeterWords.h"
#include "dialogs/needle/UnitWords.h"

#include <algorithm>

int gaugeField(const GaugeEntry& g, GaugeField f)
{
    switch (f) {
    case FType: return g.GaugeType;
    case FModel: return g.GaugeModel;
    case FVersion: return g.GaugeVersion;
    case FClass1: return g.GaugeClass1;
    case FFunction1: return g.GaugeFunction1;
    case FSeqNr1: return g.GaugeSeqNr1;
    case FPlate1: return g.GaugePlate1;
    case FClass2: return g.GaugeClass2;
    case FFunction2: return g.GaugeFunction2;
    case FSeqNr2: return g.GaugeSeqNr2;
    case FPlate2: return g.GaugePlate2;
    }
    return 0;
}

void setGaugeField(GaugeEntry& g, GaugeField f, int value)
{
    const auto byte = uint8_t(value & 0xFF);
    const auto word = int16_t(uint16_t(value & 0xFFFF));
    switch (f) {
    case FType: g.GaugeType = byte; break;
    case FModel: g.GaugeModel = byte; break;
    case FVersion: g.GaugeVersion = byte; break;
    case FClass1: g.GaugeClass1 = byte; break;
    case FFunction1: g.GaugeFunction1 = word; break;
    case FSeqNr1: g.GaugeSeqNr1 = byte; break;
    case FPlate1: g.GaugePlate1 = word; break;
    case FClass2: g.GaugeClass2 = byte; break;
    case FFunction2: g.GaugeFunction2 = word; break;
    case FSeqNr2: g.GaugeSeqNr2 = byte; break;
    case FPlate2: g.GaugePlate2 = word; break;
    }
}

void copyGaugeFields(const GaugeEntry& from, GaugeEntry& to, uint16_t fields)
{
    for (uint16_t bit = 1; bit <= FPlate2; bit = uint16_t(bit << 1)) {
        if (fields & bit)
            setGaugeField(to, GaugeField(bit), gaugeField(from, GaugeField(bit)));
    }
}

namespace {

using S = UnitDialogRow;

// The altimeters and the radio magnetic indicators keep the needle-2 fields and the
// model and version of a removed unit.
const std::vector<GaugeField> ZeroNeedle1AndType{FClass1, FFunction1, FSeqNr1, FPlate1, FType};

std::vector<UnitDialogRow> makeSpecs()
{
    std::vector<UnitDialogRow> v;

    v.push_back(S{.dialog = UnitDialog::ConfigGaugeSN,
                  .title = "Configure Single needle Gauge",
                  .setIdButton = true,
                  .speed = &UnitWords::speedSingleNeedle});

    v.push_back(S{.dialog = UnitDialog::ConfigGaugeSD,
                  .title = "Configure Single Needle Gauge with Display",
                  .speed = &UnitWords::speedSingleNeedle,
                  .backlightShown = [](const GaugeEntry& g) { return g.GaugeModel > 2; }});

    v.push_back(S{.dialog = UnitDialog::ConfigMTW,
                  .title = "Configure Motorized Trimwheel",
                  .cleared = FNeedle1 | FNeedle2,
                  .zeroes = {FClass1, FFunction1, FSeqNr1, FClass2, FFunction2, FSeqNr2, FPlate1, FType}});

    v.push_back(S{.dialog = UnitDialog::ConfigGaugeDN,
                  .title = "Configure Gauges",
                  .nameBoxText = "Small Gauge; Dual Needle",
                  .typeLabel = "Type:",
                  .cleared = FNeedle1 | FNeedle2,
                  .setIdButton = true,
                  .zeroes = {FClass1, FFunction1, FSeqNr1, FClass2, FFunction2, FSeqNr2, FPlate1, FType},
                  .speed = &UnitWords::speedDualNeedle,
                  .backlightTitle = "Backlight Mode and Intensity (If available)"});
    // The radio family: Apply re-addresses unchecked; lights 64 / 0, displays 128.
    auto radio = [&v](UnitDialog d, const char* title, const char* applyName, uint16_t cleared = FNeedle1,
                      const char* backlightTitle = "Backlight Mode and Intensity") {
        v.push_back(S{.dialog = d,
                      .title = title,
                      .typeLabel = "Type",
                      .applyName = applyName,
                      .applyCaption = "Assign/Apply",
                      .cleared = cleared,
                      .reAddress = S::ReAddress::Unchecked,
                      .lightsOn = 64,
                      .lightsOff = 0,
                      .backlightTitle = backlightTitle});
    };
    radio(UnitDialog::ConfigVHFRadio, "Configure Generic Radio Module", "Command6");
    radio(UnitDialog::ConfigCL30Radio, "Configure Generic Radio Module", "CmdApply", FNeedle1,
          "Backlight Mode and Intensity (If available)");
    radio(UnitDialog::ConfigBKradio, "Configure Bendix/King COM/NAV radio", "CmdApply");
    radio(UnitDialog::ConfigBKADF, "Config Bendix/King ADF radio", "CmdApply");
    radio(UnitDialog::ConfigDME, "Configure DME indicator", "Command6");
    radio(UnitDialog::ConfigBKDME, "Configure Bendix/King DME Indicator", "Command6");
    radio(UnitDialog::ConfigBKaudioPanel, "Configure Bendix/King Audio Panel", "CmdAssign");
    constexpr uint16_t Transponder = FNeedle1 | FFunction2 | FSeqNr2;
    radio(UnitDialog::configCL30Transponder, "Configure CTL30 Transponder", "Command6", Transponder,
          "Backlight Mode and Intensity (If available)");
    radio(UnitDialog::ConfigTransponder737, "Configure and Test 737 Transponder", "Command6", Transponder);
    radio(UnitDialog::ConfigBKtransponder, "Configuure Bendix/King Transponder", "Command6", Transponder);
    radio(UnitDialog::ConfigBKAP, "Configure Bendix/King Autopilot", "Command6");
    v.push_back(S{.dialog = UnitDialog::ConfigGaugeAD,
                  .title = "Configure Gauges",
                  .nameBox = S::NameBox::FixedText,
                  .nameBoxName = "Text2",
                  .nameBoxText = "Digital Altimeter (range -5000  to +50000 feet)",
                  .typeLabel = "Type:",
                  .applyName = "Command6",
                  .applyToolTip = false,
                  .uninstallAsks = false,
                  .zeroes = ZeroNeedle1AndType,
                  .speed = &AltimeterWords::speedDigital,
                  .backlightTitle = "Backlight Mode and Intensity (If available) ",
                  .backlightShown = [](const GaugeEntry& g) { return g.GaugeVersion > 3; }});

    v.push_back(S{.dialog = UnitDialog::ConfigAnalogueAltimeter,
                  .title = "Configure and Test Analogue Altimeter",
                  .nameBox = S::NameBox::FixedText,
                  .nameBoxName = "Text2",
                  .nameBoxText = "Analogue Altimeter (range -2000  to +40000 feet)",
                  .typeLabel = "Type:",
                  .applyName = "Command6",
                  .applyCaption = "Apply/Assign",
                  .applyToolTip = false,
                  .zeroes = ZeroNeedle1AndType,
                  .speed = &AltimeterWords::speedAnalogue});

    v.push_back(S{.dialog = UnitDialog::ConfigRMI,
                  .title = "Configure Radio Magnetic Indicator",
                  .nameBox = S::NameBox::FixedText,
                  .nameBoxName = "Text2",
                  .nameBoxText = "Radio Magnetic Indicator",
                  .typeLabel = "Type:",
                  .applyName = "Command6",
                  .applyCaption = "Apply/Assign",
                  .zeroes = ZeroNeedle1AndType,
                  .backlightTitle = "Set Backlight Intensity (If available)"});

    v.push_back(S{.dialog = UnitDialog::ConfigStdRMI737,
                  .title = "Configure and Test 737 Radio Magnetic Indicator",
                  .nameBox = S::NameBox::FixedText,
                  .nameBoxName = "Text2",
                  .nameBoxText = "Radio Magnetic Indicator  737 model",
                  .typeLabel = "Type:",
                  .applyName = "Command6",
                  .applyCaption = "Apply/Assign",
                  .zeroes = ZeroNeedle1AndType,
                  .backlightTitle = "Set Backlight Intensity (If available)"});

    // The clocks, the engine-cluster gauge and the heading, VOR and ADF indicators keep the
    // model, version and second plate word.
    const std::vector<GaugeField> typeAndBindingZeroes{FClass1, FFunction1, FSeqNr1, FClass2,
                                              FFunction2, FSeqNr2, FPlate1, FType};
    v.push_back(S{.dialog = UnitDialog::ConfigBoeingClock,
                  .title = "Configure Boeing Clock ",
                  .typeLabel = "Type:",
                  .cleared = 0,
                  .reAddress = S::ReAddress::CheckedNoStatus,
                  .zeroes = typeAndBindingZeroes,
                  .lightsOff = 0,
                  .backlightTitle = "Backlight Mode and Intensity (If available)"});
    v.push_back(S{.dialog = UnitDialog::ConfigCessnaClock,
                  .title = "Configure Cessna Clock",
                  .typeLabel = "Type:",
                  .cleared = 0,
                  .zeroes = typeAndBindingZeroes,
                  .lightsOff = 0});
    v.push_back(S{.dialog = UnitDialog::ConfigCessnaEngineCluster,
                  .title = "Configure Cessna Enginecluster",
                  .typeLabel = "Type:",
                  .cleared = FNeedle1 | FClass2 | FFunction2 | FSeqNr2,
                  .zeroes = typeAndBindingZeroes,
                  .speed = &UnitWords::speedEngineCluster});

    v.push_back(S{.dialog = UnitDialog::ConfigDG,
                  .title = "Configure Directional Giro",
                  .typeLabel = "Type:",
                  .cleared = 0,
                  .zeroes = typeAndBindingZeroes,
                  .speed = &IndicatorWords::headingSpeed,
                  .backlightTitle = "Backlight Mode and Intensity (If available)",
                  .backlightShown = [](const GaugeEntry& g) { return g.GaugeVersion > 1; }});

    v.push_back(S{.dialog = UnitDialog::ConfigGaugeVOR,
                  .title = "Configure VOR1 / VOR2",
                  .nameBox = S::NameBox::FixedFunction,
                  .nameBoxText = "VOR1 / VOR2 fixed function gauge",
                  .typeLabel = "Type:",
                  .cleared = FNeedle1 | FClass2 | FFunction2 | FSeqNr2,
                  .zeroes = typeAndBindingZeroes,
                  .backlightTitle = "Backlight Mode and Intensity (If available) "});

    v.push_back(S{.dialog = UnitDialog::ConfigGaugeAI,
                  .title = "Configure Attitude Indicator",
                  .nameBox = S::NameBox::FixedText,
                  .nameBoxName = "Text2",
                  .nameBoxText = "Attitude Indicator",
                  .typeLabel = "Type",
                  .applyCaption = "Assign/Apply",
                  .applyToolTip = false,
                  .closeName = "Command5",
                  .cleared = FNeedle1 | FNeedle2,
                  .reAddressMessage = "Gauge is not connected. Search Gauges to check.\r\nNew GaugeID cannot be written to Gauge",
                  .backlightTitle = "Backlight Mode and Intensity (If available)"});

    v.push_back(S{.dialog = UnitDialog::ConfigADF,
                  .title = "Configure ADF Direction Gauge",
                  .nameBox = S::NameBox::FixedFunction,
                  .typeLabel = "Type:",
                  .cleared = FNeedle1 | FClass2 | FFunction2 | FSeqNr2,
                  .zeroes = typeAndBindingZeroes,
                  .speed = &IndicatorWords::adfSpeed,
                  .backlightTitle = "Backlight Mode and Intensity (If available) "});

    return v;
}

} // namespace

const std::vector<UnitDialogRow>& unitDialogRows()
{
    static const std::vector<UnitDialogRow> specs = makeSpecs();
    return specs;
}

const UnitDialogRow* unitDialogRow(UnitDialog d)
{
    const auto& all = unitDialogRows();
    const auto it = std::find_if(all.begin(), all.end(), [d](const UnitDialogRow& s) { return s.dialog == d; });
    return it == all.end() ? nullptr : &*it;
}
