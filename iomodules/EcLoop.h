#pragma once
// The engine-cluster run loop, free of widgets: one 20 ms tick builds the 40-byte
// frame from the simulator values, the calibration plates and the unit settings and
// writes it; the receive side takes the unit's version reply. EcClock drives it and
// frmStatusEC shows what it computed.

#include "platform/SerialLink.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

// The tick interval of the run window's process timer.
constexpr int EcTickMs = 20;

// The text a value box shows for a needle value ("###00.00").
QString ecValueText(double value);

// The two display bytes for a value box's text: [0] goes to frame position P - 1,
// [1] to P. Below 100: tens and ones in P, the first decimal in P - 1; from 100 on
// the first three characters of the text.
std::array<uint8_t, 2> ecDisplayPair(const QString& text);

// Why a needle value has no step count: the kind is the cause a question is remembered
// by, the description is what it shows (it may carry the live value).
struct EcStepFailure {
    enum class Kind { NotANumber, Infinite, NoPlate, EqualValues, BeyondLastPoint, StepsOutOfRange };
    Kind kind;
    QString description;
};

// Steps for a needle value on a calibration plate (the plate ends clamp, the points
// interpolate, times 4 as the cluster counts). Nothing is success; otherwise `steps` is
// untouched.
std::optional<EcStepFailure> ecValueToSteps(float value, int plate, int16_t& steps);

// The question asked when a tick fails.
QString ecTickQuestion(const QString& description);

// "Version: a.b" from ECVersion; empty while no valid reply is held.
QString ecVersionText();

// What the unit's link hands over: ECInString := its bytes and ECVersion emptied, then
// refilled from characters 15 and 16 of a reply whose framing is certain. True for such
// a reply.
bool takeEcReplyBlock(const LinkBlock& block);

class EcLoop {
public:
    enum class TickEnd { Sent, NotSent, Stop, Busy };

    EcLoop();

    // One tick: builds ECOutString and writes it to the link. Each failure asks the
    // user; Yes skips the failed step, No ends the tick with Stop; a question answered
    // Yes is not asked again for the same needle and kind of failure (or the port) until
    // the next Run, whatever value it showed. A port that is not open is asked about
    // (not at all when its failure was told since it last opened) and nothing is
    // written to it (NotSent) until Run opens it again. While a question
    // is open a further tick does nothing (Busy). While the line still carries more
    // than a tick of earlier frames the tick builds nothing (NotSent), so a
    // recalibration or backlight command waits for the next frame that goes out.
    TickEnd tick(SerialLink& link);

    // Builds the frame into ECOutString without writing; false when the user chose
    // to stop.
    bool buildRunFrame();

    bool questionOpen() const { return asking_; }
    // Run: the ticks ask afresh.
    void runStarted() { answeredYes_.clear(); }
    void reset();

    // Run state: kept here rather than on the window, which may be unloaded and loaded
    // again while the unit runs on.
    int16_t LoopRunning = 0;
    int16_t FrameCount = 0;   // frames written in the current second

    // The value boxes, 0..7 engine 1 and 8..15 engine 2.
    std::array<QString, 16> valueText;
    uint8_t DisplayCount = 0;
    uint8_t DisplayEnd = 0;

    // Where the values come from; tests replace it.
    std::function<float(int16_t port)> readValue;

private:
    // The question about a failure; `cause` is what a Yes is remembered by.
    bool ask(const QString& description, const QString& cause);
    bool fillNeedle(int frameIndex, int16_t port, int plate);
    void putWord(int frameIndex, int16_t steps);
    void putDisplays(int boxIndex);

    // Last step count sent per needle: a needle whose computation failed stays put.
    std::array<int16_t, 16> lastSteps_{};
    bool asking_ = false;
    QSet<QString> answeredYes_;   // the questions of this run's ticks, each asked once
};

// The program's one engine-cluster loop.
EcLoop& ecLoop();
