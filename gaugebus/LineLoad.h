#pragma once

#include <QString>
#include <QtGlobal>

// The gauge bus carrying more than its line can (run mode). A tick that finds more than
// a tick's worth of line time still waiting writes no new frames; while such
// an episode lasts the run window shows `text`, and the dump names the last.
struct BusLineLoad {
    bool overloaded = false;
    int episodes = 0;
    qint64 tickBytes = 0;   // bytes of the last tick written
    int keptUpMs = 0;       // run time since the last tick the line was behind
    QString text;           // empty while the line keeps up
    QString lastText;
};
inline BusLineLoad busLineLoad;

// Asked before each run-mode tick (tickMs: the tick interval): true when the
// tick must leave its frames for a later one.
bool busLineBehind(int tickMs);
QString busOverloadText(int portNr, qint64 tickBytes, int tickMs);
