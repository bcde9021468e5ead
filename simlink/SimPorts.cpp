#include "simlink/SimPorts.h"

#include "config/Constants.h"
#include "config/Tables.h"
#include "platform/MsgBox.h"
#include "platform/Num.h"
#include "simlink/ConvertUDP.h"
#include "simlink/SimlinkHooks.h"
#include "simlink/UdpReceiver.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Overflow = QStringLiteral("Overflow");
const QString TypeMismatch = QStringLiteral("Type mismatch");
const QString BadLine = QStringLiteral("Invalid procedure call or argument");
const QString CheckLimits =
    QStringLiteral("Check function definition for limits and calculation (pre-add/multiply/divide).");

ReentryGuard questionGuard;

bool isOpenPort(int port) { return port >= 0 && port < PortCount; }

// A scaled value as a single: too large gives infinity, as the hardware would.
float toSingle(double v)
{
    if (std::isfinite(v) && std::fabs(v) > double(FLT_MAX))
        return v > 0 ? INFINITY : -INFINITY;
    return float(v);
}

// True = go on (Yes). A question while another is open is not asked: the failed step
// is skipped as with Yes. Asked from a device loop's tick, a question answered Yes is
// remembered by its cause (its text when none is given) until that loop's next Run.
bool askContinue(const QString& text, const QString& cause = {})
{
    if (questionGuard.busy())
        return true;
    ReentryGuard::Scope scope(questionGuard);
    return MsgBoxYesNoOnce(text, cause.isEmpty() ? text : cause);
}

void shutDownAndEnd()
{
    CommandStopAll();
    ClearAllRREF();
    CloseUDP();
    callEndProgram();
}

// "0123" -> 123: the first four characters of the number's decimal text, at least four
// digits, as digits weighted 1000, 100, 10, 1.
std::optional<double> bcdValue(int16_t v)
{
    if (v < 0)
        return std::nullopt;
    const QString t = QString::number(v).rightJustified(4, QLatin1Char('0'));
    double r = 0;
    const int weight[4] = {1000, 100, 10, 1};
    for (int k = 0; k < 4; ++k)
        r += (t[k].unicode() - '0') * weight[k];
    return r;
}

// The number a BCD write stored: one decimal digit in each four bits, the first at the top.
double bcdFormValue(uint16_t form)
{
    return double((form >> 12 & 15) * 1000 + (form >> 8 & 15) * 100 + (form >> 4 & 15) * 10 + (form & 15));
}

// Raw value of a port by its datatype; nullopt when the datatype has none.
// why is set when the value could not be converted.
std::optional<double> rawValue(int port, const FunctionEntry& f, QString& why)
{
    switch (f.FunctionDataType) {
    case 0: {
        const int b = PortByteValue[port];
        return b > 127 ? b - 255 : b;
    }
    case 1:
        return PortIntValue[port];
    case 2: {
        const int w = PortIntValue[port];
        return w < 0 ? w + 65535 : w;
    }
    case 3:
        return double(float(PortLongValue[port]));
    case 4:
    case 7:
        return PortSingleValue[port];
    case 5:
        if (PortBcdForm[port] != 0)
            return bcdFormValue(uint16_t(PortIntValue[port]));
        if (const auto b = bcdValue(PortIntValue[port]))
            return *b;
        why = TypeMismatch;
        return 0.0;
    default:
        return std::nullopt;
    }
}

QString threeDigits(int v) { return QString::number(v).rightJustified(3, QLatin1Char('0')); }

}  // namespace

bool simlinkQuestionOpen() { return questionGuard.busy(); }

std::optional<SlotPair> slotPair(int fn, int slot)
{
    if (fn < 0 || fn > FunctionLast)
        return std::nullopt;
    const FunctionEntry& f = T.FunctionTable[fn];
    switch (slot) {
    case 0:
    case 1: return SlotPair{f.FunctionXPIndex1, f.FunctionXPValue1};
    case 2: return SlotPair{f.FunctionXPIndex2, f.FunctionXPValue2};
    case 3: return SlotPair{f.FunctionXPIndex3, f.FunctionXPValue3};
    case 4: return SlotPair{f.FunctionXPIndex4, f.FunctionXPValue4};
    default: return std::nullopt;
    }
}

