#pragma once
// What an I/O point's LED shows, on a gauge-bus I/O unit and on a stand-alone module alike.

struct IomRow;

// Whether the row's conditions hold for value v of its function (range min..max).
bool ledOn(float v, const IomRow& row, float min, float max);
