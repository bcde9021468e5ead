#pragma once
// A simulated engine-cluster unit on a pseudo-terminal: reads the program's 40-byte
// frames (getting back in step on a leading 'F' or 'A' and the closing 170),
// decodes the sixteen needle words, the four displays and the flag and command
// bytes, and answers with a 16-byte version block when told to: never, once, after
// every frame or after every k-th.

#include "peers/SimUnit.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <functional>

class EcUnit : public QObject {
    Q_OBJECT
public:
    struct Frame {
        char kind = 'F';                 // 'F' run or single-needle frame, 'A' recalibration request
        std::array<int, 16> words{};     // needle step words, signed, in NeedleBytePos order
        std::array<QString, 4> displays; // in order of use (second byte at 37, 35, 31, 33)
        uint8_t flags = 0;               // byte 38
        uint8_t command = 0;             // byte 39
        QByteArray raw;
    };
    enum class Reply { Never, Once, EveryFrame, EveryKth };

    explicit EcUnit(QObject* parent = nullptr);

    bool isValid() const { return line_.isValid(); }
    QString slavePath() const { return line_.slavePath(); }
    SimUnit& line() { return line_; }

    // The version the unit reports, two characters (e.g. "23" shows as 2.3).
    void setVersion(const QByteArray& twoChars) { version_ = twoChars; }
    void setReply(Reply r) { reply_ = r; }
    // Answers the k-th frame from now, the 2k-th, and so on (k 1: every frame).
    void replyEvery(int k);
    // Each reply goes in two pieces: its first `firstBytes`, the rest `ms` later, as a USB
    // adapter may hand it over (0 ms: whole).
    void splitReplies(int firstBytes, int ms) { line_.pauseInAnswers(firstBytes, ms); }
    int repliesSent() const { return replies_; }
    // Changes each reply before it goes (its version, say).
    std::function<void(QByteArray& reply)> onReply;

    const QList<Frame>& frames() const { return frames_; }
    // Every byte that reached the unit.
    qsizetype bytesReceived() const { return line_.received().size(); }
    void clearFrames() { frames_.clear(); }
    QByteArray junk() const { return junk_; }
    std::function<void(const Frame&)> onFrame;

    static Frame decode(const QByteArray& raw);
    // A display pair as the digits it shows ("12.3", "123"); "?" for bytes that
    // encode no digits.
    static QString displayText(uint8_t beforeLast, uint8_t last);
    static QByteArray versionReply(const QByteArray& twoChars);
    static QString describe(const Frame& f);

private:
    QByteArray takeFrames();

    SimUnit line_;
    QByteArray pending_;
    QByteArray junk_;
    QList<Frame> frames_;
    QByteArray version_ = "10";
    Reply reply_ = Reply::Never;
    int every_ = 1;
    int sinceReply_ = 0;
    int replies_ = 0;
};