void OpenSimPort(int16_t fn, uint8_t& slot, int16_t& port)
{
    if (fn < 1) {
        port = -1;
        return;
    }
    if (fn > FunctionStoredLast)
        return;
    const FunctionEntry& f = T.FunctionTable[fn];
    if (f.FunctionShortName.isEmpty()) {
        port = -1;
        return;
    }
    const QString warning = QStringLiteral("Warning: Opening Function number : ") + QString::number(fn) + CrLf;
    if (f.FunctionDivisor == 0)
        MsgBox(warning + QStringLiteral("Function contains division by zero."));
    if (f.FunctionMultiplier == 0)
        MsgBox(warning + QStringLiteral("Function contains multiply by zero."));
    if (slot == 0)
        slot = 1;

    const int p = PortCount;
    for (auto* v : {&PortFunction, &PortIntValue, &PortUsedBy})
        v->resize(p + 2);
    for (auto* v : {&PortSeqNr, &PortReadEnabled, &PortByteValue, &PortBcdForm})
        v->resize(p + 2);
    PortLongValue.resize(p + 2);
    PortSingleValue.resize(p + 2);
    PortCount = int16_t(p + 1);
    PortFunction[p] = fn;
    PortSeqNr[p] = slot;
    PortUsedBy[p] = CurrentPortUser;

    if (f.FunctionDataType == 7) {
        const auto pair = slotPair(fn, slot);
        const int freq = pair ? pair->valueNr : 0;
        if (freq > 0) {
            if (const auto name = cutSlotLine(f.FunctionFullName, slot)) {
                SendXplaneRREF(*name, freq, p, 1);
            } else if (!askContinue(QStringLiteral("Error opening Sim Portnr: ") + QString::number(port) +
                                    QStringLiteral(", Function Nr: ") + QString::number(fn) + CrLf +
                                    QStringLiteral("Continue?: "))) {
                callDump(QStringLiteral("Open SimPort for Function: "), fn, 0);
                return;
            }
            // Yes: without a name there is nothing to subscribe.
        }
    }
    port = int16_t(p);
    ++OpenPortCount;
}

void EnableReadSimPort(int16_t port)
{
    if (!isOpenPort(port))
        return;
    const auto pair = slotPair(PortFunction[port], PortSeqNr[port]);
    PortReadEnabled[port] = 1;
    if (T.FunctionTable[PortFunction[port]].FunctionDataType != 7 && pair)
        SendDSEL(pair->index);
}

void DisableReadSimPort(int16_t port)
{
    if (!isOpenPort(port))
        return;
    const auto pair = slotPair(PortFunction[port], PortSeqNr[port]);
    if (T.FunctionTable[PortFunction[port]].FunctionDataType != 7 && pair)
        SendUSEL(pair->index);
    PortReadEnabled[port] = 0;
}

void NewSeqNr(int16_t port, uint8_t slot)
{
    if (isOpenPort(port))
        PortSeqNr[port] = slot;
}

