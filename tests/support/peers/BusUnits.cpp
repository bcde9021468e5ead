#include "peers/BusUnits.h"

#include "devices/GaugeFrames.h"

#include <QTimer>

namespace {

// (1-based reply position, byte) pairs.
struct Byte {
    int at;
    int value;
};

QByteArray contentOf(std::initializer_list<Byte> bytes)
{
    QByteArray c(20, '\0');
    for (const Byte& b : bytes)
        c[b.at - 5] = char(b.value);
    return c;
}

} // namespace

BusUnits::BusUnits(QObject* parent) : QObject(parent)
{
    line_.setResponder([this](const QByteArray& chunk, SimUnit&) {
        pending_.append(chunk);
        return takeFrames();
    });
}

QByteArray BusUnits::identifyReply(int id, const Unit& u)
{
    QByteArray b(GaugeFrames::ReplyBlockLen, '\0');
    b[1] = char(id);
    b[2] = char(u.type);
    b[3] = char(u.model);
    b[4] = char(u.version);
    b[24] = char(255);
    return b;
}

QByteArray BusUnits::defaultContent(int type)
{
    switch (type) {
    case 101:   // altimeter: 29.92 inHg, pressure knob at rest, ready
        return contentOf({{7, 0x0B}, {8, 0xB0}, {12, 128}});
    case 104:   // airliner clock: 2024-5-17, 14:30:05, elapsed 0:12:40
        return contentOf({{7, 24}, {8, 5}, {9, 17}, {11, 14}, {12, 30}, {13, 5}, {16, 12}, {17, 40}});
    case 105:   // heading indicator: disk at 90 degrees, bug at 180
        return contentOf({{7, 0x04}, {8, 0x38}, {10, 0x08}, {11, 0x70}});
    case 106:
    case 107:
    case 108:   // course 90
        return contentOf({{7, 0x03}, {8, 0x2D}});
    case 109:   // light-aircraft clock: local 14:30:05, universal 12:30:05
        return contentOf({{7, 14}, {8, 30}, {9, 5}, {11, 12}, {12, 30}, {13, 5}});
    case 110:
    case 111:   // 118,000 active, 121,500 standby, switch at 3
        return contentOf({{7, 0x46}, {8, 0x50}, {10, 0x53}, {11, 0xFC}, {24, 3}});
    case 112:
    case 114:
    case 122:   // codes 7000 and 1200 as nibbles, IDENT off, transponder 1 active, switch 4, altitude source 1
        return contentOf({{7, 0x70}, {8, 0x00}, {10, 0x12}, {11, 0x00}, {15, 1}, {17, 4}, {23, 1}});
    case 113:   // DME switch at 2
        return contentOf({{17, 2}});
    case 120:   // COM 118,000 / 121,500, NAV 110,500 / 113,900
        return contentOf({{7, 0x46}, {8, 0x50}, {10, 0x53}, {11, 0xFC}, {13, 0x29}, {14, 0x04}, {16, 0x36}, {17, 0x4C}});
    case 121:   // ADF 345.0 / 1000.0 kHz, ADF mode, BFO 2
        return contentOf({{7, 0x0D}, {8, 0x7A}, {10, 0x27}, {11, 0x10}, {13, 1}, {15, 2}});
    case 123:   // FREQ, 113.900 MHz, NAV2, GS/T source 3
        return contentOf({{17, 2}, {19, 0x4C}, {20, 0x36}, {22, 1}, {24, 3}});
    case 124:   // 5000 ft, -700 ft/min, alert 6000, 30.41 inHg, AP and HDG lamps
        return contentOf({{7, 0x13}, {8, 0x88}, {10, 0xFD}, {11, 0x44}, {13, 0x17}, {14, 0x70}, {19, 0x0B}, {20, 0xE1},
                          {22, 3}});
    case 125:   // selector COM12, COM2, COM1 and MKR lit
        return contentOf({{7, 33}, {8, 2}, {10, 4}});
    case 130:   // green needle VOR, yellow needle ADF
        return contentOf({{7, 1}, {8, 0}});
    case 140:   // trim wheel at 50 percent
        return contentOf({{7, 0x03}, {8, 0x00}});
    default:
        return QByteArray(20, '\0');
    }
}

