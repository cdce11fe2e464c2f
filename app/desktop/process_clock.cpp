// SPDX-License-Identifier: GPL-3.0-or-later
#include "process_clock.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <ctime>
#include <unistd.h>

// Subtracts the start time the kernel records for this process from the time since boot, and gives
// -1 when a step fails.
qint64 millisecondsSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The command name may hold spaces; the fields after it never do.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // The start time is field 22, and the list begins with field 3, after the process id and the
    // name, so its index is 19.
    constexpr int kStartTimeField = 22 - 3;
    if (fields.size() <= kStartTimeField)
        return -1;
    bool ok = false;
    const qint64 startTicks = fields[kStartTimeField].toLongLong(&ok);
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (!ok || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1;
    const qint64 nowMs = qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    // At 100 ticks a second, 250 ticks are 2500 ms; multiplying first keeps the fraction of a
    // second.
    return nowMs - startTicks * 1000 / ticksPerSecond;
}