void GetPort(int16_t port, float& value)
{
    if (!isOpenPort(port) || PortReadEnabled[port] == 0)
        return;
    const int fn = PortFunction[port];
    const FunctionEntry& f = T.FunctionTable[fn];
    if (f.FunctionKind == 6) {
        if (f.FunctionMacroNr == 3)
            value = MacroValue;
        else if (f.FunctionMacroNr == 4)
            value = PortIntValue[port];
        return;
    }
    QString why;
    const auto raw = rawValue(port, f, why);
    if (!raw)
        return;
    if (!why.isEmpty()) {
        const QString q = QStringLiteral("Error at getting function:") + QString::number(fn) +
                          QStringLiteral(", Port number:") + QString::number(port) + QStringLiteral(" from X-Plane.") +
                          CrLf + QStringLiteral("Function name= ") + f.FunctionShortName + CrLf +
                          QStringLiteral("Error description: ") + why + CrLf + CheckLimits + CrLf +
                          QStringLiteral("Continue?");
        // Once per function and cause, whichever of the function's ports met it.
        if (!askContinue(q, QStringLiteral("GetPort %1: ").arg(fn) + why)) {
            callDump(QStringLiteral("Get SimPort, PortNr: "), port, 0);
            shutDownAndEnd();
            return;
        }
    }
    value = toSingle((*raw + double(f.FunctionPreAdd)) * double(f.FunctionMultiplier) / double(f.FunctionDivisor));
}

bool GetPortRaw(int port, float& value)
{
    if (!isOpenPort(port) || PortReadEnabled[port] == 0)
        return true;
    const FunctionEntry& f = T.FunctionTable[PortFunction[port]];
    QString why;
    const auto raw = rawValue(port, f, why);
    if (!why.isEmpty()) {
        MsgBox(QStringLiteral("Error at getting Offset:") + QString::number(PortFunction[port]) +
               QStringLiteral(" Sequence number:") + QString::number(PortSeqNr[port]) +
               QStringLiteral(" from simulator"));
        return false;
    }
    if (raw)
        value = toSingle(*raw);
    return true;
}

void PutPort(int16_t port, float& value)
{
    if (!isOpenPort(port))
        return;
    const int fn = PortFunction[port];
    const FunctionEntry& f = T.FunctionTable[fn];
    // True = go on with the next step.
    auto failed = [&](const QString& why) {
        const QString q = QStringLiteral("Error at putting function:") + QString::number(fn) +
                          QStringLiteral(", Port number: ") + QString::number(port) + QStringLiteral(" to Simulator.") +
                          CrLf + QStringLiteral("Error description: ") + why + CrLf + CheckLimits + CrLf +
                          QStringLiteral("Continue?");
        // Once per port and cause: the value that failed is not part of it.
        if (askContinue(q, QStringLiteral("PutPort %1: ").arg(port) + why))
            return true;
        callDump(QStringLiteral("Put SimPort, Portnr: "), port, value);
        shutDownAndEnd();
        return false;
    };

    if (f.FunctionKind == 6) {
        if (f.FunctionMacroNr == 3 || f.FunctionMacroNr == 4) {
            if (const auto w = toInt16(value))
                (f.FunctionMacroNr == 3 ? MacroValue : PortIntValue[port]) = *w;
            else
                failed(Overflow);
        }
        return;
    }

    const float raw0 = toSingle(double(value) * double(f.FunctionDivisor) / double(f.FunctionMultiplier) -
                                double(f.FunctionPreAdd));
    value = raw0;
    float raw = raw0;
    const uint8_t dataType = f.FunctionDataType;
    const auto pair = slotPair(fn, PortSeqNr[port]);
    // A slot without a pair (keystroke rows use 100) names nothing to write.
    if (!pair && dataType != 6 && dataType != 8)
        return;
    // DATA carries eight values of groups 0..255; anything else is not written anywhere.
    if (dataType <= 5 && (pair->index < 0 || pair->index > 255 || pair->valueNr > 7))
        return;

    // Whole number sent with DATA: left at 0 when its conversion failed and the user
    // chose to go on.
    int32_t whole = 0;
    auto toWhole = [&](double v) {
        if (const auto w = toInt16(v))
            whole = *w;
        else
            return failed(Overflow);
        return true;
    };

    switch (dataType) {
    case 0:
        if (const auto b = toByte(raw))
            PortByteValue[port] = *b;
        else if (!failed(Overflow))
            return;
        if (!toWhole(raw))
            return;
        SendDataInt(pair->index, pair->valueNr, whole);
        break;
    case 1:
        raw = std::clamp(raw, -32767.0f, 32767.0f);
        value = raw;
        if (!toWhole(raw))
            return;
        SendDataInt(pair->index, pair->valueNr, whole);
        break;
    case 2:
        if (!toWhole(raw))
            return;
        SendDataInt(pair->index, pair->valueNr, whole);
        break;
    case 3:
    case 4:
        SendDataFloat(pair->index, pair->valueNr, raw);
        break;
    case 5: {
        // The port keeps the BCD form (four digits, 16 bits: 8000..9999 use the sign bit);
        // the datagram carries the plain number.
        const auto n = toInt32(raw);
        if (n && *n >= 0) {
            const QString t = QString::number(*n).rightJustified(5, QLatin1Char('0'));
            uint16_t bcd = 0;
            for (int k = 1; k <= 4; ++k)
                bcd = uint16_t(bcd << 4 | (t[k].unicode() & 15));
            PortIntValue[port] = int16_t(bcd);
            PortBcdForm[port] = 1;
        } else if (!failed(n ? TypeMismatch : Overflow)) {
            return;
        }
        if (!toWhole(raw))
            return;
        SendDataInt(pair->index, pair->valueNr, whole);
        break;
    }
    case 6: {
        if (raw > 9) {
            raw = 9;
            value = raw;
        }
        uint8_t n = 0;
        if (const auto b = toByte(raw))
            n = *b;
        else if (!failed(Overflow))
            return;
        SendXplaneCommand(f.FunctionFullName, n);
        break;
    }
    case 7:
        if (const auto name = cutSlotLine(f.FunctionFullName, PortSeqNr[port])) {
            UdpPacket = *name;
            SendXplaneDREF(*name, raw);
        } else {
            // Yes or No, there is no name to write to.
            failed(BadLine);
        }
        break;
    default:
        break;
    }
}

