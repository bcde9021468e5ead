#pragma once
// Run-time state of the stand-alone engine-cluster unit and its frame layout.

#include "devices/Devices.h"

#include <QByteArray>
#include <array>
#include <cstdint>
#include <optional>

inline std::array<int16_t, 19> ECNeedlePort{};   // engine 1 at [i], engine 2 at [i + 11]
// The frame being built; the last block read and its flag are the EC link's.
inline QByteArray ECOutString;
inline QByteArray& ECInString = LinkOf(SerialDevice::EC).InString;
inline int16_t& ECReplied = LinkOf(SerialDevice::EC).ReplyReceived;
inline QByteArray ECVersion;
inline int16_t ECRecalState = 0;
inline int16_t ECRecalCountdown = 0;
inline uint8_t ECBacklightOn = 0;
inline uint8_t ECDisplaysOn = 0;
inline uint8_t ECBacklightLevel = 0;
inline uint8_t ECBacklightCmd = 0;
inline int16_t ECPortsOpened = 0;

constexpr int ECFrameLen = 40;
constexpr int ECReplyLen = 16;

// 1-based frame position of each needle word's high byte; index 8 + i is
// engine 2's needle i + 1. Entries 7 and 8 share bytes 16-17 on purpose.
constexpr std::array<int, 16> NeedleBytePos{2, 4, 6, 22, 8, 12, 14, 16, 16, 18, 20, 10, 24, 26, 28, 30};

// The 40-byte frame that puts one needle at `steps` and every other word at 0;
// nullopt for a needle outside 0..15 or steps outside 16 bits.
std::optional<QByteArray> singleNeedleFrame(int needle, int steps, uint8_t backlightOn, uint8_t displaysOn);

// A reply counts when it is whole (16 bytes) and starts with 255; anything else is
// left alone (the receive buffer is not flushed).
// Whether bytes could be (part of) the unit's reply: it starts with 255, and nothing else
// of it but the version in characters 15 and 16 is read. A part without its first byte
// shows no reply.
bool ecReplyFits(const ReplyPart& part, const QByteArray& last);
// The unit answers each frame with one reply: its replies are read by turns, and a version
// is taken only from one whose framing is certain (see SerialLink).
BlockReader ecReplyReader();

void resetEngineClusterState();
