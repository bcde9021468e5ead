#include "peers/IomModule.h"

#include "devices/GaugeFrames.h"

#include <algorithm>

IomModule::IomModule(QObject* parent) : QObject(parent)
{
    led.fill(-1);
    masters.fill(-1);
    switchType.fill(-1);
    line_.setResponder([this](const QByteArray& chunk, SimUnit&) {
        pending_.append(chunk);
        return takeFrames();
    });
}

int IomModule::pollCount() const
{
    int n = 0;
    for (const Command& c : commands_)
        if (c.command == 6) ++n;
    return n;
}

QByteArray IomModule::report(const std::array<bool, 48>& inputs, const std::array<int, 8>& readings, int model)
{
    QByteArray b(25, '\0');
    b[1] = char(10);
    b[3] = char(model);
    for (int i = 0; i < 48; ++i)
        if (inputs[size_t(i)]) b[5 + i / 8] = char(uint8_t(b[5 + i / 8]) | (0x80 >> (i % 8)));
    for (int c = 0; c < 8; ++c) {
        const int v = readings[size_t(c)] & 0xFFF;
        const int high = v >> 8;
        b[12 + c / 2] = char(uint8_t(b[12 + c / 2]) | (c % 2 == 0 ? high << 4 : high));
        b[16 + c] = char(v & 0xFF);
    }
    b[24] = char(255);
    return b;
}

QByteArray IomModule::report() const { return report(inputs, readings, model); }

void IomModule::answerEvery(int k)
{
    every_ = std::max(k, 1);
    sinceReport_ = 0;
}

QByteArray IomModule::answer()
{
    if (++sinceReport_ < every_)
        return {};
    sinceReport_ = 0;
    if (reply != Reply::Silent)
        ++reports_;
    QByteArray r = report();
    switch (reply) {
    case Reply::Normal: return r;
    case Reply::Silent: return {};
    case Reply::Short: return r.left(shortLength);
    case Reply::Long: return r.insert(1, QByteArray(2, '\0'));
    case Reply::BadStart: r[0] = char(1); return r;
    case Reply::BadEnd: r[24] = char(254); return r;
    }
    return r;
}

QString IomModule::describe(const Command& c)
{
    const QString lead = c.prefixed ? QStringLiteral("run ") : QStringLiteral("cfg ");
    switch (c.command) {
    case 6: return lead + QStringLiteral("poll %1").arg(c.value);
    case 8: return lead + QStringLiteral("power flags %1").arg(c.value);
    case 10: return lead + QStringLiteral("LED %1 %2").arg(c.value >> 8).arg((c.value & 255) ? "on" : "off");
    case 11: return lead + QStringLiteral("LED %1 master bits %2").arg(c.value & 255).arg(c.value >> 8);
    case 13: return lead + QStringLiteral("input %1 switch type %2").arg((c.value & 255) - 1).arg(c.value >> 8);
    case 14: return lead + QStringLiteral("debounce %1 ms").arg(c.value & 255);
    default: return lead + QStringLiteral("command %1 value %2").arg(c.command).arg(c.value);
    }
}

QByteArray IomModule::takeFrames()
{
    QByteArray out;
    for (;;) {
        // A frame starts with 0, 10; what comes before is the 255 of a run-time write or junk.
        const int at = int(pending_.indexOf(QByteArray("\x00\x0a", 2)));
        if (at < 0) {
            // Keep a last 0 that may start the next frame.
            const int keep = pending_.endsWith('\0') ? 1 : 0;
            junk_.append(pending_.left(pending_.size() - keep));
            pending_.remove(0, pending_.size() - keep);
            break;
        }
        const bool prefixed = at > 0 && uint8_t(pending_[at - 1]) == 255;
        junk_.append(pending_.left(prefixed ? at - 1 : at));
        pending_.remove(0, at);
        if (pending_.size() < 6)
            break;
        const QByteArray raw = pending_.left(6);
        const auto c = GaugeFrames::decodeCommandFrame(raw);
        if (uint8_t(raw[5]) != 255 || !c) {
            junk_.append(pending_.left(1));
            pending_.remove(0, 1);
            continue;
        }
        pending_.remove(0, 6);
        Command cmd{c->command, c->value, prefixed, raw};
        commands_.append(cmd);
        const int hi = (c->value >> 8) & 255;
        const int lo = c->value & 255;
        switch (c->command) {
        case 10:
            if (hi < 32) led[size_t(hi)] = lo;
            break;
        case 11:
            if (lo < 32) masters[size_t(lo)] = hi;
            break;
        case 13:
            if (lo >= 1 && lo <= 48) switchType[size_t(lo - 1)] = hi;
            break;
        case 14:
            debounce = lo;
            break;
        default:
            break;
        }
        if (onCommand)
            onCommand(cmd);
        if (c->command == 6)
            out += answer();
    }
    return out;
}