void GetPortFFB(int16_t item)
{
    if (item < 0 || item > 20) {
        if (!askContinue(QStringLiteral("Error getting FFB Port, Offset number: ") + QString::number(item) + CrLf +
                         QStringLiteral("Continue?"))) {
            callDump(QStringLiteral("Get FFBport, Offsetnr: "), item, 0);
            shutDownAndEnd();
        }
        return;
    }
    float v = 0;
    GetPort(FFBPorts[item], v);
    if (item >= int16_t(FFBItemInputs.size()))
        return;
    const FfbItemInput& in = FFBItemInputs[size_t(item)];
    if (in.on)
        *in.on = v > 0 ? 1 : 0;
    else if (in.value)
        *in.value = v;
}

void PutPortFFB(int item)
{
    if (item < 0 || item > 20) {
        if (!askContinue(QStringLiteral("Error writing to FFB Port, Offset number: ") + QString::number(item) + CrLf +
                         QStringLiteral("Continue?"))) {
            callDump(QStringLiteral("Put FFBPort, Offsetnr: "), item, 0);
            shutDownAndEnd();
        }
        return;
    }
    float v = 0;
    // Only these items go back to the simulator.
    switch (item) {
    case 1: case 4: case 5: case 12: case 13: case 15: case 16: case 17: {
        const FfbItemInput& in = FFBItemInputs[size_t(item)];
        v = in.on ? float(*in.on) : in.value ? *in.value : 0.0f;
        break;
    }
    default: break;
    }
    PutPort(FFBPorts[item], v);
}

void CloseAllPorts()
{
    CommandStopAll();
    ClearAllRREF();
    PortFunction.assign(1, 0);
    PortSeqNr.assign(1, 0);
    PortReadEnabled.assign(1, 0);
    PortByteValue.assign(1, 0);
    PortBcdForm.assign(1, 0);
    PortIntValue.assign(1, 0);
    PortLongValue.assign(1, 0);
    PortSingleValue.assign(1, 0.0f);
    PortUsedBy.assign(1, 0);
    PortCount = 0;
    if (simlinkHooks.clearPortList)
        simlinkHooks.clearPortList();
    OpenPortCount = 0;
}

