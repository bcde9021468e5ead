#pragma once
// The serial link of a stand-alone I/O module, apart from its window: the
// module's loop (IomLoop) clocks it and the window frmStatusIOM (module 1) or
// frmstatusIOM2 (module 2) shows it; the gauge-bus composer reaches it through the
// device owner even when no window exists.

#include "devices/Devices.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

class CommPort;

constexpr int IomFrameID = 10;   // the ID byte of every frame on this link
constexpr int IomSenderIntervalMs = 100;
constexpr int IomReplyLen = 25;

// Whether bytes could be a module's report, by what every report holds: 0 first, 255
// last, and readings of 0..1023 (so the high parts in bytes 13..16 are 0..3). Its two end
// bytes together are its only marks: 0 and 255 stand anywhere in a report's data, so a
// part cut off before either end shows no report.
bool iomReportFits(const ReplyPart& part, const QByteArray& last);
// The module answers each poll with one report: its reports are read by turns, and one is
// acted upon only when its framing is certain (see SerialLink).
BlockReader iomReportReader();

struct IomLink {
    explicit IomLink(int module);
    IomLink(const IomLink&) = delete;
    IomLink& operator=(const IomLink&) = delete;

    const int Module;        // 1 or 2
    const int ModuleCode;    // 1000 or 2000
    SerialLink& link;
    // The module's handshake: the frame the halted sender writes next (CmdPending 1
    // until written), or the tick's frames while running.
    QByteArray OutBuf;
    int16_t CmdPending = 0;
    // The link's last block and its flag under the module's names.
    QByteArray& InBuf;
    int16_t& ReplyReceived;
    int16_t& LoopRunning;    // startRun / stopRun

    CommPort& port() const;
    int portNumber() const;      // ComPortIOM1 / ComPortIOM2
    QString portErrorText() const;

    // Configuration-time send: queues the frame behind the earlier ones and
    // waits (at most ComposeWaitMs) for its turn. While running, defers it.
    // False when the frame was not queued.
    bool ComposeCmd(int ID, int Cmd, double Value);
    // Run time: appends 255 and a frame with the given ID byte to OutBuf.
    void QueueCmd(int ID, int Cmd, double Value);
    // One tick of the 100 ms halted-link sender.
    void WriteCmdDuringConfigTick();
    void OpenCommPort();

    // The tick's output with the deferred frames put before its last group
    // (the poll), which must stay last; the deferred frames count as sent.
    QByteArray withDeferred(const QByteArray& tickOut);
    // Halting: writes the deferred frames that no tick took.
    void flushDeferred();

    void reset();
};

IomLink& IomLinkOf(int module);   // 1 or 2
