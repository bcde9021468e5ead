#include "iomodules/EcLoop.h"

#include "config/Tables.h"
#include "iomodules/EngineCluster.h"
#include "platform/CommPort.h"
#include "platform/MsgBox.h"
#include "platform/Num.h"
#include "platform/SerialLink.h"
#include "simlink/SimPorts.h"

#include <cmath>
#include <utility>

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Frame positions (1-based) of each display's second byte, in order of use.
constexpr std::array<int, 4> DisplayEnds{37, 35, 31, 33};

// The numeric value of character n (1-based) of a box text; 0 for anything else.
int digitAt(const QString& text, int n)
{
    if (n > text.size())
        return 0;
    const QChar c = text.at(n - 1);
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : 0;
}

std::optional<int16_t> timesFour(double steps)
{
    const double s = steps * 4;
    if (!std::isfinite(s) || s < -32768 || s > 32767)
        return std::nullopt;
    return int16_t(s);
}

} // namespace

QString ecValueText(double value)
{
    return Format(value, QStringLiteral("###00.00"));
}

std::array<uint8_t, 2> ecDisplayPair(const QString& text)
{
    const int d1 = digitAt(text, 1), d2 = digitAt(text, 2), d3 = digitAt(text, 3), d4 = digitAt(text, 4);
    if (leadingNumberOr0(text) < 100)
        return {uint8_t((d4 + 1) * 16 + 11), uint8_t((d2 + 1) * 16 + (d1 + 1))};
    return {uint8_t(176 + d3 + 1), uint8_t((d2 + 1) * 16 + (d1 + 1))};
}

std::optional<EcStepFailure> ecValueToSteps(float value, int plate, int16_t& steps)
{
    using Kind = EcStepFailure::Kind;
    if (std::isnan(value))
        return EcStepFailure{Kind::NotANumber, QStringLiteral("The simulator value is not a number")};
    if (std::isinf(value))
        return EcStepFailure{Kind::Infinite, QStringLiteral("The simulator value is infinite")};
    if (plate < 0 || size_t(plate) >= T.PlateTable.size())
        return EcStepFailure{Kind::NoPlate, QStringLiteral("Plate %1 is not in the plate table").arg(plate)};
    const PlateEntry& p = T.PlateTable[size_t(plate)];
    auto tooFar = [plate] {
        return EcStepFailure{Kind::StepsOutOfRange, QStringLiteral("Step count out of range on plate %1").arg(plate)};
    };

    double v = value;
    const double min = p.PlateValue[2], max = p.PlateValue[3];
    if (v < min)
        v = min;
    if (v > max)
        v = max;
    if (v == min || v == max) {
        const auto s = timesFour(p.PlateStep[v == min ? 2 : 3]);
        if (!s)
            return tooFar();
        steps = *s;
        return std::nullopt;
    }

    // Point j of the plate lies in slot 4 + j; slot 25 is never stored.
    int k = 4;
    while (k < PlateSlots - 1 && p.PlateValue[size_t(k)] <= v)
        ++k;
    if (k >= PlateSlots - 1)
        return EcStepFailure{Kind::BeyondLastPoint, QStringLiteral("The value %1 lies beyond the last point of plate %2")
                                                        .arg(double(value))
                                                        .arg(plate)};
    const double x0 = p.PlateValue[size_t(k - 1)], x1 = p.PlateValue[size_t(k)];
    if (x1 == x0)
        return EcStepFailure{Kind::EqualValues,
                             QStringLiteral("Plate %1 has equal values in slots %2 and %3").arg(plate).arg(k - 1).arg(k)};
    const float f = float((v - x0) / (x1 - x0));
    const int y0 = p.PlateStep[size_t(k - 1)], y1 = p.PlateStep[size_t(k)];
    const float y = float(y0) + float(y1 - y0) * f;
    const auto s = timesFour(std::floor(double(y)));
    if (!s)
        return tooFar();
    steps = *s;
    return std::nullopt;
}

QString ecTickQuestion(const QString& description)
{
    return description + CrLf + QStringLiteral("Engine Cluster incorrect data or data out of range") + CrLf
        + QStringLiteral("Check boxes for incorrect values and adapt configuration file to correct") + CrLf
        + QStringLiteral("Continue?");
}

QString ecVersionText()
{
    if (ECVersion.isEmpty())
        return {};
    const QString v = QString::fromLatin1(ECVersion);
    return QStringLiteral("Version: ") + v.left(1) + QStringLiteral(".") + v.mid(1, 1);
}

bool takeEcReplyBlock(const LinkBlock& block)
{
    ECInString = block.bytes;
    ECVersion.clear();
    if (!block.wellFormed())
        return false;
    ECVersion = block.bytes.mid(14, 2);
    return true;
}

EcLoop::EcLoop() { reset(); }

