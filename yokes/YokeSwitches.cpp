#include "yokes/YokeSwitches.h"

#include "config/Tables.h"
#include "devices/Devices.h"
#include "platform/Num.h"
#include "simlink/ConvertUDP.h"
#include "simlink/SimPorts.h"
#include "yokes/YokeInputs.h"
#include "yokes/YokeLoop.h"

#include <algorithm>
#include <cmath>

const QString XplaneCommandsFile = QStringLiteral("Xplane_commands.txt");
const QString XplaneCommandsError = QStringLiteral(
    "=============== File with X-Plane commands (Xplane_commands.txt) not found or Incorrect ===============");

namespace {

constexpr int TrimLimit = 1000;
constexpr float OffsetLimit = 50;

// The step per tick; a speed from a file that is not a number moves nothing.
double speed()
{
    const double v = double(T.Yoke1.TrimSwitchSpeed);
    return std::isfinite(v) ? std::clamp(v, -double(TrimLimit) * 2, double(TrimLimit) * 2) : 0.0;
}

// Press edge: true once when the function's memory goes from released to pressed.
bool pressed(YokeLoop& l, int fn, int16_t s)
{
    int16_t& m = l.SwitchMemory[size_t(fn)];
    if (s == m)
        return false;
    m = s;
    return s == 1;
}

void trim(YokeLoop& l, int16_t s, double step)
{
    if (s != 1)
        return;
    // Held at both ends whatever the speed's sign: the value goes out as the simulator's trim.
    l.TrimValue = int16_t(std::clamp(roundHalfEven(double(l.TrimValue) + step), -double(TrimLimit), double(TrimLimit)));
}

void offset(YokeLoop& l, float& value, int16_t s, double step, const char* box)
{
    if (s == 1)
        value = float(std::clamp(double(value) + step / 100, -double(OffsetLimit), double(OffsetLimit)));
    l.view.setText(QString::fromLatin1(box), Format(double(value), QStringLiteral("#0.0")));
}

void apMaster(YokeLoop& l, int fn, int16_t s, int value)
{
    if (!pressed(l, fn, s))
        return;
    FFBAPMaster = uint8_t(value < 0 ? 1 - FFBAPMaster : value);
    PutPortFFB(1);
}

void trimWheel(int wheel, int bit, int16_t s)
{
    if (const auto& request = deviceOwner().gaugeBus.trimWheel)
        request(wheel, bit, s == 1);
}

} // namespace

bool actsOnEdge(int fn)
{
    switch (fn) {
    case SwitchMasterSlave:
    case SwitchToggleAPMaster:
    case SwitchEnableAPMaster:
    case SwitchDisableAPMaster:
    case SwitchParkingBrake:
    case SwitchXplaneCommand:
        return true;
    default:
        return false;
    }
}

