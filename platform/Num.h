#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// Nearest whole number, a half to the even neighbour (2.5 -> 2, 3.5 -> 4).
// std::nullopt for NaN, infinity and values that don't fit the target after rounding.
std::optional<uint8_t> toByte(double v);
std::optional<int16_t> toInt16(double v);
std::optional<int32_t> toInt32(double v);

// Nearest whole number with halves to even, as a double; NaN and infinity pass through.
double roundHalfEven(double v);

// Writes v by a picture: "0" a digit always shown, "#" a digit shown only when
// needed, "." the decimal point (always "." whatever the locale), e.g. "000",
// "00.0", "##0.00", "#####0.0#". The last shown decimal is rounded half away from
// zero on the value's 15-digit decimal form. NaN and infinity give "NaN", "Inf", "-Inf".
QString Format(double v, const QString& pattern);
