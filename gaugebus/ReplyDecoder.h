#pragma once
// Reply blocks of the gauge-bus units: the framing checks of the receive event and the
// decoding of each unit type's block into simulator writes and run-time state.
//
// A block is 25 bytes: 0, bus ID, unit type, model, content, 255. Below, b(n) is byte n
// counted from 1, as the unit documentation numbers them.

#include "platform/SerialLink.h"

#include <QByteArray>
#include <cstdint>

// What the receive event does with what it read: TooShort (7 bytes or fewer)
// is dropped and the receive buffer left alone; OutOfStep (no 0 at the start
// or no 255 at byte 25) flushes the receive buffer; WellFormed counts for the
// handshake (ReplyReceived) and may be decoded. The gauge-bus link reads with it.
using ReplyCheck = BlockCheck;
ReplyCheck checkReplyBlock(const QByteArray& block);

// True when the type's marker letters (bytes 9 and 6) are right, or the type has none.
bool replyMarkersMatch(const QByteArray& block);

// Decodes a well-formed block by the unit type in byte 3. Only while the run loop runs.
// Anything that is not a well-formed block of a known type with the right markers, or
// whose type is not the one configured at its ID, changes nothing; every index taken
// from the block is checked first.
void decodeReplyBlock(const QByteArray& block);

// Per-type decoders; each expects a well-formed 25-byte block.
void decodeBusIoModule(const QByteArray& block);     // 10
void decodeAltimeter(const QByteArray& block);       // 101
void decodeAirlinerClock(const QByteArray& block);   // 104
void decodeHeadingIndicator(const QByteArray& block);// 105
void decodeVor1(const QByteArray& block);            // 106
void decodeVor2(const QByteArray& block);            // 107
void decodeAdfGauge(const QByteArray& block);        // 108
void decodeRadio(const QByteArray& block);           // 110, 111, 121
void decodeTransponder(const QByteArray& block);     // 112, 114
void decodeDme(const QByteArray& block);             // 113
void decodeBkComNav(const QByteArray& block);        // 120
void decodeBkTransponder(const QByteArray& block);   // 122
void decodeBkDme(const QByteArray& block);           // 123
void decodeBkAutopilot(const QByteArray& block);     // 124
void decodeBkAudioPanel(const QByteArray& block);    // 125
void decodeTrimWheel(const QByteArray& block);       // 140

// Conversions shared by several types.
// Five decimal digits of the word; the first four give 10000 + d1d2d3d4.
float replyFrequency(uint16_t word);
// Course in whole degrees 0..359 from a course word (1084 steps per turn).
float replyCourse(uint16_t word);
// Heading in degrees from a heading word (4320 steps per turn), folded above threshold.
float replyHeading(uint16_t word, double threshold);
// Transponder code as the decimal number of its four octal digits.
float replyTransponderCode(uint8_t high, uint8_t low);

// State the decoder keeps for the run loop: change detection and the autopilot.
struct ReplyState {
    float Vor1ObsLast = 0;
    float Vor2ObsLast = 0;
    int32_t BkDmeFreqLast = 0;

    // Time reported by an airliner clock; its date and hour go to the clock values of
    // the instrument value operations.
    int16_t ClockMinute = 0;
    int16_t ClockSecond = 0;

    // Autopilot (type 124).
    int16_t APUnitWord = 0;
    int16_t APSelectedAltitude = 0;
    int16_t APSelectedLast = 0;
    int32_t APReplyValue = 0;
    int16_t APReplyValue2 = 0;
    int16_t APReplyBit7 = 0;
    int16_t APReplyByte = 0;
    int16_t APFlagValue = 0;
    int16_t APAltModeValue = 0;
    int16_t APHold = 0;
    int16_t APCmd4Pending = 0;
    int32_t APCmd4Value = 0;
};

inline ReplyState replyState;

void resetReplyState();
