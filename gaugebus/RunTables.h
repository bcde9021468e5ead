#pragma once
// The run tables: what the run window's activation builds from the gauge table and
// what the run loop, the per-type outputs, the reply decoder and the bus I/O module
// inputs walk while running. One program-wide instance, `runTables`.
//
// Simulator port numbers are plain ints, -1 (NoSimPort) where no port is open:
// port 0 is a real port, so a channel without a port must never hold 0.
#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "simlink/InstrumentValues.h"

inline constexpr int NoSimPort = -1;
// PollSlot of a unit that is never polled.
inline constexpr int PollNever = -1;

inline constexpr int BusIdCount = 257;          // per bus ID arrays: 0..256
inline constexpr int BusSwitchInputs = 48;
inline constexpr int BusAnalogueChannels = 8;
inline constexpr int BusLedOutputs = 32;

// One entry of the active-unit list (index i = 0..ActiveMax).
struct ActiveUnit {
    int16_t ActiveGaugeID = 0;          // bus ID; 0 in an entry without a unit
    // Simulator ports of the unit's first to fourth value. Some types keep a
    // module index, a cycle position or a counter here instead.
    int GaugePort1 = NoSimPort;
    int GaugePort2 = NoSimPort;
    int GaugePort3 = NoSimPort;
    int GaugePort4 = NoSimPort;
    // Values last sent; -1 forces a send on the first tick.
    float LastSent1 = 0;
    float LastSent2 = 0;
    float LastSent3 = 0;
    float LastSent4 = 0;
    float LastSent5 = 0;
    float GaugePhase = 0;
    int PollSlot = 0;                   // PollIndex value at which the unit is polled; PollNever
    uint8_t OnAvionicsBus = 0;          // 1 = powered from the avionics bus
};

// One I/O module on the gauge bus (index k = 0..UnitCount-1).
struct BusModule {
    int16_t UnitID = 0;
    int16_t UnitSlot = 0;               // IomRound value of the module's turn
    QByteArray OldSwitches;             // 6 bytes, last processed
    QByteArray NewSwitches;             // 6 bytes, last received
    // Rows of the I/O point table per point; 0 = none.
    std::array<int16_t, BusSwitchInputs> SwitchFn{};
    std::array<int16_t, BusAnalogueChannels> AnalogueFn{};
    std::array<int16_t, BusAnalogueChannels> LastAnalogue{};
    std::array<int16_t, BusAnalogueChannels> Analogue{};
    std::array<int16_t, BusAnalogueChannels> Deadband{};
    std::array<int16_t, BusLedOutputs> OutputFn{};
    // [0]: outputs 0..15, [1]: outputs 16..31 (LED bits and their changed flags).
    // The LED rows' IomLastValue start at -1, so the first tick evaluates every LED.
    std::array<int16_t, 2> OutputsChanged{};
    std::array<int32_t, 2> OutputWord{};
};

struct RunTablesData {
    // ---- run window state ------------------------------------------------------
    int16_t Running = 0;                // 1 while the run loop runs
    int16_t Activated = 0;              // 1 once the tables are built
    int16_t ActiveMax = 0;              // active units - 1, at least 1 once built
    std::vector<ActiveUnit> Unit;       // 0..ActiveMax
    int16_t PollIndex = 0;
    int16_t PollMax = 0;
    int16_t UnitCount = 0;              // I/O modules on the bus
    std::vector<BusModule> Module;      // 0..UnitCount (last one spare)
    int16_t IomRound = 0;
    int16_t IomMax = 0;
    int16_t TickCount = 0;
    uint8_t ProcessPhase = 0;
    int16_t APTrendCount = 0;
    int16_t APTrendBits = 0;
    std::array<int, 16> StdPort{};      // 1..14 used, opened with user code 3000

    // ---- per bus ID (0..256), used by the reply decoder --------------------------
    std::array<int, BusIdCount> GaugePortA{};
    std::array<int, BusIdCount> GaugePortB{};
    std::array<int, BusIdCount> GaugePortC{};
    std::array<int, BusIdCount> GaugePortD{};
    std::array<float, BusIdCount> GaugeRunValue{};

