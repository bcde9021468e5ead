#include "gaugebus/Dump.h"

#include "config/Constants.h"
#include "config/FileAccess.h"
#include "config/RecordFile.h"
#include "config/Tables.h"
#include "gaugebus/RunTables.h"
#include "gaugebus/LineLoad.h"
#include "platform/MsgBox.h"
#include "simlink/SimPorts.h"
#include "simlink/UdpReceiver.h"

#include <QFile>
#include <cmath>

namespace {

// Who opened a port, as the dump names it.
QString portUserText(int user)
{
    if (user >= 0 && user <= 255) {
        // Looked up afresh for every port: the look-up keeps the name it is given when the
        // type is unknown, and that must be empty, not the previous port's device.
        QString name;
        GetGaugeTypeName(int16_t(T.GaugeRecord[size_t(user)].GaugeType), name);
        return QStringLiteral("ID:%1 ,Device: ").arg(user, 3, 10, QLatin1Char('0')) + name;
    }
    switch (user) {
    case 1000: return QStringLiteral("IOM#1");
    case 2000: return QStringLiteral("IOM#2");
    case 3000: return QStringLiteral("INTRN");
    case 4000: return QStringLiteral("ENGCl");
    case 5000: return QStringLiteral("YOKES");
    default: return QString();
    }
}

QString num(double v) { return dumpNumber(v); }

void writeDumpRecords(QIODevice& out, const QString& reason, int code, double value)
{
    auto record = [&](const QString& s) { RecordWriter(out).text(s).endRecord(); };
    const QString crlf = QStringLiteral("\r\n");

    record(QStringLiteral("Dump of Kavix Control Program"));
    record(crlf + QStringLiteral("Dump Caused by: ") + QStringLiteral("Module= ") + reason + QString::number(code) +
           QStringLiteral(", Value= ") + num(value));
    record(crlf + QStringLiteral("Activation = ") + QString::number(runTables.Activated) +
           QStringLiteral(", running = ") + QString::number(runTables.Running));
    if (busLineLoad.episodes > 0)
        record(crlf + QStringLiteral("Gauge bus overloaded ") + QString::number(busLineLoad.episodes)
               + QStringLiteral(" time(s), last: ") + busLineLoad.lastText);
    record(crlf + QStringLiteral("List of active Ports"));
    for (int p = 0; p < PortCount; ++p) {
        record(QStringLiteral("Port= ") + QString::number(p) + QStringLiteral(" FX= ") +
               QString::number(PortFunction[size_t(p)]) + QStringLiteral(" Seq= ") +
               QString::number(PortSeqNr[size_t(p)]) + QStringLiteral(" Rdf= ") +
               QString::number(PortReadEnabled[size_t(p)]) + QStringLiteral(" SdF= ") +
               num(PortSingleValue[size_t(p)]) + QStringLiteral(" Used by= ") + portUserText(PortUsedBy[size_t(p)]));
    }
    record(crlf + QStringLiteral("List of active RREFs"));
    for (int i = 0; i < RrefCount; ++i) {
        record(QStringLiteral("RREF#= ") + QString::number(i) + QStringLiteral(" Freq= ") +
               QString::number(RrefFrequency[size_t(i)]) + QStringLiteral(" Ident= ") +
               QString::number(RrefIndex[size_t(i)]) + QStringLiteral(" Dataref = ") + RrefPath[size_t(i)] +
               QStringLiteral("; Value = ") + num(RrefValue[size_t(i)]));
    }
    record(crlf + QStringLiteral("End of Dump"));
    record(crlf + QStringLiteral("========================= CONFIG FILE ======================="));
}

} // namespace

QString dumpNumber(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    const float f = float(value);
    if (double(f) == value) return QString::fromLatin1(formatSingle(f));
    return QString::fromLatin1(formatDouble(value));
}

void DumpKVC(const QString& reason, int code, double value)
{
    // Unbuffered, so a write that fails is seen at the record that failed.
    QFile file(DumpFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        MsgBox(QStringLiteral("Error writing Dump"));
        return;
    }
    try {
        writeDumpRecords(file, reason, code, value);
        WriteConfiguration(file);
    } catch (const std::exception&) {
        if (file.isOpen()) {
            try {
                RecordWriter(file).text(QStringLiteral("\r\nError writing Dump")).endRecord();
            } catch (const std::exception&) {
                // The file takes nothing more; closing it is all that is left.
            }
            file.close();
        }
        MsgBox(QStringLiteral("Error writing Dump"));
        return;
    }
    file.close();
    MsgBox(QStringLiteral("A dump is generated; File name: KVCDumpFile.txt"));
}
