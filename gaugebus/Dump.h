#pragma once
// The diagnostic dump: a snapshot of the run state and the whole configuration in
// "KVCDumpFile.txt" in the current directory, replaced on every dump.

#include <QString>

inline const QString DumpFileName = QStringLiteral("KVCDumpFile.txt");

// reason is written followed by code; value (0, a port value or a gauge type) after it.
void DumpKVC(const QString& reason, int code, double value);

// Number text as the dump writes it: whole numbers plainly, single-precision values in
// their shortest form.
QString dumpNumber(double value);
