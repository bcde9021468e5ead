#pragma once
// Byte formats of the gauge bus, which the stand-alone I/O modules speak too. Pure
// functions: no port, no state.

#include <QByteArray>
#include <optional>

namespace GaugeFrames {

constexpr char GroupPrefix = char(255);   // leads every frame in a run-mode write
constexpr int ReplyBlockLen = 25;
// The configuration-time sender writes at most this much of its pending frame.
constexpr int PendingWriteLen = 7;

// 6-byte command frame 0, ID, C, L, H, 255. The magnitude is rounded half to
// even and only its low 16 bits travel; the sign comes from the unrounded
// value, so -0.4 goes out as "negative zero". Bytes 3..5 are never 0.
// nullopt when the ID is outside 0..255 or the value is not a finite number
// that fits 32 bits (nothing may be sent then).
std::optional<QByteArray> commandFrame(int busID, int command, double value);

// 7-byte set-ID frame 0, old, 44, new, 170, 255, blank; nullopt when an ID
// lies outside 0..255.
std::optional<QByteArray> setIdFrame(int oldID, int newID);

// 6-byte identify frame 0, ID, 124, 128, 170, 255.
std::optional<QByteArray> identifyFrame(int busID);

// A command frame as a unit reads it back.
struct DecodedCommand {
    int busID;
    int command;
    int value;   // signed; magnitude 0..65535
};
std::optional<DecodedCommand> decodeCommandFrame(const QByteArray& frame);

bool isSetIdFrame(const QByteArray& frame);
bool isIdentifyFrame(const QByteArray& frame);

} // namespace GaugeFrames
