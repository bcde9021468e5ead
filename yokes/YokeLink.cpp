#include "yokes/YokeLink.h"

#include "devices/Devices.h"
#include "platform/CommPort.h"
#include "platform/MsgBox.h"
#include "platform/Num.h"
#include "platform/SerialLink.h"
#include "simlink/SimlinkHooks.h"
#include "yokes/YokeStartup.h"

#include <algorithm>
#include <cmath>

namespace {

const QString ProgressTexts[4] = {QStringLiteral("---"), QStringLiteral(" \\"), QStringLiteral(" |"),
                                  QStringLiteral(" /")};

int code(const QByteArray& r, int pos1)
{
    return uint8_t(r.at(pos1 - 1));
}

QString percentText(double v)
{
    return Format(v, QStringLiteral("#0.0"));
}

} // namespace

// ---- the CommPort line ---------------------------------------------------------------

CommPortYokePort::CommPortYokePort(SerialLink& link, QObject* parent) : QObject(parent), link_(link)
{
    link_.listen(this, [this](const LinkBlock& b) {
        if (onBlock)
            onBlock(b.event, b.bytes, b.check, b.clean, b.cameMsAgo, b.trailed, b.bySilence);
    });
}

bool CommPortYokePort::isOpen() const { return link_.port().PortOpen(); }

bool CommPortYokePort::open() { return link_.openPort(); }

bool CommPortYokePort::close() { return link_.closePort(); }

bool CommPortYokePort::write(const QByteArray& bytes)
{
    try {
        link_.writeTick(bytes);
    } catch (const CommError&) {
        return false;
    }
    return true;
}

bool CommPortYokePort::writeAtOnce(const QByteArray& bytes) { return link_.port().outputAtOnce(bytes); }

void CommPortYokePort::dropInput() { link_.dropInput(); }

void CommPortYokePort::takeReplies() { link_.endTurn(); }

bool CommPortYokePort::replyMayFollow() { return link_.replyMayFollow(); }

quint64 CommPortYokePort::opening() const { return link_.port().openings(); }

bool CommPortYokePort::lost() const { return link_.port().lost(); }

// ---- replies on the line -------------------------------------------------------------

namespace {

constexpr qsizetype TypeAt = 3;        // 0-based
constexpr qsizetype RollHighAt = 6;
constexpr qsizetype RollMarkAt = 8;    // "P"
constexpr qsizetype PitchHighAt = 9;
constexpr qsizetype PitchMarkAt = 11;  // "S"

} // namespace

BlockCheck checkYokeReply(const QByteArray& block)
{
    // The link hands over a reply's length; anything shorter is no reply either.
    return block.size() >= YokeReplyLen && block.at(RollMarkAt) == 'P' && block.at(PitchMarkAt) == 'S'
               ? BlockCheck::WellFormed
               : BlockCheck::OutOfStep;
}

bool yokeReplyFits(const ReplyPart& part, const QByteArray& last)
{
    if (!part.has(RollMarkAt) || !part.has(PitchMarkAt) || part.at(RollMarkAt) != 'P' || part.at(PitchMarkAt) != 'S')
        return false;
    // A raw position is a 16-bit number: a high byte of 0x80 or more is some other byte.
    for (qsizetype high : {RollHighAt, PitchHighAt})
        if (part.has(high) && part.at(high) >= 0x80)
            return false;
    // A unit keeps its type while it stays plugged in.
    return last.size() <= TypeAt || !part.has(TypeAt) || part.at(TypeAt) == uint8_t(last.at(TypeAt));
}

// A stray byte after the marks cannot be told from one trailing the reply; before them
// (and among them) it can. Positions 1-3, 5, 6, 15 and 20-25 are never read.
BlockReader yokeReplyReader()
{
    quint32 unread = 0;
    for (int pos1 : {1, 2, 3, 5, 6, 15, 20, 21, 22, 23, 24, 25})
        unread |= 1u << (pos1 - 1);
    return BlockReader::byTurn(YokeReplyLen, yokeReplyFits, int(PitchMarkAt + 1), unread);
}

// ---- frames --------------------------------------------------------------------------

