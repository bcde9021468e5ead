#pragma once
// The units read by turns, each with replies of its own for random line histories.

#include "iomodules/EngineCluster.h"
#include "iomodules/IomLink.h"
#include "peers/EcUnit.h"
#include "peers/IomModule.h"
#include "peers/SimYoke.h"
#include "platform/SerialLink.h"
#include "yokes/YokeLink.h"

#include <QByteArray>
#include <QList>
#include <array>
#include <functional>

struct UnitReplies {
    const char* name;
    BlockReader reader;
    std::function<QByteArray(int k)> reply;   // a reply of its own for every k
    // The positions that must read as sent: a yoke's after its marks are the switches' and
    // forces', which act only on what two replies in a row show.
    QList<int> read;
    // Replies of their own for every k whose marks stay in place read a byte early (after a
    // stray before them, or with one inside them before their marks) or a byte late (with the
    // byte the unit's replies begin with after them).
    std::function<QByteArray(int k)> early;
    std::function<QByteArray(int k)> late;
    // The positions the device reads at all: a reading that differs from every reply sent in one
    // of them was read out of step.
    bool devices(int pos) const { return !(pos < 32 && (reader.unread >> pos) & 1u); }
};

inline QList<UnitReplies> unitsReadByTurns()
{
    const auto yoke = [](int k) {
        SimYoke y;
        y.rawRoll = 100 + k % 800;
        y.rawPitch = 100 + (k / 800) % 800;
        y.switchLow = k % 7;
        // Now and then positions and switches that hold the marks' characters and the type, so
        // that a reading a byte early or late keeps its marks in place.
        if (k % 4 == 1) {
            y.rawRoll = (((k / 4) % 100) << 8) | 'P';
            y.rawPitch = (((k / 400) % 100) << 8) | 'S';
        } else if (k % 4 == 2) {
            y.rawRoll = (((k / 4) % 100) << 8) | 'P';
            y.rawPitch = ('P' << 8) | ((k / 400) % 0x80);
            y.switchHigh = 'S';
            y.switchLow = 3;
        }
        QByteArray r = y.replyBlock();
        // Bytes nobody reads may hold anything, the type too: a reading a byte off then
        // reads the type where it looks for it.
        if (k % 4 == 1)
            r[2] = char(y.type);
        else if (k % 4 == 2)
            r[4] = char(y.type);
        return r;
    };
    // Inputs and readings of its own for every k; the readings' high parts leave the marks'
    // checks in place read a byte off.
    const auto iomReport = [](int k, int first, int last) {
        std::array<bool, 48> inputs{};
        inputs[size_t(k % 48)] = true;
        return IomModule::report(inputs, {first, k % 1024, (k / 1024) % 1024, 4, 5, 6, 7, last}, 1);
    };
    QList<int> iomRead;
    for (int i = 0; i < IomReplyLen; ++i)
        if (i != 1 && i != 2 && i != 4 && i != 11)
            iomRead.append(i);
    const auto ec = [](int k) {
        QByteArray r = EcUnit::versionReply("00");
        r[14] = char(0x20 + k % 90);
        r[15] = char(0x20 + (k / 90) % 90);
        // Read by nobody: it tells two replies apart that read alike.
        r[1] = char(0x20 + (k / 8100) % 90);
        return r;
    };
    return {
        {"yoke", yokeReplyReader(), yoke, {3, 6, 7, 9, 10}, [yoke](int k) { return yoke(4 * k + 1); },
         [yoke](int k) { return yoke(4 * k + 2); }},
        {"I/O module", iomReportReader(),
         [](int k) {
             std::array<bool, 48> inputs{};
             inputs[size_t(k % 48)] = true;
             return IomModule::report(inputs, {k % 1024, (k / 1024) % 1024, 3, 4, 5, 6, 7, 8}, 1);
         },
         iomRead,
         // Its last reading 255: the byte before its end is the end's mark.
         [iomReport](int k) { return iomReport(k, 1, 255); },
         // Byte 1 (read by nobody) 0, its first reading's low byte without the bits a high part
         // may not hold.
         [iomReport](int k) {
             QByteArray r = iomReport(k, (k & 3) | ((k >> 2 & 3) << 4), 8);
             r[1] = 0;
             return r;
         }},
        {"engine cluster", ecReplyReader(), ec, {0, 14, 15}, ec,
         [ec](int k) {
             // Its second byte (read by nobody) the mark a reply begins with.
             QByteArray r = ec(k);
             r[1] = char(0xff);
             return r;
         }},
    };
}
