#include "simlink/UdpConsole.h"

#include "config/Tables.h"
#include "platform/MsgBox.h"
#include "platform/Num.h"
#include "simlink/ConvertUDP.h"
#include "simlink/UdpReceiver.h"

#include <QRegularExpression>

namespace UdpConsole {

namespace {

const QString CrLf = QStringLiteral("\r\n");

float singleAt(const QByteArray& d, qsizetype at)
{
    float v;
    BytesToSingle(uint8_t(d[at]), uint8_t(d[at + 1]), uint8_t(d[at + 2]), uint8_t(d[at + 3]), v);
    return v;
}

}  // namespace

QString valueText(float v)
{
    return QString::number(double(v), 'g', 7);
}

Decoded decode(const QByteArray& d, const QString& timeOfDay, const QString& localPortText, bool paused)
{
    Decoded out;
    const qsizetype n = d.size();
    out.raw = QStringLiteral("Time: ") + timeOfDay + QStringLiteral(", Received from port ") + localPortText +
              QStringLiteral(". Packet Length: ") + QString::number(n) + CrLf + QStringLiteral("Data:") + CrLf;
    for (qsizetype i = 0; i < n; ++i)
        out.raw += QString::number(uint8_t(d[i])) + QLatin1Char(' ');
    if (paused)
        return out;

    const QByteArray kind = d.left(4);
    if (kind == "DREF") {
        if (n < 9) {
            out.lines << CannotDecode;
            return out;
        }
        out.lines << QStringLiteral("DREF package received:") + CrLf + CrLf + QStringLiteral("Data Value: ") +
                         valueText(singleAt(d, 5));
        out.lines << CrLf + QStringLiteral("Data Reference: ");
        for (qsizetype i = 9; i < n; ++i)
            out.lines << QString(QChar(uchar(d[i])));
    } else if (kind == "RREF") {
        // Whole records only: a short tail is no value.
        const qsizetype records = n > 5 ? (n - 5) / 8 : 0;
        out.lines << QStringLiteral("RREF package received, containing ") + QString::number(records) +
                         QStringLiteral(" Values:") + CrLf + CrLf;
        for (qsizetype r = 0; r < records; ++r) {
            const qsizetype at = 5 + 8 * r;
            const int16_t id = int16_t(uint16_t(uint8_t(d[at]) | uint8_t(d[at + 1]) << 8));
            const float v = singleAt(d, at + 4);
            out.lines << QStringLiteral("--Identifier: ") + QString::number(id) + QStringLiteral(", Data Value: ") +
                             valueText(v) + CrLf;
            for (int i = 0; i < RrefCount; ++i)
                if (RrefIndex[size_t(i)] == id)
                    RrefValue[size_t(i)] = v;
        }
    } else if (kind == "DATA") {
        const qsizetype records = n > 5 ? (n - 5) / 36 : 0;
        for (qsizetype j = 0; j < records; ++j) {
            const qsizetype at = 5 + 36 * j;
            const int g = uint8_t(d[at]);
            out.lines << QStringLiteral("Data Package received, Index: ") + QString::number(g);
            for (int k = 0; k < 8; ++k) {
                const float v = singleAt(d, at + 4 + 4 * k);
                // Groups beyond the table are shown but not stored.
                if (g <= DataGroupLast)
                    DataValue[size_t(g)][size_t(k)] = v;
                out.lines << QStringLiteral("--Value #") + QString::number(k) + QStringLiteral("= ") + valueText(v) + CrLf;
            }
        }
    }
    return out;
}

ActiveList activeList()
{
    ActiveList list;
    if (RrefCount <= 0) {
        list.lines << NoActiveRrefs;
        return list;
    }
    for (int i = 0; i < RrefCount; ++i) {
        if (RrefFrequency[size_t(i)] <= 0)
            continue;
        list.lines << QStringLiteral("Ident: ") + Format(RrefIndex[size_t(i)], QStringLiteral("000")) +
                          QStringLiteral(", Freq: ") + QString::number(RrefFrequency[size_t(i)]) +
                          QStringLiteral(" p/s ,Value= ") + Format(RrefValue[size_t(i)], QStringLiteral("00000.0")) +
                          QStringLiteral("  --->Dataref: ") + RrefPath[size_t(i)];
        list.entries.push_back(i);
    }
    return list;
}

QString withElement(const QString& path, double element)
{
    if (!(element > 0))
        return path;
    const auto i = toInt32(element);
    if (!i)
        return path;
    return path + QLatin1Char('[') + QString::number(int64_t(*i) - 1) + QLatin1Char(']');
}

PathElement splitElement(const QString& path)
{
    // Any number of digits in the brackets, not only one.
    static const QRegularExpression re(QStringLiteral("^(.*)\\[(\\d+)\\]$"));
    const QRegularExpressionMatch m = re.match(path);
    if (!m.hasMatch())
        return {path, 0};
    bool ok = false;
    const int e = m.captured(2).toInt(&ok);
    if (!ok)
        return {path, 0};
    return {m.captured(1), e + 1};
}

QString referenceOfLine(const QString& line)
{
    QString t = line;
    if (t.size() > 8)
        t = t.mid(5);
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    return blank < 0 ? t : t.left(blank);
}

bool copyToFunction(double functionNr, const QString& path)
{
    const auto n = toInt16(functionNr);
    if (!n || *n < 51 || *n > 269) {
        MsgBox(FunctionRange);
        return false;
    }
    FunctionEntry& f = T.FunctionTable[size_t(*n)];
    if (!f.FunctionFullName.isEmpty() && !MsgBoxYesNo(OverwriteQuestion, DefaultAnswer::No))
        return false;
    f.FunctionFullName = QStringLiteral("#1:") + path + CrLf;
    f.FunctionDataType = 7;
    f.FunctionXPIndex1 = 1;
    f.FunctionXPValue1 = 10;
    f.FunctionPreAdd = 0;
    f.FunctionMultiplier = 1;
    f.FunctionDivisor = 1;
    f.FunctionMacroNr = 0;
    return true;
}

void removeSubscriptions(const std::vector<int32_t>& identifiers)
{
    int i = 0;
    while (i < RrefCount) {
        const int32_t id = RrefIndex[size_t(i)];
        if (std::find(identifiers.begin(), identifiers.end(), id) == identifiers.end()) {
            ++i;
            continue;
        }
        SendXplaneRREF(RrefPath[size_t(i)], 0, id, 0);
        RrefFrequency.erase(RrefFrequency.begin() + i);
        RrefIndex.erase(RrefIndex.begin() + i);
        RrefPath.erase(RrefPath.begin() + i);
        RrefValue.erase(RrefValue.begin() + i);
        --RrefCount;
    }
}

}  // namespace UdpConsole
