#pragma once
// Operations on the I/O point table T.IomTable (rows 0..IomCount; rows 0 and IomCount are
// spare rows that stay zero, rows in between hold points, owner 0 marks a deleted row),
// and the hand-over of the point being edited from the module dialog to its editors.

#include "config/Tables.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Kinds of point (IomKind). A kind-7 row ("Switch and LED", only from a file) is a switch
// input on the stand-alone links.
enum IomPointKind : int16_t { IomSwitch = 1, IomAnalogue = 2, IomLed = 3, IomSwitchAndLed = 7 };

constexpr int IomSwitchInputs = 48;
constexpr int IomLedOutputs = 32;
constexpr int IomAnalogueChannels = 8;
// IomSeqNr of a keystroke switch.
constexpr uint8_t IomKeystrokeSeqNr = 100;

// Point being edited, set by the module dialog before it opens an editor.
inline int16_t CurrentIoIndex = 0;
inline QString CurrentIoName;
inline int16_t CurrentIoRow = 0;   // 0: the point has no row yet
inline int16_t DebounceTime = 3;   // milliseconds
void resetIomHandOver();

// Number of points of a kind (48, 8 or 32; 0 for kinds without points).
int iomPointCount(int kind);
bool iomIndexInRange(int kind, int index);
// "A1".."F8" for switch inputs, "A1".."D8" for LED outputs, "1".."8" for analogue
// channels; empty outside the kind's range.
QString iomPointName(int kind, int index);

// Key code of a keystroke switch: bit 15 Ctrl, bit 14 Shift, bits 8..13 the key top
// (0 none, 1 typed character, 2.. named key), bits 0..7 the character.
int16_t iomKeyCode(bool ctrl, bool shift, int keyTop, int character);

// Takes the spare top row for a new point and makes a zero spare above it; sets
// CurrentIoRow. nullopt (table unchanged) when the table is full.
std::optional<int16_t> appendIomRow();
// Clears the first seven columns of a row (owner 0 deletes it); rows outside 1..IomCount-1
// are left alone.
void clearIomRow(int row);
// Drops the deleted rows, keeping the order of the others (all columns); rows 0 and
// IomCount are zero afterwards. Row numbers held elsewhere are void after this.
void compactIomTable();

// Rows of one module's points as every reader finds them: rows 0..IomCount in rising
// order, owner equal, index inside its kind's range (a later row for the same point
// wins). Rows of other kinds are kept, as they still get a simulator port.
std::vector<int> iomRowsOf(int owner);

// The row of each point of one module, 0 where it has none.
struct IomPointRows {
    std::array<int16_t, IomSwitchInputs> Switch{};
    std::array<int16_t, IomAnalogueChannels> Analogue{};
    std::array<int16_t, IomLedOutputs> Output{};
};
IomPointRows iomPointRowsOf(int owner);
