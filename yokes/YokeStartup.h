#pragma once
// What both yokes share beyond the link: the three start-up frames and the safe
// frames every way out leaves a yoke with.

#include <QByteArray>
#include <array>
#include <cstdint>

struct YokeCalibration;
struct YokeSettings;
class YokeLink;

// Composes and sends the frame of start-up phase 1, 2 or 3 from the yoke's
// settings: 1 the centre-corrected targets with forces 0, 2 the deadbands, 3 the
// force limits of the mode (0 for OFF, an invalid calibration or zeroForces).
// rollPos/pitchPos receive phase 1's targets.
void sendStartFrame(YokeLink& link, const YokeSettings& s, int mode, int phase, bool zeroForces, int& rollPos,
                    int& pitchPos);

// A deadband as command 9 carries it: held to its slider's 0..25, whatever a file stored.
int deadbandSent(int16_t setting);

// The centre targets of phase 1, limited to the calibrated range.
int startRollTarget(const YokeLink& link, const YokeSettings& s);
int startPitchTarget(const YokeLink& link, const YokeSettings& s);

// In one write, dropping what was pending: yoke 1 command 11 with the centres and
// forces 0, then both motors to standby (14, 13); yoke 2 command 11 with forces 0
// and command 10 with zero maximum forces. A port the link's recovery closed is
// opened for them (the recovery ends there); if it will not open, they go when the
// recovery opens it. Nothing when the port was closed otherwise.
void sendSafeState(YokeLink& link);
// The frames sendSafeState writes.
QByteArray safeStateFrames(const YokeLink& link);
// Both yokes' safe frames, written at the process's last moment (exit() called from below,
// as when the display goes away), through nothing but the open ports: the links, the loops
// and Qt may be gone already.
void sendYokesSafeStateAtOnce();
// Both yokes' loops stop, so no tick composes again, and both yokes get their safe frames
// (a request to terminate the program).
void stopYokes();

// The run-time profile of one axis from the editor's stored points: speed
// (X - 800) / 10000 x X(12) x 100 knots (half to even, 16-bit), force
// (5500 - Y) / 5000 x 100 %. False when a speed does not fit 16 bits (that
// point keeps its old speed).
bool profileFromEditor(const std::array<std::array<float, 13>, 3>& stored, std::array<int16_t, 11>& speed,
                       std::array<float, 11>& force);

// The saved limits (elevator min, max, aileron min, max) into the calibration,
// with scales and centres derived from them.
void loadCalibration(YokeCalibration& c, const std::array<int16_t, 5>& saved);