QByteArray packYokeFrame(uint8_t address, int icmd, std::array<double, 4>& v)
{
    QByteArray f;
    f.reserve(YokeFrameLen);
    f.append(char(0x00));
    f.append(char(address));
    f.append(char((icmd & 0x7F) | 0x80));
    for (double& x : v) {
        if (!std::isfinite(x))
            return {};
        if (x < 0 || x > YokeMaxValue)
            x = YokeMaxValue;
        const int n = std::clamp(int(roundHalfEven(x)), 0, YokeMaxValue);
        f.append(char((n & 0x7F) | 0x80));
        f.append(char((n / 128) | 0x80));
    }
    f.append(char(0xFF));
    f.append(char(0xFF));
    return f;
}

// ---- the link ------------------------------------------------------------------------

YokeLink::YokeLink(int yoke, YokePort& p, SerialLink* l)
    : ownLine_(l ? nullptr : std::make_unique<SerialLink>(yokeReplyReader(), QStringLiteral("Yoke #%1").arg(yoke))),
      Yoke(yoke), port(p), line(l ? *l : *ownLine_), axes(yoke == 2 ? YokeState.Yoke2 : YokeState.Yoke1),
      cal(yoke == 2 ? YokeState.Yoke2Cal : YokeState.Yoke1Cal)
{
    port.onBlock = [this](int event, const QByteArray& block, BlockCheck check, bool clean, qint64 cameMsAgo,
                          bool trailed, bool bySilence) {
        MSComm1_OnComm(event, block, check, clean, cameMsAgo, trailed, bySilence);
    };
    reset();
}

QString YokeLink::packErrorText() const
{
    return QStringLiteral("Error Yoke%1 Port: ").arg(Yoke) + QStringLiteral("value is not a number");
}

void YokeLink::packFailed()
{
    // Only a value that is not a number gets here; the loop's limits keep it out.
    PendingOutput.clear();
    MsgBox(packErrorText());
    callEndProgram();
}

YokeLink::~YokeLink() = default;

void YokeLink::holdConfig(const QByteArray& frame)
{
    forgetFramesOfEarlierOpening();
    line.hold(frame);
}

void YokeLink::forgetFramesOfEarlierOpening()
{
    // A port opened again may lead to another device (a yoke replugged at the same
    // path): it gets only what is composed for it, after its own start-up.
    followOpenings();
    if (!port.isOpen() || session() == framesFor_)
        return;
    framesFor_ = session();
    PendingOutput.clear();
    line.dropHeld();
}

void YokeLink::followOpenings()
{
    if (port.opening() != sessionOpening_) {
        sessionOpening_ = port.opening();
        ++session_;
    }
}

bool YokeLink::configWaiting() const { return line.hasHeld(); }

bool YokeLink::lineBehind() const { return line.lineBehind(YokeTickMs); }

bool YokeLink::SendSerial()
{
    if (Muted) {
        PendingOutput.clear();
        return false;
    }
    forgetFramesOfEarlierOpening();
    if (PendingOutput.isEmpty() && !line.hasHeld())
        return true;
    if (!port.isOpen())
        return false;
    port.dropInput();
    // The waiting configuration frames last: each carries the settings as they
    // were when composed, never older than what a start-up frame before it carries.
    if (!port.write(line.withHeld(PendingOutput, 0)))
        return false;
    PendingOutput.clear();
    line.dropHeld();
    return true;
}

void YokeLink::RecoverCommPort()
{
    switch (LinkErrorState) {
    case 3:
        // The opening closed here is the session's, whoever opened it.
        followOpenings();
        closedOn_ = port.opening();
        if (port.close())
            LinkErrorState = 2;
        break;
    case 2:
        LinkErrorState = 1;
        break;
    case 1:
        if (reopenForRecovery() && SafeStateDue)
            sendSafeState(*this);
        break;
    default:
        break;
    }
}

bool YokeLink::reopenForRecovery()
{
    // Opened by someone else meanwhile: that opening ends the recovery, whatever it found.
    if (!port.isOpen()) {
        const bool sameYoke =
            !RecoveryOpenFailed && !port.lost() && port.opening() == closedOn_ && sessionOpening_ == closedOn_;
        RecoveryOpenFailed = !port.open();
        if (RecoveryOpenFailed)
            return false;
        if (sameYoke)
            sessionOpening_ = port.opening();
    }
    RecoveryOpenFailed = false;
    LinkErrorState = 0;
    return true;
}