void installYokeSwitches(YokeLoop& loop, std::function<void()> swap)
{
    auto& f = loop.switchFunctions;
    f[SwitchTrimUp] = [](YokeLoop& l, int16_t s) { trim(l, s, speed()); };
    f[SwitchTrimDown] = [](YokeLoop& l, int16_t s) { trim(l, s, -speed()); };
    f[SwitchMasterSlave] = [swap = std::move(swap)](YokeLoop& l, int16_t s) {
        // Without a second yoke that answers, a swap would leave yoke 1 the slave of frozen
        // positions and nobody reporting to the simulator. Back to master it may always go.
        const bool yoke2Answers = !l.otherSilent();
        if (pressed(l, SwitchMasterSlave, s) && T.ComPortYoke2 != 0 && swap
            && (YokeState.Yoke1Slave != 0 || yoke2Answers))
            swap();
    };
    f[SwitchToggleAPMaster] = [](YokeLoop& l, int16_t s) { apMaster(l, SwitchToggleAPMaster, s, -1); };
    f[SwitchEnableAPMaster] = [](YokeLoop& l, int16_t s) { apMaster(l, SwitchEnableAPMaster, s, 1); };
    f[SwitchDisableAPMaster] = [](YokeLoop& l, int16_t s) { apMaster(l, SwitchDisableAPMaster, s, 0); };
    f[SwitchParkingBrake] = [](YokeLoop& l, int16_t s) {
        int16_t& m = l.SwitchMemory[SwitchParkingBrake];
        if (s == m)
            return;
        m = s;
        FFBParkingBrake = s != 0 ? 1.0f : 0.0f;
        PutPortFFB(13);
    };
    f[SwitchCenterPitchUp] = [](YokeLoop& l, int16_t s) {
        offset(l, l.PitchCentreOffset, s, -speed(), "BoxCenterElevator");
    };
    f[SwitchCenterPitchDown] = [](YokeLoop& l, int16_t s) {
        offset(l, l.PitchCentreOffset, s, speed(), "BoxCenterElevator");
    };
    f[SwitchCenterRollLeft] = [](YokeLoop& l, int16_t s) {
        offset(l, l.RollCentreOffset, s, -speed(), "boxCenterAilerons");
    };
    f[SwitchCenterRollRight] = [](YokeLoop& l, int16_t s) {
        offset(l, l.RollCentreOffset, s, speed(), "boxCenterAilerons");
    };
    f[SwitchTrimWheelDown] = [](YokeLoop&, int16_t s) { trimWheel(1, 1, s); };
    f[SwitchTrimWheelUp] = [](YokeLoop&, int16_t s) { trimWheel(1, 2, s); };
    f[SwitchTrimWheelLeft] = [](YokeLoop&, int16_t s) { trimWheel(2, 1, s); };
    f[SwitchTrimWheelRight] = [](YokeLoop&, int16_t s) { trimWheel(2, 2, s); };
    f[SwitchXplaneCommand] = [](YokeLoop& l, int16_t s) {
        if (pressed(l, SwitchXplaneCommand, s) && l.SwitchIndex >= 0 && l.SwitchIndex <= 20)
            SendXplaneCommand(T.Yoke1.SwitchCommand[size_t(l.SwitchIndex)], 0);
    };
}

namespace {

// Fields as a sequential text read gives them: separated by commas or line ends,
// blanks around a field dropped, quotes around it removed; blank lines skipped.
QStringList fields(const QByteArray& bytes)
{
    QStringList out;
    const QString text = QString::fromLatin1(bytes);
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto isEnd = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
    while (i < n) {
        while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t') || isEnd(text[i])))
            ++i;
        if (i >= n)
            break;
        QString field;
        if (text[i] == QLatin1Char('"')) {
            const qsizetype close = text.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = close < 0 ? n : close;
            field = text.mid(i + 1, stop - i - 1);
            i = stop + 1;
            while (i < n && text[i] != QLatin1Char(',') && !isEnd(text[i]))
                ++i;
        } else {
            const qsizetype start = i;
            while (i < n && text[i] != QLatin1Char(',') && !isEnd(text[i]))
                ++i;
            field = text.mid(start, i - start).trimmed();
        }
        if (i < n && text[i] == QLatin1Char(','))
            ++i;
        out.append(field);
    }
    return out;
}

} // namespace

XplaneCommandList parseXplaneCommands(const QByteArray& bytes, bool fileFound)
{
    XplaneCommandList list;
    const QStringList f = fileFound ? fields(bytes) : QStringList();
    if (f.isEmpty() || f[0] != QStringLiteral("List of Xplane Commands")) {
        list.lines.append(XplaneCommandsError);
        return list;
    }
    bool ok = false;
    const std::optional<int16_t> count = f.size() > 1 ? toInt16(f[1].toDouble(&ok)) : std::nullopt;
    if (!ok || !count) {
        list.lines.append(XplaneCommandsError);
        return list;
    }
    const int wanted = std::max<int>(*count, 0);
    const int present = std::min<int>(wanted, int(f.size()) - 2);
    for (int i = 0; i < present; ++i)
        list.lines.append(Format(i, QStringLiteral("0000")) + QLatin1Char(' ') + f[i + 2]);
    list.CommandCount = int16_t(present);
    // Fewer commands than announced: what is there, then the line saying the file is wrong.
    if (present < wanted)
        list.lines.append(XplaneCommandsError);
    return list;
}

QString commandOfListLine(const QString& line)
{
    return line.mid(5, std::max<qsizetype>(line.size() - 6, 0));
}
