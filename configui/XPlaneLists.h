#pragma once
// The X-Plane command and dataref list files, and the slot lines the function editor
// builds from their names.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

enum class XPlaneListKind { Commands, Datarefs };

inline const QString CommandListFile = QStringLiteral("Xplane_commands.txt");
inline const QString DatarefListFile = QStringLiteral("Xplane_References.txt");

QString xplaneListFileName(XPlaneListKind kind);
QString xplaneListHeader(XPlaneListKind kind);
QString xplaneListErrorLine(XPlaneListKind kind);

struct XPlaneList {
    // Numbered name lines ("0000 name"), then the error line when the file was missing
    // or malformed.
    QStringList lines;
    // The count the file announced, cut down to the names that were really there;
    // nullopt when no count was read (the caller keeps its old count then).
    std::optional<int16_t> count;
};

// Reads a list file from the current directory. A count larger than the names that
// follow lists the names present, then the error line.
XPlaneList readXPlaneList(XPlaneListKind kind);

// The name on a list line: from character 6 (after the number and its blank) to the
// first blank or the end. nullopt when the line is too short to hold one.
std::optional<QString> xplaneLineName(const QString& line);

// "#n:name" with n as the editor writes numbers, and for a dataref element e (1-based,
// 0 or less = none) "[e-1]". The caller appends CR LF.
QString commandSlotLine(double n, const QString& name);
std::optional<QString> datarefSlotLine(double n, const QString& name, double element);