void YokeLink::recoveryTick()
{
    RecoverCommPort();
    SendSerial();
}

void YokeLink::endRecovery()
{
    if (recovering())
        reopenForRecovery();
}

bool YokeLink::answerHeld() const { return line.holdsTurn(); }

bool YokeLink::holdsPortClosed() const { return recovering() && !RecoveryOpenFailed && !port.isOpen(); }

void YokeLink::MSComm1_OnComm(int event, const QByteArray& block, BlockCheck check, bool clean, qint64 cameMsAgo,
                              bool trailed, bool bySilence)
{
    onComm(event, block, check, clean, cameMsAgo, trailed, bySilence);
    if (changed)
        changed();
}

void YokeLink::onComm(int event, const QByteArray& block, BlockCheck check, bool clean, qint64 cameMsAgo, bool trailed,
                      bool bySilence)
{
    // No line event comes (the port tells of neither a break nor a framing error: both read as
    // strays). Bytes that may hold a reply out of step: nothing of them is believed.
    if (event != CommPort::comEvReceive || check == BlockCheck::Doubtful)
        return;
    // The link hands over a reply's length: a certain reply, or a turn of one reply's length
    // that is none.
    ReplyText = block;
    if (checkYokeReply(block) != BlockCheck::WellFormed) {
        view.setText(QStringLiteral("ReceivedMessage"), QStringLiteral("Garbled reply"));
        LinkErrorState = 3;
        return;
    }
    // Alone on the line with its marks in place, yet no reply (a raw position whose high byte
    // is 0x80 or more, a type the yoke does not have): nothing of it is decoded.
    if (check == BlockCheck::OutOfStep) {
        view.setText(QStringLiteral("ReceivedMessage"), QStringLiteral("Wrong Reply"));
        LinkErrorState = 3;
        return;
    }
    view.setText(QStringLiteral("ReceivedMessage"), QStringLiteral("Correct"));
    // A yoke answers every frame: a turn of its silence is a stalled line, and a reply only that
    // silence settled may still miss its last bytes. Nothing of it acts; the next reply acts on its own.
    if (bySilence)
        return;
    decode(block, clean, cameMsAgo, trailed);
}

int16_t YokeLink::position(int raw, int16_t centre, float scale) const
{
    // An unusable scale gives position 0 rather than an infinity or NaN to round.
    if (!std::isfinite(scale))
        scale = 0;
    const float p = float(raw - centre) * scale;
    const double r = roundHalfEven(double(p));
    return int16_t(std::clamp(r, -511.0, 511.0));
}

namespace {

// What two readings of a force both show: the one nearer zero, zero where they disagree on
// the direction.
int32_t forceBothShow(int32_t a, int32_t b)
{
    if ((a > 0) != (b > 0) || (a < 0) != (b < 0))
        return 0;
    return std::abs(a) < std::abs(b) ? a : b;
}

} // namespace

