#pragma once
// The serial link of a stand-alone I/O module, apart from its window: the
// window frmStatusIOM (module 1) or frmstatusIOM2 (module 2) shows it and runs
// its timers; the gauge-bus composer reaches it here even when no window exists.

#include <QByteArray>
#include <QString>
#include <cstdint>

class CommPort;

constexpr int IomFrameID = 10;   // the ID byte of every frame on this link
constexpr int IomSenderIntervalMs = 100;

struct IomLink {
    explicit IomLink(int module);

    const int Module;        // 1 or 2
    const int ModuleCode;    // 1000 or 2000
    QByteArray OutBuf;       // pending frame (halted) or the tick's frames (running)
    QByteArray InBuf;
    int16_t CmdPending = 0;
    int16_t ReplyReceived = 0;
    int16_t LoopRunning = 0;
    // Frames composed while the run loop runs, each behind a 255; they leave
    // with the next tick's write (withDeferred) or when the link halts.
    QByteArray DeferredOut;

    CommPort& port() const;
    int portNumber() const;      // ComPortIOM1 / ComPortIOM2
    QString portErrorText() const;

    // Configuration-time send: waits (at most ComposeWaitMs) for the previous
    // frame to leave, then puts this one in OutBuf. While running, defers it.
    // False when the frame was not queued.
    bool ComposeCmd(int ID, int Cmd, double Value);
    // Run time: appends 255 and a frame with the given ID byte to OutBuf.
    void QueueCmd(int ID, int Cmd, double Value);
    // One tick of the 100 ms halted-link sender.
    void WriteCmdDuringConfigTick();
    void OpenCommPort();

    // The tick's output with the deferred frames put before its last group
    // (the poll), which must stay last; empties DeferredOut.
    QByteArray withDeferred(const QByteArray& tickOut);
    // Halting: writes the deferred frames that no tick took.
    void flushDeferred();

    void reset();
};

IomLink& IomLinkOf(int module);   // 1 or 2
