#pragma once
// What the engine-cluster set-up dialog lists and sends, free of widgets.

#include <QString>
#include <QStringList>
#include <cstdint>

// "-- Not Used --", then the gauge functions of the engine and fuel categories as
// "000. name".
QStringList ecFunctionEntries();
// "-- Not Used --", then the plates of the engine, fuel and cockpit categories.
QStringList ecPlateEntries();
// The number an entry stands for (its first three characters); 0 for "-- Not Used --".
int ecEntryNumber(const QString& entry);
// Position of the entry for `number` in a list; else 0 ("-- Not Used --") for
// number 0 and -1 for a number not listed.
int ecEntryIndex(const QStringList& entries, int number);

// Backlight command bits of the Set button.
uint8_t ecBacklightCommand(bool alwaysOn, bool onAtPowerOn, bool setDefault);

inline const QString EcNotUsed = QStringLiteral("-- Not Used --");
