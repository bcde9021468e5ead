#pragma once
// The PC's date and time as the program reads it. Everything that shows or sends the
// PC's clock reads it here, so a test can set the clock to the moment it needs.

#include <QDateTime>
#include <functional>

// The PC's current local date and time.
QDateTime pcDateTime();
// Replaces the clock; an empty function brings back the PC's own.
void setPcClock(std::function<QDateTime()> clock);
