#pragma once

#include <QLocale>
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

// The two ways a typed number is read.
// Leading number: the decimal number the text starts with (blanks before it skipped, "."
// as decimal point whatever the system's settings); nullopt when it starts with none.
std::optional<double> leadingNumber(const QString& text);
// leadingNumber, 0 when the text starts with no number.
double leadingNumberOr0(const QString& text);
// A number box as sent: its leading number, 0 when it is blank; nullopt when it holds
// something else (a letter), which must never go out as 0.
std::optional<double> typedNumber(const QString& text);

// A number box that refuses its text: which box, and what it takes ("a whole number from 0
// to 255").
struct BoxRefusal {
    QString box;
    QString takes;
};
// What the user is told: the window's own word for the refusal first, where it has one
// ("Incorrect data"), then the box and what it takes.
QString refusalMessage(const BoxRefusal& r, const QString& lead = QString());

// The system's number format: decimal and thousands separators as the system has them.
// Tests pin it with setSystemNumberLocale; the default is the system's locale.
QLocale systemNumberLocale();
void setSystemNumberLocale(const QLocale& locale);
// The whole text (blanks around it allowed) as a number in the system's format,
// thousands separators accepted; nullopt when it is no number.
std::optional<double> systemNumber(const QString& text);
// v rounded half to even, at least six digits, grouped by three with the system's
// thousands separator: 118000 -> "118,000", 5000 -> "005,000".
QString formatGrouped6(double v);
