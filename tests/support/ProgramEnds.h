#pragma once
// What every test of the program's end looks at: the yoke left without force, and whether
// the machine let the program run while it ended.

#include "peers/SimYoke.h"

#include <QFile>
#include <QList>
#include <gtest/gtest.h>
#include <sys/types.h>

// Yoke 1's last frames leave it without force: centres with force 0, both motors to standby.
inline void expectYoke1LeftWithoutForce(const QList<SimYoke::Frame>& f)
{
    ASSERT_GE(f.size(), 3);
    EXPECT_EQ(f[f.size() - 3].command, 11);
    EXPECT_EQ(f[f.size() - 3].values[1], 0);   // roll force
    EXPECT_EQ(f[f.size() - 3].values[3], 0);   // pitch force
    EXPECT_EQ(f[f.size() - 2].command, 14);
    EXPECT_EQ(f[f.size() - 1].command, 13);
    EXPECT_EQ(f.last().values[0], 2);           // motor to standby
}

// How long the machine has kept the process's main thread waiting to run, from the kernel's
// scheduler statistics; -1 where it does not say (or the process is gone).
inline qint64 waitedToRunMs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/schedstat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = stat.readAll().split(' ');
    bool ok = false;
    const long long waitedNs = fields.size() >= 2 ? fields[1].toLongLong(&ok) : -1;
    return ok ? qint64(waitedNs / 1'000'000) : -1;
}
