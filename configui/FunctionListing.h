#pragma once
// The lines of the function list window: defined functions 1..300 under two separator
// lines, narrowed by an exact category and/or signal-type name.

#include <QString>
#include <QStringList>

struct FunctionListFilter {
    bool typeOn = false;
    QString type;       // compared exactly, case included
    bool categoryOn = false;
    QString category;
};

QStringList functionListingLines(const FunctionListFilter& filter);

// The function number a clicked line starts with (its first three characters), 0 when
// they hold no number.
int functionListingNumber(const QString& line);
