#pragma once

#include "peers/PtyPair.h"

#include <QByteArray>
#include <QObject>
#include <functional>

class QSocketNotifier;

// A simulated serial unit on the master side of a pseudo-terminal pair: records every
// byte that arrives and may answer through a scripted responder.
class SimUnit : public QObject {
    Q_OBJECT
public:
    explicit SimUnit(QObject* parent = nullptr);
    ~SimUnit() override;

    bool isValid() const { return pty_.isValid(); }
    QString slavePath() const { return pty_.slavePath(); }
    const PtyPair& pty() const { return pty_; }

    // Everything that arrived so far.
    QByteArray received() const { return received_; }
    void clearReceived() { received_.clear(); }

    // Sends bytes to the program.
    bool write(const QByteArray& bytes) { return pty_.write(bytes); }

    // Called with each chunk as it arrives (all bytes received so far are in received());
    // what it returns is written back to the program.
    using Responder = std::function<QByteArray(const QByteArray& chunk, SimUnit& unit)>;
    void setResponder(Responder r) { responder_ = std::move(r); }

    // Reads what is waiting without the event loop.
    void poll();
    // The unit goes away: the master side closes under the program's open port.
    void hangUp();

signals:
    void bytesArrived(const QByteArray& chunk);

private:
    PtyPair pty_;
    QSocketNotifier* notifier_ = nullptr;
    QByteArray received_;
    Responder responder_;
};