QByteArray BusUnits::pollReply(int id, const Unit& u)
{
    QByteArray b(GaugeFrames::ReplyBlockLen, '\0');
    b[1] = char(u.answerAs >= 0 ? u.answerAs : id);
    b[2] = char(u.type);
    if (!u.payloads.isEmpty()) {
        const QByteArray& p = u.payloads.first();
        for (int i = 0; i < 21 && i < p.size(); ++i)
            b[3 + i] = p[i];
    } else {
        b[3] = char(u.model);
        const QByteArray content = u.content.isEmpty() ? defaultContent(u.type) : u.content;
        for (int i = 0; i < 20 && i < content.size(); ++i)
            b[4 + i] = content[i];
    }
    b[24] = char(255);
    return b;
}

QString BusUnits::describe(const Frame& f)
{
    const QString lead = f.prefixed ? QStringLiteral("run ") : QStringLiteral("cfg ");
    switch (f.kind) {
    case Frame::Identify:
        return lead + QStringLiteral("identify ID %1").arg(f.id);
    case Frame::SetId:
        return lead + QStringLiteral("set-ID ID %1 -> %2").arg(f.id).arg(f.newId);
    case Frame::Command:
        break;
    }
    return lead + QStringLiteral("ID %1 command %2 value %3").arg(f.id).arg(f.command).arg(f.value);
}

QByteArray BusUnits::takeFrames()
{
    QByteArray answer;
    bool prefixed = false;
    for (;;) {
        // Frames start with 0; the 255 that leads a run-mode group and the blank
        // that ends a set-ID frame lie between them.
        while (!pending_.isEmpty() && pending_[0] != '\0') {
            prefixed = uint8_t(pending_[0]) == 255;
            if (!prefixed && pending_[0] != ' ')
                junk_.append(pending_[0]);
            pending_.remove(0, 1);
        }
        if (pending_.size() < 6)
            break;
        QByteArray raw = pending_.left(6);
        if (uint8_t(raw[5]) != 255) {
            junk_.append(pending_[0]);
            pending_.remove(0, 1);
            prefixed = false;
            continue;
        }
        Frame f;
        f.prefixed = prefixed;
        f.id = uint8_t(raw[1]);
        if (GaugeFrames::isIdentifyFrame(raw)) {
            f.kind = Frame::Identify;
        } else if (GaugeFrames::isSetIdFrame(raw)) {
            f.kind = Frame::SetId;
            f.newId = uint8_t(raw[3]);
            if (pending_.size() >= 7 && pending_[6] == ' ')
                raw.append(' ');
        } else if (const auto c = GaugeFrames::decodeCommandFrame(raw)) {
            f.command = c->command;
            f.value = c->value;
        } else {
            junk_.append(pending_[0]);
            pending_.remove(0, 1);
            prefixed = false;
            continue;
        }
        pending_.remove(0, 6);
        f.raw = raw;
        prefixed = false;
        frames_.append(f);
        if (onFrame)
            onFrame(f);

        auto it = units_.find(f.id);
        if (it == units_.end())
            continue;
        if (f.kind == Frame::Identify) {
            answer += identifyReply(f.id, it->second);
        } else if (f.kind == Frame::SetId) {
            const Unit u = it->second;
            units_.erase(it);
            units_[f.newId] = u;
        } else if (f.command == 7 || (f.command == 6 && it->second.type == 10)) {
            // An I/O module answers its input poll (command 6) with its input report.
            Unit& u = it->second;
            if (u.silent)
                continue;
            const QByteArray reply = pollReply(f.id, u);
            if (u.payloads.size() > 1)
                u.payloads.removeFirst();
            if (u.lateMs > 0)
                QTimer::singleShot(u.lateMs, this, [this, reply] { line_.write(reply); });
            else
                answer += reply;
        }
    }
    return answer;
}
