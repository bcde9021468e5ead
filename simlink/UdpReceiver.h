#pragma once
// Datagrams from X-Plane into the port table, and the table of dataref subscriptions.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

constexpr int DataGroupLast = 150;

// The last datagram taken from the socket.
inline QByteArray UdpRxBuffer;
// Last value per DATA group 0..150 and value number 0..8 (the receiver writes 0..7).
inline std::array<std::array<float, 9>, DataGroupLast + 1> DataValue{};
inline int16_t PacketCounter = 0;
// Datagrams dropped because they came from another address than the simulator's.
inline int32_t ForeignPacketCounter = 0;
// Non-zero while the UDP test console owns the received datagrams.
inline int16_t UdpPause = 0;
inline uint8_t UdpTestPending = 0;

// Subscriptions: entries 0..RrefCount-1 in use, every array one element longer.
inline std::vector<int32_t> RrefFrequency(1);
inline std::vector<int32_t> RrefIndex(1);
inline std::vector<QString> RrefPath(1);
inline std::vector<float> RrefValue(1);
inline int16_t RrefCount = 0;

// Data-arrival event of WinsockUDP: takes one datagram and decodes it.
void WinsockUDP_DataArrival(int bytesTotal);
// Error event of WinsockUDP: reports, dumps and stops the run.
void WinsockUDP_Error(int number, const QString& description);

// Decodes one datagram that passed the address check (the benchmark calls this too).
void decodeDatagram(const QByteArray& datagram);

// Enters a subscription; false (after the message) when the identifier is already used.
bool addRrefSubscription(int32_t frequency, int32_t identifier, const QString& path);
// Unsubscribes every entry and empties the table.
void ClearAllRREF();

// X-Plane forgets every subscription when it restarts, and may come back already sending
// its own DATA output. Each kind is watched on its own while the run goes on: open RREF
// subscriptions with no RREF answer for SimulatorSilentMs are sent again, and so are the
// DSEL of the DATA groups of read-enabled ports with no DATA for as long; each at most
// once per SimulatorSilentMs, until its answers arrive.
constexpr int SimulatorSilentMs = 3000;
// Starts the watches afresh (Run); the receiver restarts one with every answer of its kind.
void restartSilenceWatch();
// Called every second while running: true while nothing at all comes from the simulator.
bool resubscribeIfSilent();
void SendSubscriptionsAgain();

// Received state and subscriptions back to the start (tests).
void resetReceiver();
