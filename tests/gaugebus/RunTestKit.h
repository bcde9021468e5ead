#pragma once
// Shared by the run tables, run loop and run window tests: a configuration whose
// functions all open, the simulator ports as (function, slot, read) triples, and
// gauge-bus frames written out by hand.

#include "app/ProgramState.h"
#include "config/Tables.h"
#include "gaugebus/RunTables.h"
#include "gaugebus/Serial.h"
#include "simlink/InstrumentValues.h"
#include "simlink/SimPorts.h"
#include "simlink/UdpReceiver.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <gtest/gtest.h>
#include <tuple>

namespace runkit {

struct Port {
    int fn;
    int slot;
    bool read;
    bool operator==(const Port&) const = default;
};

inline QList<Port> portsOfUser(int user)
{
    QList<Port> out;
    for (int p = 0; p < PortCount; ++p)
        if (PortUsedBy[p] == user) out.append({PortFunction[p], PortSeqNr[p], PortReadEnabled[p] != 0});
    return out;
}

// Every function 1..300 defined, so every open succeeds, as plain floats (4), or as
// datarefs without a subscription frequency (7), which read their port's single
// value and send nothing, so no UDP link is needed.
inline void defineAllFunctions(uint8_t dataType = 4)
{
    for (int f = 1; f <= FunctionStoredLast; ++f) {
        FunctionEntry& e = T.FunctionTable[f];
        e.FunctionShortName = QStringLiteral("F%1").arg(f);
        e.FunctionDataType = dataType;
        e.FunctionMultiplier = 1;
        e.FunctionDivisor = 1;
        e.FunctionMaximum = 1000;
        e.FunctionXPIndex1 = 1;
    }
}

inline void resetAll()
{
    resetProgramState();
}

// Sets the value a port reads (float functions).
inline void setPortValue(int port, float v)
{
    ASSERT_GE(port, 0);
    PortSingleValue[port] = v;
}

// "ComPorts.cfn" pointing port number n at a device.
inline void mapComPort(int n, const QString& path)
{
    QFile f(QStringLiteral("ComPorts.cfn"));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(QStringLiteral("%1,\"%2\"\r\n").arg(n).arg(path).toLatin1());
}

// One run-mode group: 255, 0, ID, C, L, H, 255 (hex bytes of the frame given).
inline QByteArray group(std::initializer_list<int> frame)
{
    QByteArray g(1, char(255));
    for (int b : frame) g.append(char(b));
    return g;
}

} // namespace runkit
