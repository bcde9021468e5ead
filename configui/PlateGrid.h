#pragma once
// The working copy of one calibration plate as the editor shows it: 21 rows of a value
// box and a step box. The editor copies its boxes in before an operation and back out
// after it; every rule of the grid lives here, free of widgets.

#include "config/Tables.h"
#include "platform/Num.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

constexpr int PlateRows = 21;   // points 0..20

// Numbers as the boxes hold them, "." as decimal point.
// leadingNumber, 0 when there is none (an empty box reads 0).
double lenientNumber(const QString& text);
// The whole text (blanks around it allowed) must be a decimal number.
std::optional<double> strictNumber(const QString& text);
// Rounded half to even into the 16-bit range.
std::optional<int16_t> strictInt16(const QString& text);
int16_t lenientInt16(const QString& text);   // 0 when it doesn't fit
// Plain decimal text, shortest form, at most 15 significant digits.
QString plainNumber(double v);

struct PlateGrid {
    std::array<QString, PlateRows> value;
    std::array<QString, PlateRows> step;
    std::array<bool, PlateRows> enabled;   // false = a grey row without "->" and "<-"

    int16_t LastPoint = 19;
    double PlateMin = 0;
    double PlateMax = 100;

    PlateGrid() { enabled.fill(true); }

    // Reload: every row emptied and enabled, then points 0..N of the plate. A stored N
    // outside 1..20 is brought into that range so the rows can show it.
    void loadPlate(const PlateEntry& plate);

    // Each returns the message to show, empty for none.
    QString range();
    QString divideValues();
    QString divideSteps();
    void clearValues();
    void clearSteps();

    struct Check {
        bool ok = false;
        QString message;   // the fault found, or the all-clear
    };
    Check check();

    // The plate as a save stores it into `base` (slot 0 and slot 25 keep base's values).
    // A new plate takes the steps of slots 2 and 3 leniently. nullopt, with the message,
    // when a box that must be read does not hold a number.
    std::optional<PlateEntry> toPlate(const PlateEntry& base, bool newPlate, QString* message) const;
};

namespace PlateText {
inline const QString MinMaxMissing = QStringLiteral("Minimum and/or maximum value missing or incorrect");
inline const QString MinimumMissing = QStringLiteral("Minimum value missing; Please correct");
inline const QString MinMaxEqual = QStringLiteral("Minimum and maximum values are equal; Please correct.");
inline const QString Verified = QStringLiteral("Plate verified and no errors found");
QString stepEmpty(int k);
QString notRising(int k);
// Failures the boxes can hold beyond the ones the editor always named.
QString valueNotNumber(int k);
QString valueMissing(int k);
QString stepNotNumber(int k);
}  // namespace PlateText
