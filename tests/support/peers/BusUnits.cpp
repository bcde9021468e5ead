#include "peers/BusUnits.h"

#include "gaugebus/GaugeFrames.h"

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

QByteArray BusUnits::pollReply(int id, const Unit& u)
{
    QByteArray b(GaugeFrames::ReplyBlockLen, '\0');
    b[1] = char(id);
    b[2] = char(u.type);
    b[3] = char(u.model);
    for (int i = 0; i < 20 && i < u.content.size(); ++i)
        b[4 + i] = u.content[i];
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
        } else if (f.command == 7) {
            answer += pollReply(f.id, it->second);
        }
    }
    return answer;
}
