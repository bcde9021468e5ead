#pragma once
// What each unit dialog chooses where the dialogs share a piece: one row of data per
// dialog (UnitDialogRows.cpp). The frame (UnitDialogFrame) reads its row; a member's own
// code holds only what no other dialog has.

#include "config/Tables.h"
#include "configui/UnitDispatch.h"

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <vector>

// Fields of a gauge record, as bits of a field set.
enum GaugeField : uint16_t {
    FType = 1 << 0,
    FModel = 1 << 1,
    FVersion = 1 << 2,
    FClass1 = 1 << 3,
    FFunction1 = 1 << 4,
    FSeqNr1 = 1 << 5,
    FPlate1 = 1 << 6,
    FClass2 = 1 << 7,
    FFunction2 = 1 << 8,
    FSeqNr2 = 1 << 9,
    FPlate2 = 1 << 10,
};
constexpr uint16_t FIdentity = FType | FModel | FVersion;
constexpr uint16_t FNeedle1 = FClass1 | FFunction1 | FSeqNr1 | FPlate1;
constexpr uint16_t FNeedle2 = FClass2 | FFunction2 | FSeqNr2 | FPlate2;
constexpr uint16_t FAll = FIdentity | FNeedle1 | FNeedle2;

int gaugeField(const GaugeEntry& g, GaugeField f);
// Keeps the low bits of the field's width (8 bits: -1 is stored as 255).
void setGaugeField(GaugeEntry& g, GaugeField f, int value);
// Copies the fields of the set from one record to another.
void copyGaugeFields(const GaugeEntry& from, GaugeEntry& to, uint16_t fields);

// A value Apply writes into one field.
struct FieldWrite {
    GaugeField field;
    int value;
};

struct UnitDialogRow {
    enum class NameBox {
        TypeName,        // the unit's type name
        FixedFunction,   // "Fixed Function: " and the type name
        FixedText,       // a design text that stays
    };
    enum class ReAddress {
        Checked,          // refused unless the unit answered a search; statuses 1 and 2
        CheckedNoStatus,  // refused likewise; statuses stay
        Unchecked,        // always; statuses stay
    };

    UnitDialog dialog;
    const char* title;
    NameBox nameBox = NameBox::TypeName;
    const char* nameBoxName = "BoxGaugename";
    const char* nameBoxText = "";          // design text (FixedText)
    const char* typeLabel = nullptr;       // the type box's label, where it has one
    const char* applyName = "CmdApply";
    const char* applyCaption = "Apply";
    bool applyToolTip = true;              // "Thi will save the changes ..."
    const char* closeName = "CmdClose";
    const char* closeCaption = "Cancel";
    // Binding fields Apply clears at the edited ID, besides the identity.
    uint16_t cleared = FNeedle1;
    ReAddress reAddress = ReAddress::Checked;
    const char* reAddressMessage = nullptr;   // nullptr: the frame's
    bool reAddressTakesId = true;             // false: Apply goes on at the edited ID
    bool setIdButton = false;                 // CmdSetNewGaugeID "Set"
    bool uninstallAsks = true;
    // Fields Uninstall zeroes, in this order.
    std::vector<GaugeField> zeroes{FClass1, FFunction1, FSeqNr1, FPlate1, FType, FModel, FVersion};
    // Lights command values; displayBit is added while the displays are on.
    int lightsOn = 64;
    int lightsOff = 15;
    int displayBit = 128;
    // Needle speed value for slider position 0..100; nullptr without a speed slider.
    int (*speed)(int s) = nullptr;
    // FrameBacklight: its caption, and whether the edited unit shows it (nullptr: always).
    const char* backlightTitle = "Backlight Mode and Intensity";
    bool (*backlightShown)(const GaugeEntry& unit) = nullptr;
};

// The row of a dialog; nullptr for a dialog that has none (the fallback dialog, the
// I/O module dialog).
const UnitDialogRow* unitDialogRow(UnitDialog d);
// Every row, for code and tests that go over the family.
const std::vector<UnitDialogRow>& unitDialogRows();

// Texts of the frame.
namespace FrameText {
inline const QString NewIdToolTip = QStringLiteral(
    "Here you can change the GaugeID (the address of the instrument on the bus). Value is copied to the config when "
    "depressing \"Apply\" ");
inline const QString ApplyToolTip = QStringLiteral("Thi will save the changes mae to the configuration file");
inline const QString UninstallToolTip = QStringLiteral("This will delete Gauge from the configuration");
inline const QString NotConnected =
    QStringLiteral("Gauge is not connected; Search/Check connections\r\nNew GaugeID cannot be written to Gauge");
inline const QString UninstallQuestion =
    QStringLiteral("This will delete this gauge from the current configuration!\r\nContinue anyway?");
inline const QString AssignmentIncorrect = QStringLiteral("Assignment incorrect or incomplete");
inline const QString NoCategoryOrFunction = QStringLiteral("No Category and/or Function selected");
inline const QString NoPlate = QStringLiteral("No Plate selected");
inline const QString CalibrateUnassigned =
    QStringLiteral("Before calibrating the gauge must be assigned to a function and category");
inline const QString EndStopQuestion = QStringLiteral(
    "A value higher than 315 degrees on a standard gauge will cause needle to run against end stop. Recalibration "
    "will be required. Continue?:");
inline const QString EndStopQuestionNeedle2 = QStringLiteral(
    "A value higher than 315 degrees on a standard gauge will cause needle to run against end stop. Recalibration "
    "will be required, Continue?:");
inline QString centreMessage(int centre) { return QStringLiteral("Needle center will be set to %1").arg(centre); }
inline const QString SpeedToolTip = QStringLiteral(
    "Speed of the needle can be set here. Value wll be saved in the instrument. When set too high the needle will "
    "possibly not move!!");
} // namespace FrameText
