#pragma once
// A loopback UDP port for the program's own end of the link. It is picked below the kernel's
// ephemeral range: the program closes and binds its port again while it waits for X-Plane,
// and a peer of another test bound to port 0 could otherwise take it in between.

#include <QHostAddress>
#include <QRandomGenerator>
#include <QUdpSocket>

inline quint16 freeUdpPort()
{
    for (int tries = 0; tries < 500; ++tries) {
        const auto port = quint16(QRandomGenerator::global()->bounded(20000, 32000));
        QUdpSocket s;
        if (s.bind(QHostAddress(QHostAddress::LocalHost), port, QAbstractSocket::DontShareAddress))
            return port;
    }
    QUdpSocket s;
    s.bind(QHostAddress(QHostAddress::LocalHost), 0);
    return s.localPort();
}
