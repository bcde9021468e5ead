#include "peers/SimUnit.h"

#include <QSocketNotifier>

SimUnit::SimUnit(QObject* parent) : QObject(parent)
{
    if (!pty_.isValid())
        return;
    notifier_ = new QSocketNotifier(pty_.masterFd(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { poll(); });
}

SimUnit::~SimUnit()
{
    // The notifier must go before the descriptor it watches closes.
    delete notifier_;
    notifier_ = nullptr;
}

void SimUnit::poll()
{
    const QByteArray chunk = pty_.readAvailable();
    if (chunk.isEmpty())
        return;
    received_.append(chunk);
    emit bytesArrived(chunk);
    if (responder_) {
        const QByteArray answer = responder_(chunk, *this);
        if (!answer.isEmpty())
            pty_.write(answer);
    }
}

void SimUnit::hangUp()
{
    delete notifier_;
    notifier_ = nullptr;
    pty_.closeMaster();
}
