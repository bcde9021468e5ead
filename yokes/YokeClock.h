#pragma once
// The clocks of a yoke's loop: the 40 ms control tick and the one-second standby
// countdown. The loop owns them, so they run whether or not a window shows the
// yoke; its window starts and stops them and refreshes on `ticked`.

#include <QTimer>
#include <functional>

constexpr int YokeTickMs = 40;
constexpr int YokeSecondMs = 1000;

// Monotonic milliseconds: how long a yoke has been silent.
qint64 yokeNowMs();
// Tests run the yoke's silence on a clock of their own; an empty one gives back the
// monotonic clock.
void setYokeClock(std::function<qint64()> now);

class YokeClock {
    QTimer process_;
    QTimer powerOff_;

public:
    // What each timer runs, and the loop's switch for its tick (timerOn).
    YokeClock(std::function<void()> tick, std::function<void()> second, std::function<bool()> tickWanted);
    YokeClock(const YokeClock&) = delete;
    YokeClock& operator=(const YokeClock&) = delete;

    QTimer* const ProcessTimer = &process_;
    QTimer* const SwichPowerOffTimer = &powerOff_;
    // After each tick and each second, for whoever shows the yoke.
    std::function<void()> ticked;

    // Run starts both, Stop stops both.
    void start();
    void stop();
    // The control tick follows the loop's switch: a mode turns it on, the end of a
    // start-up while stopped turns it off. Each tick ends with this.
    void followLoopTimer();
    // One tick or one second, as the timers run them.
    void tickNow();
    void secondNow();

private:
    std::function<void()> tick_;
    std::function<void()> second_;
    std::function<bool()> tickWanted_;
};
