#pragma once
// Awkward table contents for round trips, and a field-by-field comparison of stored tables.

#include "config/Tables.h"

#include <QString>

// Fills every stored field with values that print or parse badly (extremes, long fractions,
// texts with commas, line breaks, byte 255). Plates and I/O rows as given.
void fillAwkwardTables(int iomCount = 5, int plateCount = 3);

// Compares every stored field (bitwise for singles and doubles) and reports each difference.
void expectStoredTablesEqual(const StoredTables& expected, const StoredTables& actual);

// A valid header for the running program.
QString goodHeader(const QString& version = ProgramVersionText);
