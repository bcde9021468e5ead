#pragma once
// The UDP test console's own decoding of received datagrams, its view of the dataref
// subscriptions, and its copy of a dataref into a function. No widgets.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace UdpConsole {

// Program-wide: 1 while the console's logging is paused.
inline int16_t LoggingPaused = 0;

struct Decoded {
    QString raw;          // the raw box
    QStringList lines;    // lines for the decoded list (empty while logging is paused)
};

// Decodes one datagram as the console shows it. Stores RREF values into the subscription
// table and DATA values into DataValue; only whole records are read and only groups the
// table has are stored.
Decoded decode(const QByteArray& datagram, const QString& timeOfDay, const QString& localPortText, bool paused);

// Values as the console writes them: general decimal, up to 7 significant digits.
QString valueText(float v);

// The active-subscription list: one line per entry with frequency above 0, and the table
// index of each line; the "no references" line (with no index) for an empty table.
struct ActiveList {
    QStringList lines;
    std::vector<int> entries;
};
ActiveList activeList();

// "[i-1]" appended for an element box i above 0.
QString withElement(const QString& path, double element);

// A subscription's path split into the dataref and its element box (element + 1, 0 = none).
struct PathElement {
    QString path;
    int element = 0;
};
PathElement splitElement(const QString& path);

// The dataref name on a line of the dataref list.
QString referenceOfLine(const QString& line);

// Copies a dataref into function n; false with nothing written when refused. Asks before
// overwriting a description.
bool copyToFunction(double functionNr, const QString& path);

// Unsubscribes and removes the subscriptions whose identifiers are listed; the others stay.
void removeSubscriptions(const std::vector<int32_t>& identifiers);

inline const QString NoActiveRrefs = QStringLiteral("=== There are no active RREF references ===");
inline const QString CannotDecode = QStringLiteral("=== Package cannot be decoded. ===");
inline const QString FunctionRange = QStringLiteral("Function number must be between 51 and 269");
inline const QString OverwriteQuestion =
    QStringLiteral("The Description field of this function is not empty; Overwrite?");
inline const QString ListError = QStringLiteral(
    "=============== File with X-Plane References(Xplane_References.txt) not found or Incorrect ===============");

}  // namespace UdpConsole
