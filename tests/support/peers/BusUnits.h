#pragma once
// Simulated units on a gauge bus: one pseudo-terminal line (SimUnit) with any
// number of units behind it. Reads the frames the program sends, answers
// identify frames and polls (command 7; an I/O module, type 10, also its input poll,
// command 6) of the units present with 25-byte
// reply blocks, and moves a unit on a set-ID frame.
//
// A poll reply is 0, ID, type, then bytes 4..24 (the payload), then 255. The
// payload is the unit's own when set (a queue of payloads gives one per poll,
// the last one staying), else the type's default with plausible values where
// the dialogs read them. A unit can stay silent, answer late, or answer with
// another ID in byte 2.

#include "peers/SimUnit.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <map>

class BusUnits : public QObject {
    Q_OBJECT
public:
    struct Unit {
        Unit(int type_ = 1, int model_ = 1, int version_ = 1, QByteArray content_ = {})
            : type(type_), model(model_), version(version_), content(std::move(content_))
        {
        }
        int type = 1;
        int model = 1;
        int version = 1;
        // Bytes 5..24 of the default poll reply (20 bytes; the type's default when empty).
        QByteArray content;
        // Bytes 4..24 of the next poll replies (21 bytes each, zeros when shorter); each
        // poll takes the first, the last one stays. Empty: byte 4 the model, then content.
        QList<QByteArray> payloads;
        bool silent = false;
        int lateMs = 0;      // answers that long after the poll
        int answerAs = -1;   // the ID written into byte 2; -1: its own
    };

    struct Frame {
        enum Kind { Command, SetId, Identify } kind = Command;
        int id = 0;
        int command = 0;   // Command only
        int value = 0;     // Command only; signed
        int newId = 0;     // SetId only
        bool prefixed = false;   // came behind a 255 (run-mode group)
        QByteArray raw;
    };

    explicit BusUnits(QObject* parent = nullptr);

    bool isValid() const { return line_.isValid(); }
    QString slavePath() const { return line_.slavePath(); }
    SimUnit& line() { return line_; }

    void addUnit(int id, const Unit& u) { units_[id] = u; }
    // The unit at id (which must exist), for changing how it answers.
    Unit& unit(int id) { return units_.at(id); }
    void removeUnit(int id) { units_.erase(id); }
    bool hasUnit(int id) const { return units_.count(id) != 0; }
    const std::map<int, Unit>& units() const { return units_; }

    // Every frame read so far, in order.
    const QList<Frame>& frames() const { return frames_; }
    void clearFrames() { frames_.clear(); }
    // The bytes that were no frame (line noise, stray bytes).
    QByteArray junk() const { return junk_; }

    // Called for each frame as it is read.
    std::function<void(const Frame&)> onFrame;

    // Reply blocks (pure; also for tests that feed the program by hand).
    static QByteArray identifyReply(int id, const Unit& u);
    static QByteArray pollReply(int id, const Unit& u);
    // Bytes 5..24 a unit of this type reports when nothing else is set.
    static QByteArray defaultContent(int type);
    static QString describe(const Frame& f);

private:
    QByteArray takeFrames();

    SimUnit line_;
    std::map<int, Unit> units_;
    QList<Frame> frames_;
    QByteArray pending_;
    QByteArray junk_;
};