    // ---- program-wide values set by the activation ------------------------------
    // (the autopilot's APPorts, AudioPanelStateSent and the clock values are the
    // simulator link's; RunTables reaches them by reference below)
    int RmiDmePort1 = NoSimPort;
    int RmiDmePort2 = NoSimPort;
    int16_t RmiOption8 = 0;
    int16_t RmiOption16 = 0;
    int16_t DmeSeqNr = 0;
    int16_t TrimWheelRequest1 = 0;
    int16_t TrimWheelRequest2 = 0;
    QDateTime ClockNow;

    // ---- power and lights (LightsMode and LightsMask are General settings) -----
    int16_t LightsBits = 0;
    int16_t LightsState = 0;
    int16_t PowerFlags = 0;             // 0 off, 128 powered, 192 powered with lights
    int16_t AvionicsPowerFlags = 0;
    int16_t BroadcastPending = 0;
    float BatteryVoltsLast = 0;
    float AvionicsVoltsLast = 0;
    int16_t MacroValueLast = 0;         // dimmer value last acted on (MacroValue: simulator link)
    // The engine cluster keeps its own backlight state; the tick asks it through the device owner.

    // ---- standard values, read every tick from StdPort(1..14) -------------------
    float SimBaroInHg = 0;
    float SimAirspeed = 0;
    float SimVerticalSpeed = 0;
    float SimAltitude = 0;
    float SimPitch = 0;
    float SimBank = 0;
    float SimHeading = 0;
    float SimNavLights = 0;
    float BatteryVolts = 0;
    float SimInstrumentLights = 0;
    float SimCompass = 0;
    float AvionicsVolts = 0;

    // ---- seeds given by Run, change detection of the outputs ---------------------
    float Vor1CdiLast = 0;
    float Vor1GlideSlopeLast = 0;
    float Vor2CdiLast = 0;
    uint8_t Vor1FlagALast = 0;
    uint8_t Vor2FlagLast = 0;
    int16_t ClockDateForce = 0;
    float HeadingBugLast = 0;

    // The questions of the ticks and of the replies decoded answered Yes in this run
    // (Error 10 by unit, operation, phase and error; a simulator port's by function or
    // port and cause): the same fault on every tick or reply is asked about once.
    QSet<QString> ContinuedErrors;
};

// The run tables plus the program-wide values they share with the simulator link,
// so that both sides see one variable each.
struct RunTables : RunTablesData {
    std::array<int16_t, 13>& APPorts = ::APPorts;       // 6, 7, 11, 12 unused
    int16_t& AudioPanelStateSent = ::AudioPanelStateSent;
    int32_t& ClockLocalSeconds = ::ClockLocalSeconds;
    int32_t& ClockZuluSeconds = ::ClockZuluSeconds;
    uint8_t& ClockHour = ::ClockHour;
    bool& ClockZuluDiffers = ::ClockZuluDiffers;
    float& OutsideAirTemp = ::OutsideAirTemp;          // standard value
};

inline RunTables runTables;

// Back to the program-start state (tests).
void resetRunTables();

// Builds the tables from the configuration as the run window's activation does,
// from its step "count the installed units" on: active list, per-type simulator
// ports (with the unit's ID as port user), poll slots, avionics-bus flags, bus I/O
// module maps, lights-mode start values. openStandardPorts is the standard-port
// step in its place between the lists and the units (the run window passes its
// OpenStandardPorts, which also asks the device windows; empty: the fourteen
// standard ports only). Indices taken from the configuration are checked; a bad
// row or binding is skipped, never indexed.
void BuildRunTables(const std::function<void()>& openStandardPorts = {});

// Opens the fourteen standard simulator ports with user code 3000 into StdPort.
// Returns false (after the message) when opening failed part way.
bool OpenStandardSimPorts();
