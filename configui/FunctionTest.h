#pragma once
// The function test tool without its window: datatype names, the write range checks,
// the sweep's next value, and the simulator ports the tool opens and closes itself.

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// The tool's own datatype names (0..8); nullopt for any other datatype.
std::optional<QString> testDataTypeName(int dataType);

// The refusal message for a value outside its datatype's range; nullopt when accepted.
std::optional<QString> writeRangeMessage(int dataType, double value);

// Read values as the tool shows them ("######0.0000").
QString readingText(float v);

// One sweep tick's step: up until the upper limit is passed, then down until the lower
// limit is passed; a turning value is written twice.
struct SweepState {
    float value = 0;
    bool down = false;
};
void sweepAdvance(SweepState& s, float lower, float upper, float step);

// User code of the simulator ports the test tool opens, so they are told apart from the
// running cockpit's ports.
constexpr int16_t TestToolPortUser = 6000;

// Opens and read-enables a port for (fn, slot) under the tool's user code, keeping the
// caller's CurrentPortUser; the port number (-1 when none was opened).
int16_t openTestPort(int16_t fn, uint8_t slot);

// Closes the given ports of the tool while other users' ports stay open: the dataref
// subscription whose identifier is the port ends, reading stops, and a DATA group is
// deselected only when no other reading port still needs it. Numbers that no longer
// name a port of the tool (the table was emptied since) are skipped. Empties the list.
void closeTestPorts(std::vector<int16_t>& ports);