QString portUserLabel(int16_t code)
{
    if (code >= 1 && code <= 255)
        return QStringLiteral("ID:") + threeDigits(code);
    switch (code) {
    case 1000: return QStringLiteral("IOM#1");
    case 2000: return QStringLiteral("IOM#2");
    case 3000: return QStringLiteral("INTRN");
    case 4000: return QStringLiteral("ENGCl");
    case 5000: return QStringLiteral("YOKES");
    default: return QString();
    }
}

static QString dataTypeListText(int t)
{
    static const char* const texts[9] = {
        "Byte          ", "Integer       ", "Unsigned Int. ", "Long          ", "--------Float---------",
        "BCD code      ", "Xplane CMND   ", "Xplane Dataref ", "Not used"};
    return t >= 0 && t <= 8 ? QString::fromLatin1(texts[t]) : QString();
}

QString portListLine(int i)
{
    if (!isOpenPort(i))
        return QString();
    const FunctionEntry& f = T.FunctionTable[PortFunction[i]];
    return threeDigits(i) + QString(9, QLatin1Char(' ')) + portUserLabel(PortUsedBy[i]) +
           QString(11, QLatin1Char(' ')) + threeDigits(PortFunction[i]) + QStringLiteral("  - ") +
           QString::number(PortSeqNr[i]) + QString(9, QLatin1Char(' ')) + dataTypeListText(f.FunctionDataType) +
           QString(4, QLatin1Char(' ')) + f.FunctionShortName;
}

QString portDetailsText(const QString& line, int i)
{
    if (!isOpenPort(i))
        return QString();
    const int fn = PortFunction[i];
    const FunctionEntry& f = T.FunctionTable[fn];
    const int type = f.FunctionDataType;
    if (type != 4 && type != 6 && type != 7)
        return QString();
    QString header;
    if (line.mid(12, 2) == QLatin1String("ID")) {
        bool ok = false;
        const int id = line.mid(15, 3).toInt(&ok);
        if (ok && id >= 0 && id <= GaugeLast) {
            QString name;
            GetGaugeTypeName(T.GaugeRecord[id].GaugeType, name);
            header = QStringLiteral("Gauge type: ") + name + CrLf;
        }
    }
    const auto pair = slotPair(fn, PortSeqNr[i]);
    if (type == 7) {
        const int freq = pair ? pair->valueNr : 0;
        QString text = header + CrLf + QStringLiteral("RREF Ident (Port#)= ") + QString::number(i) + CrLf +
                       QStringLiteral("Frequency =") + QString::number(freq) + CrLf + QStringLiteral("Dataref= ") +
                       cutSlotLine(f.FunctionFullName, PortSeqNr[i]).value_or(QString()) + CrLf;
        if (freq == 0)
            text += QStringLiteral("It is a RREF Write only (DREF).");
        return text;
    }
    if (type == 6)
        return header + CrLf + QStringLiteral("CMND, Dataref= ") +
               cutSlotLine(f.FunctionFullName, PortSeqNr[i]).value_or(QString());
    return header + CrLf + QStringLiteral("DATA (float), name: ") + f.FunctionShortName + CrLf +
           QStringLiteral("Index Nr: ") + QString::number(pair ? pair->index : 0) + QStringLiteral(" Value Nr: ") +
           QString::number(pair ? pair->valueNr : 0);
}

void resetSimPorts()
{
    PortFunction.clear();
    PortSeqNr.clear();
    PortReadEnabled.clear();
    PortByteValue.clear();
    PortBcdForm.clear();
    PortIntValue.clear();
    PortLongValue.clear();
    PortSingleValue.clear();
    PortUsedBy.clear();
    PortCount = 0;
    OpenPortCount = 0;
    CurrentPortUser = 0;
    MacroValue = 0;
    FFBPorts.fill(0);
    FFBPortsOpened = false;
}
