#pragma once
// The one UDP socket to X-Plane and every datagram the program sends.
//
// Senders that fail (index or value number out of range, a command line that can't be
// cut, a path too long) send nothing and say nothing; only OpenUDP and SendXplaneRREF
// report their failures. Every datagram leaves from the port bound to LocalPortNr, so
// X-Plane's RREF answers come back to it.

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <cstdint>
#include <optional>

class UdpControl;

// Created on first use; its DataArrival and Error events go to the receiver.
UdpControl& WinsockUDP();

// Endpoint as the last OpenUDP converted it.
inline int32_t RemotePortNr = 0;
inline int32_t LocalPortNr = 0;
// The address RemoteHostText resolved to when the socket was last set up; the receiver
// takes datagrams from this address only. Null when the text names no host.
inline QHostAddress SimulatorAddress;

// Scratch: the name cut from a full name by the port operations.
inline QString UdpPacket;
inline QByteArray UselPacket;
inline QByteArray DselPacket;
inline QByteArray DrefFill;  // 508 NUL bytes

// Takes RemoteHostText into SimulatorAddress when the text is new since the last set-up,
// or always with `again` (the user has just set the endpoint: a failure already told is
// told again). A name is looked up in the background; SimulatorAddress stays null until
// the answer, and sends meanwhile go nowhere, quietly. The answer sends the open
// subscriptions again. Sends never look the host up.
void resolveSimulatorHost(bool again = false);

// Binds the socket to the local port towards the remote end; a failure is told.
void OpenUDP();
// The same, for a retry nobody asked for (the start window opens the link every few
// seconds while it waits): a failure the same as the one told last is not told again,
// until the link has opened, the user has set the endpoint or OpenUDP is asked for.
void retryOpenUDP();
void CloseUDP();
// Closes the link and keeps it closed (a yoke calibration: the simulator must not get
// uncalibrated positions). While held nothing binds the socket, re-subscriptions
// included, but what ends a subscription or a data output (RREF at frequency 0, USEL)
// still goes out; an open or close asked for meanwhile is remembered. The release opens the
// link when `open` is set, else leaves it as it was before the hold or as last asked.
void holdUdpClosed();
void releaseUdpHold(bool open);
void OpenSimCom();
void RunSimcom();
void StopSimcom();

void CommandStopAll();
void SendUSEL(int index);
void SendDSEL(int index);
void SendDataFloat(int index, int valueNr, float value);
void SendDataInt(int index, int valueNr, int32_t value);
void SendDataChar(int code);
void SendXplaneCommand(const QString& text, int n);
void SendXplaneDREF(const QString& path, float value);
// Mode 1 with frequency 1 or more first enters the subscription in the table; a taken
// identifier is reported there and nothing is sent.
void SendXplaneRREF(const QString& path, int32_t frequency, int32_t identifier, uint8_t mode);

void BytesToSingle(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, float& value);
void SingleToBytes(float value, uint8_t& b0, uint8_t& b1, uint8_t& b2, uint8_t& b3);
void LongToBytes4(int32_t value, QByteArray& text);

// Line n (0..9) of a command or dataref full name: the text between "#n:" and the CR LF
// after it. Empty optional when there is no such marker or no CR LF follows it.
std::optional<QString> cutSlotLine(const QString& fullName, int n);

// The datagram builders behind the senders (byte-exact, no socket). An empty optional
// means the sender sends nothing.
std::optional<QByteArray> buildSelPacket(const char* kind, int index);
std::optional<QByteArray> buildDataFloat(int index, int valueNr, float value);
std::optional<QByteArray> buildDataInt(int index, int valueNr, int32_t value);
std::optional<QByteArray> buildDataChar(int code, const QString& hostText);
std::optional<QByteArray> buildCommand(const QString& text, int n);
std::optional<QByteArray> buildDref(const QString& path, float value);
QByteArray buildRref(const QString& path, int32_t frequency, int32_t identifier);

// Closes the socket and forgets the endpoint (tests start from here).
void resetUdpLink();
