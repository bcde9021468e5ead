#pragma once
// Reading what the user types into the gauge test tool, and showing reply blocks.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace GaugeTestCmd {

// The leading number of a text, blanks inside it skipped ("1 2.5x" reads 12.5); 0 when
// it does not begin with a number.
double leadingValue(const QString& text);

struct Command {
    int busID = 0;
    int command = 0;
    int32_t value = 0;
};

enum class SendRefusal { None, CommandRange, CommandNoNumber, OutOfLimits, ValueNoNumber, IdNoNumber };

// Reads the ID, command and value boxes for "Send to Gauge". The command must read as a
// number 0..15 (a text of letters is CommandNoNumber); the value is rounded into 32 bits,
// blank reads 0, a text that starts with no number is ValueNoNumber; an ID that is no
// whole number from 0 up is IdNoNumber; a value beyond 32 bits is OutOfLimits.
struct SendPlan {
    SendRefusal refusal = SendRefusal::None;
    Command cmd;
};
SendPlan planSend(const QString& idText, const QString& commandText, const QString& valueText);

// The bus ID typed into the ID box: a number rounded half to even, 0 or more; one beyond
// what an int holds stands as the largest int, an ID of no unit.
std::optional<int> busIdOf(const QString& idText);

// The value box after a step: its number plus delta in the shortest form; nullopt when
// the box holds no number.
std::optional<QString> steppedValue(const QString& valueText, double delta);

// "0.5.41.": every byte of a 25-byte block in upper-case hex followed by a point;
// nullopt when the block is shorter than 25 bytes.
std::optional<QString> replyHex(const QByteArray& block);

// Name of a gauge type number from entries 1..50 of the type table (last match wins),
// " Unknown " when none has it.
QString replyTypeName(int typeNumber);

// Type box line of type-table entry i: number in three digits, ": ", name.
QString typeLine(int16_t number, const QString& name);

// The spinner picture of a step 0..3.
QString spinner(int step);

}  // namespace GaugeTestCmd
