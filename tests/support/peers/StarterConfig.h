#pragma once
// Configurations the tools write for a user: the first start of scripts/run.sh and the
// demonstration. Both go through the program's own writers, so they load as saved ones do.

#include <QString>
#include <cstdint>

// Start tables: X-Plane on 127.0.0.1:simPort, the program on localPort, function 300 reading
// the simulator's version (what the start window detects X-Plane by), no units, no serial port.
void setStarterTables(uint16_t simPort, uint16_t localPort);

// A dataref function read at frequency per second, pre-add 0, multiply and divide 1.
void defineDatarefFunction(int fn, const QString& shortName, const QString& path, int frequency, double max);

// Saves the tables as name (in the current directory) with a header the reader accepts and
// names it in "DefaultStartFile.cfn" with the given countdown. False when a file could not be
// written.
bool saveWithStartFile(const QString& name, int16_t startDelay);

// The first-start files: "Default.cfg" from setStarterTables(49000, 49003) and the start file
// naming it (10 s countdown), in dir.
bool writeFirstStartConfig(const QString& dir);

// The demonstration's files (tools/demo.sh): "Demo.cfg" and the start file naming it (3 s
// countdown) in dir, which becomes the current directory. Gauge bus on port 1, I/O module 1
// on 2, engine cluster on 3, yokes on 4 and 5; every function, needle, plate and I/O point
// in a category, as the dialogs list them.
bool writeDemoConfig(const QString& dir, uint16_t simPort, uint16_t localPort);
