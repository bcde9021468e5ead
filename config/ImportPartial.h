#pragma once
// Importing chosen chapters of another configuration file into the tables.

#include <array>

// Chapters of the partial import, in the order of the dialog's check boxes.
enum ImportChapter {
    ImportGeneral,
    ImportIom,
    ImportStandardFunctions,
    ImportConfigurableFunctions,
    ImportGaugeTypes,
    ImportGauges,
    ImportPlates,
    ImportEngineCluster,
    ImportChapterCount
};
using ImportBoxes = std::array<bool, ImportChapterCount>;

// Reads the file named by T.CurrentConfigFile and replaces the ticked chapters. The tables
// change only when the file was read through; T.LoadFailed is 1 after a failure or a "No" to
// a header question, and nothing is changed then.
void ImportPartialConfiguration(const ImportBoxes& boxes);
