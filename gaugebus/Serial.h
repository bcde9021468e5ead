#pragma once
// The gauge-bus handshake (the serial links themselves: devices/Devices.h).
//
// Configuration mode (run loop stopped): frames queue in the order composed;
// the one in OutString (SendPending raised) is written by the bus clock's
// 5 ms sender (WriteCmdDuringConfigTick). Run mode: the tick collects its
// frames in the bus's own tick buffer, each behind a 255, the poll last, and
// SendOutString writes them in one go.

#include "devices/Devices.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

// Handshake state of the gauge bus, shared with the dialogs and the
// configuration tools. OutString is the frame the sender writes next
// (SendPending 1 until written); the last block read is the bus link's.
inline QByteArray OutString;
inline int16_t SendPending = 0;
inline QByteArray& InString = LinkOf(SerialDevice::Bus).InString;
inline int16_t& ReplyReceived = LinkOf(SerialDevice::Bus).ReplyReceived;
inline int16_t ReplyTimeout = 0;
// frmStatus.PollCmd: the tick's single poll group (255 and one frame).
inline QByteArray PollCmd;

// How long CheckGaugeResponds waits for a reply (a configuration-mode send
// waits at most ComposeWaitMs for the frames before it). Tests on a loaded
// machine may give a reply more time.
inline int ReplyWaitMs = 400;

// Configuration-mode sends. An ID a device took (the stand-alone I/O modules'
// 1000 and 2000) goes to that device; any other ID outside 0..255 sends nothing. While the run loop runs
// the frame goes out with the next tick's write instead. Each returns whether
// the frame was queued (false: refused, or the wait ended with its message).
bool ComposeGaugeCmd(int busID, int command, double value);
bool ComposeSetIdCmd(int oldID, int newID);
bool ComposeSetIdCmd(int oldID, int16_t& newID);   // newID := -1 on a bad ID
// IDs as typed by the user; a text that isn't an ID 0..255 is refused.
bool ComposeSetIdCmd(const QString& oldID, const QString& newID, int16_t* newIDVar = nullptr);
// Polls the unit (command 7) and waits for any well-formed reply; true when
// one came (it is in InString), false after the "doesn't respond" message.
bool CheckGaugeResponds(int busID);
// Polls the unit and waits, with the same deadline and message, only for a
// reply block that carries busID in byte 2 (another unit's block doesn't end
// the wait); returns that block. ReplyReceived and InString behave as for
// CheckGaugeResponds.
std::optional<QByteArray> ReadBackFor(int busID);
// Every well-formed reply block is numbered as it arrives and the last one of each bus
// ID is kept, so a dialog that asks without waiting takes only its own unit's answer to
// its own request: note ReplyBlockNumber() before the request, later ask for a block of
// busID numbered above it.
uint64_t ReplyBlockNumber();
std::optional<QByteArray> ReplyBlockSince(int busID, uint64_t number);

// Configuration mode, bypassing the queue: `frame` is the one the sender writes
// next, in place of any still pending (the bus search asks each ID in turn).
void SetPendingFrame(const QByteArray& frame);

// Run mode. A tick starts empty (BeginBusTick), appends its frames
// (QueueGaugeCmd), puts its poll last (AppendPollCmd) and writes them once
// (SendOutString). BusTickFrames: what the tick collected.
void BeginBusTick();
void QueueGaugeCmd(int busID, int command, double value);
void SetPollCmd(int busID, int command, double value);
void AppendPollCmd();
const QByteArray& BusTickFrames();
void SendOutString();

// One tick of the bus clock's 5 ms configuration-mode sender.
void WriteCmdDuringConfigTick();

// Run and Stop switch the bus between the two modes. Going
// to run mode moves a frame still pending into the next tick's write; going
// back writes what the last tick did not take.
void setBusRunMode(bool running);
bool busRunMode();

// What the bus link hands over on a receive event: a block goes into InString;
// true (and ReplyReceived := 1) for a well-formed reply block. The link's reader
// has already flushed the receive buffer for line errors and blocks out of step.
bool TakeBusReplyBlock(const LinkBlock& block);

// How the bus's link writes configuration frames: the pending frame is OutString with
// SendPending, 7 bytes of it go on the line, a frame held for the run goes behind 255.
FrameProtocol busFrameProtocol();

// The reply decoder, called by the bus clock's receive event for every
// well-formed block while the run loop runs. Empty: blocks are not decoded.
inline std::function<void(const QByteArray& block)> DecodeReplyBlock;

// Fixed texts.
inline const QString NoPowerMessage = QStringLiteral("No Power on Sorvu; Check Power Switch and Fuses");
inline const QString WrongGaugeIdMessage = QStringLiteral("Wrong GaugeID specification");
QString noResponseMessage(int busID);

// Back to the start state (tests).
void resetBusState();
