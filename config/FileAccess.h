#pragma once
// Reading and writing configuration files and the start file.

#include "config/RecordFile.h"
#include "config/Tables.h"

class QIODevice;

// Reads the file named by T.CurrentConfigFile. The tables change only when the whole file was
// read; T.LoadFailed is 0 then and 1 after any failure or a "No" to a header question.
void ReadConfiguration();
// Reads name; it becomes T.CurrentConfigFile only when the load succeeds, so a later Save
// never writes the tables over a file that failed to load.
bool loadConfigurationFile(const QString& name);

// Writes the tables to T.CurrentConfigFile through a temporary file that replaces the old one
// only when complete. False on any failure (the old file is then left as it was).
// `why`, when given, receives the system's reason of a failure.
[[nodiscard]] bool SaveConfiguration(QString* why = nullptr);

// Writes every section to an open output and closes it; throws ConfigWriteError when a write
// fails. Sets T.Yoke2.SwitchFunction[0] to 255.
void WriteConfiguration(QIODevice& out);
// The same, leaving the output open.
void writeConfigurationRecords(QIODevice& out);

// Sets name and T.StartDelay from "DefaultStartFile.cfn", or "Default.cfg" and 10.
void ReadStartFile(QString& name);
// Replaces "DefaultStartFile.cfn"; shows the failure itself.
void WriteStartFile(const QString& name);

// Pieces shared with the partial import. Each reads the fields of one record into its target.
inline const QString StartFileName = QStringLiteral("DefaultStartFile.cfn");

void readGeneralSettings(RecordReader& r, GeneralSettings& g);
void readIomRow(RecordReader& r, IomRow& row);
void readFunction(RecordReader& r, FunctionEntry& f);
void readGaugeType(RecordReader& r, GaugeTypeEntry& e);
void readGauge(RecordReader& r, GaugeEntry& g);
void readEngineClusterEntry(RecordReader& r, StoredTables& t, int i);
void readPlate(RecordReader& r, PlateEntry& p);
// A count of rows or plates; negative or above max is a read error.
int16_t readCount(RecordReader& r, int16_t max);

enum class HeaderCheck { Accepted, TitleRefused, VersionRefused };
// Asks the title and version questions where the header calls for them.
HeaderCheck checkConfigHeader(const QString& header);
