#pragma once
// A simulated stand-alone I/O module on a pseudo-terminal: reads the 6-byte command
// frames (ID byte 10, optionally behind a 255), answers every poll (command 6), or only
// every k-th, at once with a 25-byte input report, and records what the commands set: LED states (10),
// master bits (11), switch types (13) and the debounce time (14).

#include "peers/SimUnit.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <functional>

class IomModule : public QObject {
    Q_OBJECT
public:
    struct Command {
        int command = 0;
        int value = 0;           // signed
        bool prefixed = false;   // came behind a 255 (a run-time write)
        QByteArray raw;
    };
    // How the next reports are sent: whole, not at all, cut to shortLength, with two
    // extra bytes after the start byte, with a wrong start or end byte.
    enum class Reply { Normal, Silent, Short, Long, BadStart, BadEnd };

    explicit IomModule(QObject* parent = nullptr);

    bool isValid() const { return line_.isValid(); }
    QString slavePath() const { return line_.slavePath(); }
    SimUnit& line() { return line_; }

    // What the reports carry; changes show in the next report.
    std::array<bool, 48> inputs{};
    std::array<int, 8> readings{};
    int model = 1;
    Reply reply = Reply::Normal;
    int shortLength = 22;   // characters of a Short report
    // Answers only the k-th poll from now, the 2k-th, and so on (k 1: every poll).
    void answerEvery(int k);
    int reportsSent() const { return reports_; }
    // The next poll gets a report (as the skipping stands; a Silent module sends none).
    bool answersNextPoll() const { return sinceReport_ + 1 >= every_ && reply != Reply::Silent; }

    // Every command read so far, in order.
    const QList<Command>& commands() const { return commands_; }
    void clearCommands() { commands_.clear(); }
    int pollCount() const;
    // LED state last set (-1: never), master bits, switch types (-1: never), debounce.
    std::array<int, 32> led;
    std::array<int, 32> masters;
    std::array<int, 48> switchType;
    int debounce = -1;
    QByteArray junk() const { return junk_; }

    std::function<void(const Command&)> onCommand;

    QByteArray report() const;
    static QByteArray report(const std::array<bool, 48>& inputs, const std::array<int, 8>& readings, int model);
    static QString describe(const Command& c);

private:
    QByteArray takeFrames();
    QByteArray answer();

    SimUnit line_;
    QList<Command> commands_;
    QByteArray pending_;
    QByteArray junk_;
    int every_ = 1;
    int sinceReport_ = 0;
    int reports_ = 0;
};
