#pragma once
// Ways out of the simulator link into modules that sit above it (the run window,
// the diagnostic dump, the program's exit). Each is set by its owner when that
// owner is created; an empty hook does nothing.
#include <QString>
#include <functional>

struct SimlinkHooks {
    // DumpKVC(reason, code, value): writes the diagnostic dump file.
    std::function<void(const QString& reason, int code, double value)> dump;
    // The run window's cmdStop_Click: stops the run loop (the program goes on).
    std::function<void()> stopRun;
    // The program's normal exit path (unsubscribe, close serial ports and UDP, quit).
    // Called after the user answered No to a "Continue?" question that ends the program.
    std::function<void()> endProgram;
    // The port list window empties its list (CloseAllPorts).
    std::function<void()> clearPortList;
};

inline SimlinkHooks simlinkHooks;

inline void callDump(const QString& reason, int code, double value)
{
    if (simlinkHooks.dump) simlinkHooks.dump(reason, code, value);
}
inline void callStopRun()
{
    if (simlinkHooks.stopRun) simlinkHooks.stopRun();
}
inline void callEndProgram()
{
    if (simlinkHooks.endProgram) simlinkHooks.endProgram();
}
