#include "devices/IoPoints.h"

#include "config/Tables.h"

bool ledOn(float v, const IomRow& row, float min, float max)
{
    const int cond = row.IomKeyOn;
    bool on = false;
    if ((cond & 1) && v == min) on = true;
    if ((cond & 2) && v == max) on = true;
    if ((cond & 4) && (max - min) / 100.0f * row.IomOnValue < v) on = true;
    if ((cond & 8) && v == float(row.IomSwitchType)) on = true;
    return (int(on) ^ row.IomIncDecFlags) != 0;
}
