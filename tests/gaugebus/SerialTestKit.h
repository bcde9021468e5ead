#pragma once
// Serial lines on pseudo-terminals: port numbers mapped through "ComPorts.cfn"
// in the test's temporary directory, the bus state reset around each test.

#include "app/ProgramState.h"
#include "config/Tables.h"
#include "gaugebus/Serial.h"
#include "iomodules/EngineCluster.h"
#include "iomodules/IomLink.h"
#include "platform/CommPort.h"
#include "platform/ui/Forms.h"
#include "simlink/SimPorts.h"
#include "ScriptedBoxes.h"
#include "TempDirFixture.h"
#include "WaitFor.h"

#include <QFile>
#include <QMap>
#include <QTimer>
#include <functional>

class SerialLinesFixture : public TempDirFixture {
protected:
    void SetUp() override
    {
        TempDirFixture::SetUp();
        resetProgramState();
    }

    void TearDown() override
    {
        // A window left loaded keeps its timers ticking into the next test.
        Forms::destroyAll();
        CloseSerialPorts();
        resetProgramState();
        TempDirFixture::TearDown();
    }

    // Port number n opens `path`.
    void mapPort(int n, const QString& path)
    {
        map_[n] = path;
        QFile f(QStringLiteral("ComPorts.cfn"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (auto it = map_.cbegin(); it != map_.cend(); ++it)
            f.write(QStringLiteral("%1,\"%2\"\r\n").arg(it.key()).arg(it.value()).toLatin1());
    }

    // The gauge bus on port 1 and the engine-cluster unit on port 3.
    template <class Bus, class Cluster>
    void placeBusAndCluster(const Bus& bus, const Cluster& ec)
    {
        ASSERT_TRUE(bus.isValid());
        ASSERT_TRUE(ec.isValid());
        mapPort(1, bus.slavePath());
        mapPort(3, ec.slavePath());
        T.ComPortBus = 1;
        T.ComPortEC = 3;
    }

    QMap<int, QString> map_;
};

inline QByteArray hexBytes(const char* h) { return QByteArray::fromHex(h); }

// Composes each value from inside the wait of the one before, as a slider that
// moves again while its frame still waits does; `release` runs inside the
// innermost wait (to let the sender go).
inline void composeNested(const std::function<bool(int)>& compose, QList<int> values,
                          const std::function<void()>& release, QList<bool>& results)
{
    if (values.isEmpty()) {
        release();
        return;
    }
    const int v = values.takeFirst();
    QTimer::singleShot(0, [=, &results] { composeNested(compose, values, release, results); });
    results.append(compose(v));
}

// Functions defined as plain float values, so their simulator ports open.
inline void defineFunctions(int first, int last)
{
    for (int f = first; f <= last; ++f) {
        FunctionEntry& e = T.FunctionTable[size_t(f)];
        e.FunctionShortName = QStringLiteral("F%1").arg(f);
        e.FunctionDataType = 4;
        e.FunctionMultiplier = 1;
        e.FunctionDivisor = 1;
        e.FunctionXPIndex1 = 1;
    }
}
