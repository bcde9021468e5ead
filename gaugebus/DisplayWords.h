#pragma once
// Words for the units' digit displays, lamps and clocks. Pure functions; conversions are
// checked and throw OutputError (gaugebus/NeedleMath.h).

#include <QString>
#include <cstdint>

// Digits of a formatted number as 4-bit groups, last digit lowest; sep is the position
// (1-based) of the last character that is not a digit, 0 when there is none.
struct DigitWord {
    uint16_t w = 0;
    int sep = 0;
};
DigitWord digitWord(const QString& s);

// The display of the small gauge with display: one decimal, 0.0..999.9 (the value is
// limited to that range for the display).
uint16_t gaugeDisplayWord(float value);

// DME indicator displays. Distance: tenths below 100, whole numbers from there on; speed
// the same, or always whole numbers (wholeSpeed); time in whole minutes.
// `invalid` adds the unit's "no reading" marks.
uint16_t dmeDistanceWord(float distance, bool invalid);
uint16_t dmeSpeedWord(float speed, bool wholeSpeed, bool invalid);
uint16_t dmeTimeWord(float minutes, bool invalid);

// Distance display of a radio magnetic indicator (second: the second display).
uint16_t rmiDistanceWord(float distance, bool second);

// Seconds of the day as the clocks carry them: above 65535 the value becomes 65535 minus
// the value.
int32_t foldDaySeconds(int32_t seconds);

// Airliner clock date: year (two digits, year - 2000) in bits 10..14, month 6..9, day 0..4.
// Years beyond 31 keep their low five bits, so the word always fits.
int16_t clockDateWord(int year2, int month, int day);

// Light-aircraft clock: battery voltage as volts * 256 + tenths; outside air temperature in
// degrees Celsius and Fahrenheit.
int16_t clockVoltageWord(float volts);
int16_t clockCelsius(float oat);
int16_t clockFahrenheit(float oat);

// Altimeter pressure as sent with command 12: inches of mercury * 100 or hPa, rounded down,
// computed in single precision. boxText gets the run window's pressure text.
int16_t altimeterPressure(float baroInHg, bool inHg, QString* boxText = nullptr);

// Motorized trim wheel: trim -1..1 to wheel position, and the reported position back to trim.
int16_t trimWheelPosition(float trim);
float trimFromWheel(int position);


