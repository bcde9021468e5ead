#pragma once
// A simulated force-feedback yoke on a pseudo-terminal: reads 13-byte command
// frames (resynchronising on 0x00), answers each with one 25-byte reply whose
// fields the holder sets, can move its raw positions toward the commanded
// targets, can misbehave (short, long, garbled reply, or none), and can also
// reply on a timer of its own as yoke 2 does.

#include "peers/SimUnit.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <array>
#include <functional>

class QTimer;

class SimYoke : public QObject {
    Q_OBJECT
public:
    struct Frame {
        int address = 0;
        int command = 0;
        std::array<int, 4> values{};
        QByteArray raw;
    };
    enum class Reply { Sound, Short, Long, Garbled, None };

    explicit SimYoke(QObject* parent = nullptr);

    bool isValid() const { return line_.isValid(); }
    QString slavePath() const { return line_.slavePath(); }
    SimUnit& line() { return line_; }

    // Reply fields.
    int type = 3;
    int rawRoll = 512;     // a value of 0x8000 or more puts 0x80+ in the high byte
    int rawPitch = 512;
    int switchHigh = 0;    // reply positions 13 and 14
    int switchLow = 0;
    int rollForce = 0;     // 16-bit as sent
    int pitchForce = 0;
    Reply reply = Reply::Sound;
    // Move the raw positions toward command 11's targets by this much per frame (0: stay).
    int followStep = 0;

    const QList<Frame>& frames() const { return frames_; }
    void clearFrames() { frames_.clear(); }
    QByteArray junk() const { return junk_; }
    std::function<void(const Frame&)> onFrame;
    // Changes each reply before it goes (a noisy line's strays inside it).
    std::function<void(QByteArray& reply)> onReply;

    // Replies every ms milliseconds whether asked or not (0 stops).
    void replyEvery(int ms);

    QByteArray replyBlock() const;
    static QString describe(const Frame& f);
    // The frames in bytes as the program wrote them (junk between them skipped).
    static QList<Frame> parseFrames(const QByteArray& bytes, QByteArray* junk = nullptr, int* used = nullptr);

private:
    QByteArray takeFrames();

    SimUnit line_;
    QList<Frame> frames_;
    QByteArray pending_;
    QByteArray junk_;
    QTimer* timer_ = nullptr;
};
