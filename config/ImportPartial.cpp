#include "config/ImportPartial.h"

#include "config/FileAccess.h"
#include "config/Tables.h"
#include "platform/MsgBox.h"

namespace {

const QString ImportReadError = QStringLiteral("Error in Configuration file");

} // namespace

void ImportPartialConfiguration(const ImportBoxes& box)
{
    T.LoadFailed = 0;
    // Chapters go into a copy first, so a bad file or a "No" changes nothing.
    StoredTables staged = T;
    try {
        RecordReader r = RecordReader::fromFile(T.CurrentConfigFile);
        r.expectKeyword(QStringLiteral("General"));
        if (box[ImportGeneral]) {
            readGeneralSettings(r, staged);
            if (checkConfigHeader(staged.ConfigHeader) != HeaderCheck::Accepted) {
                T.LoadFailed = 1;
                return;
            }
        } else {
            GeneralSettings dropped;
            readGeneralSettings(r, dropped);
        }

        r.expectKeyword(QStringLiteral("IOM"));
        const int16_t iomCount = readCount(r, MaxIomCount);
        if (box[ImportIom]) {
            staged.rebuildIomTable(iomCount);
            for (int row = 0; row < iomCount; ++row)
                readIomRow(r, staged.IomTable[size_t(row)]);
        } else {
            IomRow dropped;
            for (int row = 0; row < iomCount; ++row)
                readIomRow(r, dropped);
        }

        r.expectKeyword(QStringLiteral("Functions"));
        for (int f = 0; f <= FunctionStoredLast; ++f) {
            const bool keep = f <= 50 ? box[ImportStandardFunctions] : box[ImportConfigurableFunctions];
            readFunction(r, staged.FunctionTable[keep ? f : FunctionLast]);
        }

        r.expectKeyword(QStringLiteral("Gaugetypes"));
        for (int i = 0; i <= GaugeTypeStoredLast; ++i)
            readGaugeType(r, staged.GaugeTypeTable[box[ImportGaugeTypes] ? i : GaugeTypeLast]);

        r.expectKeyword(QStringLiteral("Gauges"));
        for (int id = 0; id <= GaugeStoredLast; ++id) {
            GaugeEntry& g = staged.GaugeRecord[box[ImportGauges] ? id : GaugeLast];
            const uint8_t status = g.GaugeStatus;
            readGauge(r, g);
            g.GaugeStatus = status;
        }

        r.expectKeyword(QStringLiteral("Engine Cluster Settings"));
        for (int i = 0; i <= ECLast; ++i) {
            if (box[ImportEngineCluster]) {
                readEngineClusterEntry(r, staged, i);
            } else {
                r.readInt16();
                r.readInt16();
                r.readInt16();
            }
        }

        // The file has plates only when a "Plates" keyword follows; anything else ends here.
        if (r.readText() == QLatin1String("Plates") && box[ImportPlates]) {
            const int16_t plateCount = readCount(r, MaxPlateCount);
            staged.rebuildPlateTable(plateCount);
            for (int p = 0; p < plateCount; ++p)
                readPlate(r, staged.PlateTable[size_t(p)]);
        }
    } catch (const ConfigReadError& e) {
        MsgBox(ImportReadError + QStringLiteral("\r\n") + e.description());
        T.LoadFailed = 1;
        return;
    }
    static_cast<StoredTables&>(T) = std::move(staged);
}