void EcLoop::reset()
{
    valueText.fill(ecValueText(0));
    lastSteps_.fill(0);
    DisplayCount = 0;
    DisplayEnd = 0;
    LoopRunning = 0;
    FrameCount = 0;
    asking_ = false;
    answeredYes_.clear();
    // A port without a function (-1) is left alone by GetPort, so it reads a fresh 0
    // rather than the previous needle's value.
    readValue = [](int16_t port) {
        float v = 0;
        GetPort(port, v);
        return v;
    };
}

bool EcLoop::ask(const QString& description, const QString& cause)
{
    asking_ = true;
    const bool yes = MsgBoxYesNoOnce(ecTickQuestion(description), cause);
    asking_ = false;
    return yes;
}

void EcLoop::putWord(int frameIndex, int16_t steps)
{
    const int pos = NeedleBytePos[size_t(frameIndex)] - 1;
    const uint16_t word = uint16_t(steps);
    ECOutString[pos] = char(word >> 8);
    ECOutString[pos + 1] = char(word & 0xFF);
}

bool EcLoop::fillNeedle(int frameIndex, int16_t port, int plate)
{
    const float value = readValue(port);
    int16_t steps = 0;
    const std::optional<EcStepFailure> failure = ecValueToSteps(value, plate, steps);
    valueText[size_t(frameIndex)] = std::isfinite(value) ? ecValueText(value) : QString();
    if (!failure)
        lastSteps_[size_t(frameIndex)] = steps;
    else if (!ask(failure->description, QStringLiteral("needle %1: %2").arg(frameIndex).arg(int(failure->kind))))
        return false;
    // A needle whose steps could not be computed stays where it was.
    putWord(frameIndex, lastSteps_[size_t(frameIndex)]);
    return true;
}

void EcLoop::putDisplays(int boxIndex)
{
    ++DisplayCount;
    DisplayEnd = uint8_t(DisplayEnds[size_t(DisplayCount - 1)]);
    if (DisplayCount == 4)
        DisplayCount = 0;
    QString& text = valueText[size_t(boxIndex)];
    if (leadingNumberOr0(text) < 0)
        text = ecValueText(0);
    const auto pair = ecDisplayPair(text);
    ECOutString[DisplayEnd - 2] = char(pair[0]);
    ECOutString[DisplayEnd - 1] = char(pair[1]);
}

bool EcLoop::buildRunFrame()
{
    ECOutString = QByteArray(1, 'F') + QByteArray(ECFrameLen - 1, ' ');
    DisplayCount = 0;
    const bool dual = T.ECSettings[9] == 2;
    for (int i = 0; i <= 7; ++i) {
        if (T.ECNeedleFunction[size_t(i)] != 0) {
            const int plate = T.ECNeedlePlate[size_t(i)];
            if (!fillNeedle(i, ECNeedlePort[size_t(i)], plate))
                return false;
            if (dual) {
                if (!fillNeedle(i + 8, ECNeedlePort[size_t(i + 11)], plate))
                    return false;
            } else {
                valueText[size_t(i + 8)] = ecValueText(0);
                putWord(i + 8, 0);
            }
        }
        if (T.ECSettings[size_t(i)] == 1) {
            putDisplays(i);
            putDisplays(i + 8);
        }
    }

    if (ECRecalState == 2) {
        ECOutString = QByteArray(1, 'F') + QByteArray(ECFrameLen - 1, '\0');
        ECRecalState = 0;
    }
    if (ECRecalState == 1) {
        ECOutString = QByteArray(1, 'A') + QByteArray(ECFrameLen - 1, char(16));
        ECRecalState = 2;
        ECRecalCountdown = 5;
    }

    ECOutString[37] = char((ECBacklightOn == 1 ? 1 : 0) | (ECDisplaysOn == 0 ? 2 : 0) | ECBacklightLevel);
    ECOutString[38] = char(ECBacklightCmd);
    ECBacklightCmd = ECBacklightCmd & 1;
    ECOutString[39] = char(170);
    return true;
}

EcLoop::TickEnd EcLoop::tick(SerialLink& link)
{
    if (asking_)
        return TickEnd::Busy;
    if (link.lineBehind(EcTickMs))
        return TickEnd::NotSent;
    const AskOnce once(answeredYes_);
    if (!buildRunFrame())
        return TickEnd::Stop;
    try {
        CommPort& port = link.port();
        if (!port.PortOpen()) {
            // Its loss or failed opening was told: no question on top of it.
            if (link.failureTold())
                return TickEnd::NotSent;
            throw CommError("The engine cluster's port is not open");
        }
        link.dropInput();
        link.writeTick(ECOutString);
        return TickEnd::Sent;
    } catch (const std::exception& e) {
        const QString why = QString::fromLocal8Bit(e.what());
        return ask(why, QStringLiteral("port: ") + why) ? TickEnd::NotSent : TickEnd::Stop;
    }
}

EcLoop& ecLoop()
{
    static EcLoop loop;
    return loop;
}
