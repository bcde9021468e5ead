#pragma once
// The run behaviour of a stand-alone I/O module, apart from its window: the point rows
// of the module, the 30 ms tick (LED outputs, poll, Repeat switches), the handling of
// the module's 25-byte input reports, and the clocks of both (the run loop and the
// halted-link sender). The link window starts and stops it and shows what it reports
// through IomLoopView.

#include "iomodules/IomLink.h"
#include "iomodules/IomTable.h"
#include "platform/Wait.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QTimer;

// The tick interval of the loop's process timer.
constexpr int IomTickMs = 30;

struct IomLoopView {
    std::function<bool()> visible;
    std::function<void(int input, bool active)> switchCell;
    std::function<void(int output, bool on)> ledCell;
    std::function<void(int channel, int reading)> slider;
    // After each clocked tick, with whether the module's port is open.
    std::function<void(bool portOpen)> ticked;
};

namespace IomReport {
constexpr int Length = IomReplyLen;
// Input i is bit 7 - i % 8 of byte 6 + i / 8 (first byte is byte 1).
bool inputActive(const QByteArray& inputBytes, int input);
// Readings of the 8 channels from the 12 analogue bytes (13..24 of a report).
std::array<int16_t, IomAnalogueChannels> readings(const QByteArray& analogueBytes);
// Every byte in upper-case hex followed by "." (0, 10, 255 give "0.A.FF.").
QString dump(const QByteArray& block);
} // namespace IomReport

class IomLoop {
public:
    explicit IomLoop(IomLink& link);

    IomLink& link;
    const int16_t ModuleCode;

    int16_t FrameCount = 0;
    std::array<int16_t, IomSwitchInputs> SwitchRowMap{};
    std::array<int16_t, IomLedOutputs> OutputRowMap{};
    std::array<int16_t, IomAnalogueChannels> AnalogueRowMap{};
    std::vector<uint8_t> RepeatList;
    uint8_t RepeatCount = 0;
    int16_t RepeatTick = 0;
    QByteArray InputBytes;
    QByteArray LastInputBytes;
    std::array<uint8_t, IomSwitchInputs + 1> SwitchState{};
    std::array<uint8_t, IomSwitchInputs + 1> LastSwitchState{};
    QByteArray AnalogueBytes;
    QByteArray LastAnalogueBytes;
    std::array<int16_t, IomAnalogueChannels> AnalogueValue{};
    std::array<int16_t, IomAnalogueChannels> LastAnalogueValue{};
    int16_t ReportStage = 0;

    // The loop's clocks, which live as long as the loop: the run loop, and the sender
    // that writes composed commands while the link is halted.
    QTimer* const ProcessTimer;
    QTimer* const WriteCmdDuringConfig;

    IomLoopView view;
    // Ends the program when the user gives up after an error (the run window's exit).
    std::function<void()> exitProgram;

    // The link is in use from its window's loading or the first command composed on it,
    // whichever comes first: the halted-link sender starts then, window or not.
    void useLink();
    // Run hands the line from the halted-link sender to the run loop (and its ticks ask
    // afresh); halting hands it back.
    void startTicks();
    void stopTicks();
    // What the clocks run: a tick and its showing, and a halted-link sender tick.
    void ProcessTimer_Timer();
    void WriteCmdDuringConfig_Timer();

    // Opens the simulator ports of the module's points and maps their rows.
    void OpenPorts();
    // Input and LED state as at the window's activation: every LED is sent on the next
    // tick, every input with a point acts on the next report that is not all zero.
    void activate();
    // Steps of a tick up to the poll: OutBuf holds the LED commands and the poll.
    void composeTick();
    // One whole tick: compose, drop unread input, one write, Repeat switches, count.
    // While the line still carries more than a tick of earlier frames the tick does
    // nothing: no LED counts as sent, and the poll and deferred frames wait for it.
    void tick();
    // What the module's link hands over on a receive event.
    void onComm(const LinkBlock& block);
    // What the window's destruction would clear: closes the port, forgets the rows.
    void unload();
    // Back to the state of a new window, the clocks stopped and the link unused.
    void reset();

    // True while an action's question or message is open: reports are not acted on and
    // the tick waits.
    bool boxOpen() const { return actions_.busy(); }

private:
    // False when the user ended the program at an error.
    bool processSwitches(const QByteArray& report);
    bool processAnalogues(const QByteArray& report);
    // The error question, asked once a run for the point and error; false when the user
    // ended the program.
    bool askContinue(const QString& why, int signal, const QByteArray& report);
    void discardInput();

    ReentryGuard actions_;
    ReentryGuard ticking_;
    QSet<QString> answeredYes_;   // the questions of this run's ticks and reports, each asked once
    bool linkInUse_ = false;
};

IomLoop& IomLoopOf(int module);   // 1 or 2
