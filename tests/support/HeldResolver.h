#pragma once
// Name lookups that the test answers: a silent name server until then, or one that
// answers every name with the same address at once (from the event loop, as the
// system's resolver does).

#include "platform/UdpControl.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <optional>
#include <utility>

class HeldResolver {
public:
    explicit HeldResolver(std::optional<QHostAddress> answerAtOnce = std::nullopt)
    {
        previous_ = setHostResolver([this, answerAtOnce](const QString& name, QObject* context, HostFound done) {
            names_.append(name);
            held_.append({QPointer<QObject>(context), std::move(done)});
            if (answerAtOnce)
                QTimer::singleShot(0, &alive_, [this, a = *answerAtOnce] { answerAll(a); });
        });
    }
    ~HeldResolver() { setHostResolver(std::move(previous_)); }
    HeldResolver(const HeldResolver&) = delete;
    HeldResolver& operator=(const HeldResolver&) = delete;

    // Every name asked for, in order.
    QStringList names() const { return names_; }

    void answerAll(const QHostAddress& address)
    {
        const auto held = std::exchange(held_, {});
        for (const Lookup& l : held)
            if (l.context)
                l.done(address);
    }

private:
    struct Lookup {
        QPointer<QObject> context;
        HostFound done;
    };
    QObject alive_;   // no answer is posted to a resolver that is gone
    HostResolver previous_;
    QStringList names_;
    QList<Lookup> held_;
};