// Bytes after the marks cannot be told from bytes trailing the reply, so where the turn held
// a byte beyond whole replies a stray among them may have shifted what the switches and
// forces read: such a reply changes them only as far as the reply just before it shows the
// same, and only where the two came side by side as the line brings its replies, with nothing
// between them but the line's own trailer. Otherwise (strays between them, or either read out of
// step) it changes no switch and shows no force above the one shown. A clean reply acts at once.
// Positions and the unit type stand before the marks, whose framing the link makes certain.
void YokeLink::decode(const QByteArray& r, bool clean, qint64 cameMsAgo, bool trailed)
{
    const bool follows = trailed;

    YokeType = uint8_t(code(r, 4));

    auto axis = [&](int pos, int16_t centre, float scale, int16_t& into, const QString& box) {
        into = position(code(r, pos) * 256 + code(r, pos + 1), centre, scale);
        view.setText(box, percentText(double(into) / 511 * 100));
    };
    axis(7, cal.AilCentre, cal.AilScale, axes.Roll, QStringLiteral("boxBank"));
    axis(10, cal.ElevCentre, cal.ElevScale, axes.Pitch, QStringLiteral("boxPitch"));

    auto force = [&](int pos, int32_t& read, int32_t& into, const QString& box) {
        int32_t f = code(r, pos) * 256 + code(r, pos + 1);
        if (f > 32767)
            f = (f & 0x7FFF) - 32767;
        into = clean ? f : forceBothShow(f, follows ? read : into);
        read = f;
        view.setText(box, percentText(double(into) / 511 * 100));
    };
    force(16, ForcesRead[0], axes.RollForce, QStringLiteral("boxBankForce"));
    force(18, ForcesRead[1], axes.PitchForce, QStringLiteral("boxPitchForce"));

    view.setText(QStringLiteral("ProgressIndicator"), ProgressTexts[ProgressStep & 3]);
    ReplyCount = int16_t(ReplyCount + 1);
    ProgressStep = int16_t((ProgressStep + 1) & 3);

    std::array<int8_t, 16> read;
    read.fill(-1);
    const int c13 = code(r, 13);
    const int c14 = code(r, 14);
    if (YokeType != 3) {
        // Six switches, active low.
        const int bits13[4] = {0x20, 0x10, 0x08, 0x04};
        for (int i = 0; i < 4; ++i)
            read[size_t(i)] = (c13 & bits13[i]) == 0;
        read[4] = (c14 & 0x01) == 0;
        read[5] = (c14 & 0x10) == 0;
    } else {
        const int word = c13 * 256 + c14;
        for (int i = 0; i < 16; ++i)
            read[size_t(i)] = (word >> i) & 1;
    }
    const std::array<uint8_t, 16> before = SwitchState;
    for (size_t i = 0; i < read.size(); ++i) {
        if (read[i] < 0 || (!clean && (!follows || read[i] != SwitchesRead[i])))
            continue;
        SwitchState[i] = uint8_t(read[i]);
        view.setBack(elementName(QStringLiteral("SwitchIndicator"), int(i)), read[i] ? YokeRed : YokeGreen);
    }
    SwitchesRead = read;
    if (SwitchState != before) {
        if (SwitchesShown.size() >= YokeSwitchesShownMax)
            SwitchesShown.removeFirst();
        SwitchesShown.append(SwitchState);
    }
    ++SoundReplies;
    // When it came, not when it was read: a reply held for its verdict, or read after a hold-up
    // of the program, never lengthens the safety second.
    LastSoundAt = std::max(LastSoundAt, yokeNowMs() - cameMsAgo);
}

void YokeLink::showReplyRate()
{
    view.setText(QStringLiteral("boxUpdatesPerSecond"), QString::number(ReplyCount));
    ReplyCount = 0;
}

void YokeLink::reset()
{
    // Yoke 1's own address from the start: the status window may start it before its
    // window's activation sets the address again.
    GaugeIDYoke = Yoke == 2 ? 0 : 15;
    PendingOutput.clear();
    // The serial link under it too: its told losses, held frames and a loss still on its way.
    line.reset();
    ReplyText.clear();
    LinkErrorState = 0;
    ProgressStep = 0;
    ReplyCount = 0;
    YokeType = 0;
    SwitchState.fill(0);
    SwitchesShown.clear();
    SwitchesRead.fill(-1);
    ForcesRead.fill(0);
    SoundReplies = 0;
    SafeStateDue = false;
    Muted = false;
    RecoveryOpenFailed = false;
    LastSoundAt = 0;
    framesFor_ = 0;
    session_ = 0;
    sessionOpening_ = 0;
    closedOn_ = 0;
    view = YokeView{};
}

YokeLink& YokeLinkOf(int yoke)
{
    // Never destroyed, like the serial controls they sit on.
    static CommPortYokePort* ports[2] = {};
    static YokeLink* links[2] = {};
    const int i = yoke == 2 ? 1 : 0;
    if (!links[i]) {
        ports[i] = new CommPortYokePort(LinkOf(i ? SerialDevice::Yoke2 : SerialDevice::Yoke1));
        links[i] = new YokeLink(i + 1, *ports[i], &LinkOf(i ? SerialDevice::Yoke2 : SerialDevice::Yoke1));
    }
    return *links[i];
}
