#pragma once
// The simulator port table: one port per opened (function, slot), read and written with
// the function's datatype and scaling.
//
// Port numbers count from 0 in opening order; -1 is no port. A number outside the open
// ports (for example one kept across CloseAllPorts) reads and writes nothing.
//
// A failure inside GetPort, PutPort, OpenSimPort, GetPortFFB and PutPortFFB asks the user
// "Continue?". Yes: the failed step has no effect and the rest runs. No: the dump is
// written and (except for OpenSimPort) the link is shut and the program ends through
// simlinkHooks.endProgram. Only one such question is open at a time: a failure while
// one is open is taken as Yes without asking, and periodic handlers should skip their
// tick while simlinkQuestionOpen() is true.

#include "platform/Wait.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Parallel arrays 0..PortCount; the last element belongs to no port.
inline std::vector<int16_t> PortFunction;
inline std::vector<uint8_t> PortSeqNr;
inline std::vector<uint8_t> PortReadEnabled;
inline std::vector<uint8_t> PortByteValue;
inline std::vector<int16_t> PortIntValue;
inline std::vector<int32_t> PortLongValue;
inline std::vector<float> PortSingleValue;
inline std::vector<int16_t> PortUsedBy;
// 1 while a "BCD code" port's PortIntValue holds the four-digit form a write stored there
// (so that it reads back as the value written); a value from X-Plane clears it.
inline std::vector<uint8_t> PortBcdForm;

inline int16_t PortCount = 0;
inline int16_t OpenPortCount = 0;
// User code given to the ports opened next: a bus ID, 1000/2000 I/O modules, 3000
// internal, 4000 engine cluster, 5000 yokes.
inline int16_t CurrentPortUser = 0;
// Value of macro number 3 (the instrument-light dimmer).
inline int16_t MacroValue = 0;

// Force-feedback items: item k (0..17) is the port of function 280 + k.
inline std::array<int16_t, 21> FFBPorts{};
// Set once the eighteen item ports are open; the run window's activation clears it.
// (Element 0 cannot say so: port 0 is a real port.)
inline bool FFBPortsOpened = false;
// Where the items read from the simulator go, item k at [k]: a switch item holds 1 when
// its port reads above 0, any other item the value read. Their owner registers them; an
// item without a place is read into nothing and written back as 0.
struct FfbItemInput {
    uint8_t* on = nullptr;
    float* value = nullptr;
};
inline std::array<FfbItemInput, 18> FFBItemInputs{};

// (DATA group index, value number) of a function's slot; slot 0 counts as slot 1.
// For datarefs the pair is (slot number, frequency). None for slots above 4.
struct SlotPair {
    int index;
    int valueNr;
};
std::optional<SlotPair> slotPair(int fn, int slot);

void OpenSimPort(int16_t fn, uint8_t& slot, int16_t& port);
void EnableReadSimPort(int16_t port);
void DisableReadSimPort(int16_t port);
void NewSeqNr(int16_t port, uint8_t slot);
void GetPort(int16_t port, float& value);
// The configuration tools' reading: on a failure it shows its message and returns false, and
// the caller stops that reading (it never ends the program).
[[nodiscard]] bool GetPortRaw(int port, float& value);
void PutPort(int16_t port, float& value);
void GetPortFFB(int16_t item);
void PutPortFFB(int item);
void CloseAllPorts();

// One line of the port list window, and the details shown for a clicked line (empty
// when the port's datatype has none).
QString portUserLabel(int16_t code);
QString portListLine(int port);
QString portDetailsText(const QString& line, int port);

// True while a "Continue?" question of the port operations is open.
bool simlinkQuestionOpen();

// Empties the table and the force-feedback item ports (tests).
void resetSimPorts();
