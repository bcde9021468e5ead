#include "config/FileAccess.h"

#include "platform/MsgBox.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

namespace {

const QString TitleQuestion = QStringLiteral(
    "The selected Configuration file is possibly not compatible with this program.\r\n"
    "In case a config from a previous version, ignore errors save it again.\r\n"
    "Continue?");
const QString VersionQuestion = QStringLiteral(
    "The version of selected Configuration file differs from program version.\r\n"
    "Possibly the functions differ or are missing. Partially import the functions if needed.\r\n"
    "Correct and/or check and (re)save the configuration file.\r\n"
    "Continue?");
const QString ReadErrorText = QStringLiteral("Error Configuration file. ");
const QString StartFileErrorText = QStringLiteral("Error writing Default Start file. ");

QString rtrimBlanks(QString s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    s.truncate(n);
    return s;
}

void readYokeCommon(RecordReader& r, YokeSettings& y)
{
    y.StandbyTimer = r.readInt16();
    y.StandbyThreshold = r.readByte();
    for (int16_t* w : {&y.ForceThresholdAil, &y.ForceThresholdElev, &y.DeadbandAil, &y.DeadbandElev,
                       &y.SensCentreAil, &y.SensCentreElev, &y.CentreCorrAil, &y.CentreCorrElev,
                       &y.MaxForceCentreAil, &y.MaxForceCentreElev, &y.WheelsShockFreq,
                       &y.WheelsShockForce, &y.TurbulenceAil, &y.TurbulenceElev, &y.FFBEffectAil,
                       &y.FFBEffectElev, &y.MaxForceFFBAil, &y.MaxForceFFBElev, &y.ElevatorCorrection})
        *w = r.readInt16();
    y.StickShakerOverspeed = r.readByte();
    y.StickShakerStall = r.readByte();
    y.AutoSwitchFFBAP = r.readByte();
    for (int16_t* w : {&y.SensFollowAPAil, &y.SensFollowAPElev, &y.MaxForceFollowAPAil,
                       &y.MaxForceFollowAPElev, &y.SwingAPAil, &y.SwingAPElev, &y.APOverruleForce,
                       &y.APOverruleTime, &y.EnableAPOverrule, &y.SensServoAil, &y.SensServoElev,
                       &y.MaxForceServoAil, &y.MaxForceServoElev})
        *w = r.readInt16();
    y.SlaveFollowsMaster = r.readByte();
}

void readSwitchPairs(RecordReader& r, YokeSettings& y, int last)
{
    for (int i = 0; i <= last; ++i) {
        y.SwitchFunction[i] = r.readByte();
        y.SwitchCommand[i] = r.readText();
    }
}

void readOptionWord(RecordReader& r, YokeSettings& y)
{
    const int16_t w = r.readInt16();
    y.EnableSwitches = w & 1;
    y.CheckForceLimit = (w >> 1) & 1;
    y.CheckRudderPedalsExternal = (w >> 2) & 1;
    y.CheckCombineRudderPedalsbyYokeOnGround = (w >> 3) & 1;
    y.CheckCombineRudderPedalsbyYokeAirborne = (w >> 4) & 1;
}

void readYokeTail(RecordReader& r, YokeSettings& y)
{
    for (int i = 0; i <= 3; ++i)
        y.CalibrationSaved[i] = r.readInt16();
    for (int i = 0; i <= 11; ++i) {
        y.PedalValue[i] = r.readSingle();
        y.PedalConfig[i] = r.readByte();
    }
}

void readYoke1(RecordReader& r, Yoke1Settings& y)
{
    readYokeCommon(r, y);
    readSwitchPairs(r, y, 15);
    readOptionWord(r, y);
    y.Spare = r.readByte();
    y.TrimSwitchSpeed = r.readSingle();
    readYokeTail(r, y);
}

void readYoke2(RecordReader& r, Yoke2Settings& y)
{
    readYokeCommon(r, y);
    readSwitchPairs(r, y, 18);
    readOptionWord(r, y);
    y.TrimSwitchSpeed = r.readInt16();
    readYokeTail(r, y);
}

void readFFB(RecordReader& r, FFBSettings& f)
{
    f.FFBAutoSwitchForce = r.readInt16();
    f.FFBOverruleTime = r.readInt16();
    f.FFBAutoSwitch = r.readByte();
    f.FFBMasterAtStartup = r.readByte();
    f.FFBModeMasterToSlaveY1 = r.readByte();
    f.FFBModeSlaveToMasterY1 = r.readByte();
    f.FFBModeMasterToSlaveY2 = r.readByte();
    f.FFBModeSlaveToMasterY2 = r.readByte();
    for (int j = 0; j <= 12; ++j) {
        f.ForceProfileAilerons[1][j] = r.readSingle();
        f.ForceProfileAilerons[2][j] = r.readSingle();
        f.ForceProfileElevator[1][j] = r.readSingle();
        f.ForceProfileElevator[2][j] = r.readSingle();
    }
}

// Reads everything after the General record into t.
void readBody(RecordReader& r, StoredTables& t)
{
    r.expectKeyword(QStringLiteral("IOM"));
    t.rebuildIomTable(readCount(r, MaxIomCount));
    for (int row = 0; row < t.IomCount; ++row)
        readIomRow(r, t.IomTable[row]);

    r.expectKeyword(QStringLiteral("Functions"));
    for (int n = 0; n <= FunctionStoredLast; ++n)
        readFunction(r, t.FunctionTable[n]);
    r.expectKeyword(QStringLiteral("Gaugetypes"));
    for (int i = 0; i <= GaugeTypeStoredLast; ++i)
        readGaugeType(r, t.GaugeTypeTable[i]);
    r.expectKeyword(QStringLiteral("Gauges"));
    for (int id = 0; id <= GaugeStoredLast; ++id)
        readGauge(r, t.GaugeRecord[id]);
    r.expectKeyword(QStringLiteral("Engine Cluster Settings"));
    for (int i = 0; i <= ECLast; ++i)
        readEngineClusterEntry(r, t, i);

    QString k = r.readText();
    if (k == QLatin1String("Plates")) {
        t.rebuildPlateTable(readCount(r, MaxPlateCount));
        for (int p = 0; p < t.PlateCount; ++p)
            readPlate(r, t.PlateTable[p]);
        k = r.readText();
    } else {
        // A file without plates has none; keeping the old ones would save them into it.
        t.rebuildPlateTable(0);
    }

    // Likewise a file without force-feedback settings leaves them at their start state.
    t.resetYokeSettings();
    if (k == QLatin1String("end"))
        return;
    if (k != QLatin1String("GeneralFFB"))
        throw ConfigReadError(QString());
    readFFB(r, t);
    r.expectKeyword(QStringLiteral("Yoke1"));
    readYoke1(r, t.Yoke1);
    r.expectKeyword(QStringLiteral("Yoke2"));
    readYoke2(r, t.Yoke2);
}

void writeYokeCommon(RecordWriter& w, const YokeSettings& y)
{
    w.whole(y.StandbyTimer).endRecord();
    w.whole(y.StandbyThreshold).endRecord();
    for (int16_t v : {y.ForceThresholdAil, y.ForceThresholdElev, y.DeadbandAil, y.DeadbandElev,
                      y.SensCentreAil, y.SensCentreElev, y.CentreCorrAil, y.CentreCorrElev,
                      y.MaxForceCentreAil, y.MaxForceCentreElev, y.WheelsShockFreq,
                      y.WheelsShockForce, y.TurbulenceAil, y.TurbulenceElev, y.FFBEffectAil,
                      y.FFBEffectElev, y.MaxForceFFBAil, y.MaxForceFFBElev, y.ElevatorCorrection})
        w.whole(v).endRecord();
    for (uint8_t v : {y.StickShakerOverspeed, y.StickShakerStall, y.AutoSwitchFFBAP})
        w.whole(v).endRecord();
    for (int16_t v : {y.SensFollowAPAil, y.SensFollowAPElev, y.MaxForceFollowAPAil,
                      y.MaxForceFollowAPElev, y.SwingAPAil, y.SwingAPElev, y.APOverruleForce,
                      y.APOverruleTime, y.EnableAPOverrule, y.SensServoAil, y.SensServoElev,
                      y.MaxForceServoAil, y.MaxForceServoElev})
        w.whole(v).endRecord();
    w.whole(y.SlaveFollowsMaster).endRecord();
}

void writeSwitchPairs(RecordWriter& w, const YokeSettings& y, int last)
{
    for (int i = 0; i <= last; ++i) {
        w.whole(y.SwitchFunction[i]).endRecord();
        w.text(y.SwitchCommand[i]).endRecord();
    }
}

void writeOptionWord(RecordWriter& w, const YokeSettings& y)
{
    auto bit = [](uint8_t v) { return v != 0 ? 1 : 0; };
    w.whole(bit(y.EnableSwitches) + 2 * bit(y.CheckForceLimit) + 4 * bit(y.CheckRudderPedalsExternal) +
            8 * bit(y.CheckCombineRudderPedalsbyYokeOnGround) +
            16 * bit(y.CheckCombineRudderPedalsbyYokeAirborne))
        .endRecord();
}

void writeYokeTail(RecordWriter& w, const YokeSettings& y)
{
    for (int i = 0; i <= 3; ++i)
        w.whole(y.CalibrationSaved[i]).endRecord();
    for (int i = 0; i <= 11; ++i) {
        w.single(y.PedalValue[i]).endRecord();
        w.whole(y.PedalConfig[i]).endRecord();
    }
}

}  // namespace

void readGeneralSettings(RecordReader& r, GeneralSettings& g)
{
    g.ConfigHeader = r.readText();
    g.ComPortEC = r.readInt16();
    g.ComPortBus = r.readInt16();
    g.XferInterval = r.readInt16();
    g.NoUsel = r.readInt16();
    g.LightsMask = r.readInt16();
    g.LightsMode = r.readInt16();
    g.RemoteHostText = r.readText();
    g.SpareString1 = r.readText();
    g.RemotePortText = r.readText();
    g.LocalPortText = r.readText();
    g.SpareString2 = r.readText();
    g.SpareString3 = r.readText();
    g.ByteOrderReverse = r.readInt16();
    g.ComPortIOM1 = r.readInt16();
    g.ComPortIOM2 = r.readInt16();
    g.ComPortYoke1 = r.readInt16();
    g.ComPortYoke2 = r.readInt16();
}

void readIomRow(RecordReader& r, IomRow& row)
{
    row.IomOwner = r.readInt16();
    row.IomKind = r.readInt16();
    row.IomIndex = r.readInt16();
    row.IomClass = r.readInt16();
    row.IomFunction = r.readInt16();
    row.IomSeqNr = r.readByte();
    row.IomOnValue = r.readSingle();
    row.IomOffValue = r.readSingle();
    row.IomSwitchType = r.readInt16();
    row.IomIncDecFlags = r.readInt16();
    row.IomLastValue = r.readSingle();
    row.IomKeyOn = r.readInt16();
    row.IomKeyOff = r.readInt16();
}

void readFunction(RecordReader& r, FunctionEntry& f)
{
    f.FunctionShortName = r.readText();
    f.FunctionFullName = r.readText();
    f.FunctionNumber = r.readInt16();
    f.FunctionKind = r.readByte();
    f.FunctionClass = r.readByte();
    f.FunctionXPIndex1 = r.readInt16();
    f.FunctionXPIndex2 = r.readInt16();
    f.FunctionXPIndex3 = r.readInt16();
    f.FunctionXPIndex4 = r.readInt16();
    f.FunctionPreAdd = r.readSingle();
    f.FunctionDataType = r.readByte();
    f.FunctionReserved = r.readByte();
    f.FunctionMultiplier = r.readSingle();
    f.FunctionDivisor = r.readSingle();
    f.FunctionMinimum = r.readSingle();
    f.FunctionMaximum = r.readSingle();
    f.FunctionMacroNr = r.readInt16();
    f.FunctionXPValue1 = r.readByte();
    f.FunctionXPValue2 = r.readByte();
    f.FunctionXPValue3 = r.readByte();
    f.FunctionXPValue4 = r.readByte();
}

void readGaugeType(RecordReader& r, GaugeTypeEntry& e)
{
    e.GaugeTypeNumber = r.readInt16();
    e.GaugeTypeName = r.readText();
}

void readGauge(RecordReader& r, GaugeEntry& g)
{
    g.GaugeType = r.readByte();
    g.GaugeModel = r.readByte();
    g.GaugeVersion = r.readByte();
    g.GaugeClass1 = r.readByte();
    g.GaugeFunction1 = r.readInt16();
    g.GaugeSeqNr1 = r.readByte();
    g.GaugeClass2 = r.readByte();
    g.GaugeFunction2 = r.readInt16();
    g.GaugeSeqNr2 = r.readByte();
    g.GaugePlate1 = r.readInt16();
    g.GaugePlate2 = r.readInt16();
}

void readEngineClusterEntry(RecordReader& r, StoredTables& t, int i)
{
    t.ECSettings[i] = r.readInt16();
    t.ECNeedleFunction[i] = r.readInt16();
    t.ECNeedlePlate[i] = r.readInt16();
}

void readPlate(RecordReader& r, PlateEntry& p)
{
    p.PlateName = r.readText();
    for (int s = 0; s <= 24; ++s)
        p.PlateValue[s] = r.readDouble();
    for (int s = 0; s <= 24; ++s)
        p.PlateStep[s] = r.readInt16();
}

int16_t readCount(RecordReader& r, int16_t max)
{
    const int16_t n = r.readInt16();
    if (n < 0 || n > max)
        throw ConfigReadError(ErrSubscript);
    return n;
}

HeaderCheck checkConfigHeader(const QString& header)
{
    const QString title = T.ProgramTitle.isEmpty() ? ProgramTitleText : T.ProgramTitle;
    if (header.mid(14, 35) != title.left(35)) {
        if (!MsgBoxYesNo(TitleQuestion))
            return HeaderCheck::TitleRefused;
    }
    if (rtrimBlanks(header.mid(69, 10)) != ProgramVersionText) {
        if (!MsgBoxYesNo(VersionQuestion))
            return HeaderCheck::VersionRefused;
    }
    return HeaderCheck::Accepted;
}

void ReadConfiguration()
{
    T.LoadFailed = 0;
    // Read into a copy so that a failure anywhere leaves every table as it was.
    StoredTables staging = T;
    try {
        RecordReader r = RecordReader::fromFile(T.CurrentConfigFile);
        r.expectKeyword(QStringLiteral("General"));
        readGeneralSettings(r, staging);
        if (checkConfigHeader(staging.ConfigHeader) != HeaderCheck::Accepted) {
            T.LoadFailed = 1;
            return;
        }
        readBody(r, staging);
    } catch (const ConfigReadError& e) {
        MsgBox(ReadErrorText + e.description());
        T.LoadFailed = 1;
        return;
    }
    static_cast<StoredTables&>(T) = std::move(staging);
}

bool loadConfigurationFile(const QString& name)
{
    const QString previous = T.CurrentConfigFile;
    T.CurrentConfigFile = name;
    ReadConfiguration();
    if (T.LoadFailed == 0)
        return true;
    T.CurrentConfigFile = previous;
    return false;
}

void writeConfigurationRecords(QIODevice& out)
{
    RecordWriter w(out);
    w.text(QStringLiteral("General")).endRecord();
    w.text(T.ConfigHeader)
        .whole(T.ComPortEC)
        .whole(T.ComPortBus)
        .whole(T.XferInterval)
        .whole(T.NoUsel)
        .whole(T.LightsMask)
        .whole(T.LightsMode)
        .text(T.RemoteHostText)
        .text(T.SpareString1)
        .text(T.RemotePortText)
        .text(T.LocalPortText)
        .text(T.SpareString2)
        .text(T.SpareString3)
        .whole(T.ByteOrderReverse)
        .whole(T.ComPortIOM1)
        .whole(T.ComPortIOM2)
        .whole(T.ComPortYoke1)
        .whole(T.ComPortYoke2)
        .endRecord();

    // The count written is what the table really holds, so the file always reads back.
    const int iomCount = std::clamp<int>(T.IomCount, 0, int(T.IomTable.size()));
    w.text(QStringLiteral("IOM")).endRecord();
    w.whole(iomCount).endRecord();
    for (int i = 0; i < iomCount; ++i) {
        const IomRow& row = T.IomTable[i];
        w.whole(row.IomOwner)
            .whole(row.IomKind)
            .whole(row.IomIndex)
            .whole(row.IomClass)
            .whole(row.IomFunction)
            .whole(row.IomSeqNr)
            .single(row.IomOnValue)
            .single(row.IomOffValue)
            .whole(row.IomSwitchType)
            .whole(row.IomIncDecFlags)
            .single(row.IomLastValue)
            .whole(row.IomKeyOn)
            .whole(row.IomKeyOff)
            .endRecord();
    }

    w.text(QStringLiteral("Functions")).endRecord();
    for (int n = 0; n <= FunctionStoredLast; ++n) {
        const FunctionEntry& f = T.FunctionTable[n];
        w.text(f.FunctionShortName)
            .text(f.FunctionFullName)
            .whole(f.FunctionNumber)
            .whole(f.FunctionKind)
            .whole(f.FunctionClass)
            .whole(f.FunctionXPIndex1)
            .whole(f.FunctionXPIndex2)
            .whole(f.FunctionXPIndex3)
            .whole(f.FunctionXPIndex4)
            .single(f.FunctionPreAdd)
            .whole(f.FunctionDataType)
            .whole(f.FunctionReserved)
            .single(f.FunctionMultiplier)
            .single(f.FunctionDivisor)
            .single(f.FunctionMinimum)
            .single(f.FunctionMaximum)
            .whole(f.FunctionMacroNr)
            .whole(f.FunctionXPValue1)
            .whole(f.FunctionXPValue2)
            .whole(f.FunctionXPValue3)
            .whole(f.FunctionXPValue4)
            .endRecord();
    }

    w.text(QStringLiteral("Gaugetypes")).endRecord();
    for (int i = 0; i <= GaugeTypeStoredLast; ++i)
        w.whole(T.GaugeTypeTable[i].GaugeTypeNumber).text(T.GaugeTypeTable[i].GaugeTypeName).endRecord();

    w.text(QStringLiteral("Gauges")).endRecord();
    for (int id = 0; id <= GaugeStoredLast; ++id) {
        const GaugeEntry& g = T.GaugeRecord[id];
        w.whole(g.GaugeType)
            .whole(g.GaugeModel)
            .whole(g.GaugeVersion)
            .whole(g.GaugeClass1)
            .whole(g.GaugeFunction1)
            .whole(g.GaugeSeqNr1)
            .whole(g.GaugeClass2)
            .whole(g.GaugeFunction2)
            .whole(g.GaugeSeqNr2)
            .whole(g.GaugePlate1)
            .whole(g.GaugePlate2)
            .endRecord();
    }

    w.text(QStringLiteral("Engine Cluster Settings")).endRecord();
    for (int i = 0; i <= ECLast; ++i)
        w.whole(T.ECSettings[i]).whole(T.ECNeedleFunction[i]).whole(T.ECNeedlePlate[i]).endRecord();

    const int plateCount = std::clamp<int>(T.PlateCount, 0, int(T.PlateTable.size()));
    if (plateCount > 0) {
        w.text(QStringLiteral("Plates")).endRecord();
        w.whole(plateCount).endRecord();
        for (int p = 0; p < plateCount; ++p) {
            const PlateEntry& pl = T.PlateTable[p];
            w.text(pl.PlateName);
            for (int s = 0; s <= 24; ++s)
                w.dbl(pl.PlateValue[s]);
            w.endRecord();
            for (int s = 0; s <= 24; ++s)
                w.whole(pl.PlateStep[s]);
            w.endRecord();
        }
    }

    w.text(QStringLiteral("GeneralFFB")).endRecord();
    for (int v : {int(T.FFBAutoSwitchForce), int(T.FFBOverruleTime), int(T.FFBAutoSwitch),
                  int(T.FFBMasterAtStartup), int(T.FFBModeMasterToSlaveY1), int(T.FFBModeSlaveToMasterY1),
                  int(T.FFBModeMasterToSlaveY2), int(T.FFBModeSlaveToMasterY2)})
        w.whole(v).endRecord();
    for (int j = 0; j <= 12; ++j) {
        w.single(T.ForceProfileAilerons[1][j]).endRecord();
        w.single(T.ForceProfileAilerons[2][j]).endRecord();
        w.single(T.ForceProfileElevator[1][j]).endRecord();
        w.single(T.ForceProfileElevator[2][j]).endRecord();
    }

    w.text(QStringLiteral("Yoke1")).endRecord();
    writeYokeCommon(w, T.Yoke1);
    writeSwitchPairs(w, T.Yoke1, 15);
    writeOptionWord(w, T.Yoke1);
    w.whole(T.Yoke1.Spare).endRecord();
    w.single(T.Yoke1.TrimSwitchSpeed).endRecord();
    writeYokeTail(w, T.Yoke1);

    w.text(QStringLiteral("Yoke2")).endRecord();
    writeYokeCommon(w, T.Yoke2);
    // Marks that yoke 2's sixteen switches sit in entries 1..16.
    T.Yoke2.SwitchFunction[0] = 255;
    writeSwitchPairs(w, T.Yoke2, 18);
    writeOptionWord(w, T.Yoke2);
    w.whole(T.Yoke2.TrimSwitchSpeed).endRecord();
    writeYokeTail(w, T.Yoke2);

    w.text(QStringLiteral("end")).endRecord();
}

void WriteConfiguration(QIODevice& out)
{
    try {
        writeConfigurationRecords(out);
    } catch (...) {
        out.close();
        throw;
    }
    out.close();
}

namespace {

// The read-only mark is honoured even where the user could write the file anyway.
bool isReadOnlyFile(const QString& name)
{
    QFileInfo fi(name);
    if (!fi.exists())
        return false;
    if (fi.isDir())
        return true;
    const auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !(fi.permissions() & anyWrite) || !fi.isWritable();
}

// Writes a whole file through a temporary one in the same directory; the old file is only
// replaced once everything was written.
template <typename Body>
void saveAtomically(const QString& name, Body body)
{
    if (isReadOnlyFile(name))
        throw ConfigWriteError(QStringLiteral("Permission denied"));
    QSaveFile f(name);
    if (!f.open(QIODevice::WriteOnly))
        throw ConfigWriteError(f.errorString());
    body(f);
    // commit() can report success when the last buffered block never reached the disk, so the
    // buffer is pushed out and checked first; a failure here leaves the old file untouched.
    if (!f.flush() || f.error() != QFileDevice::NoError)
        throw ConfigWriteError(f.errorString());
    if (!f.commit())
        throw ConfigWriteError(f.errorString());
}

}  // namespace

bool SaveConfiguration()
{
    try {
        saveAtomically(T.CurrentConfigFile, [](QSaveFile& f) { writeConfigurationRecords(f); });
    } catch (const ConfigWriteError&) {
        return false;
    }
    return true;
}

void ReadStartFile(QString& name)
{
    try {
        RecordReader r = RecordReader::fromFile(StartFileName);
        if (r.readText() == QLatin1String("General")) {
            const QString file = r.readText();
            if (r.readText() == QLatin1String("Startdelay")) {
                const int16_t delay = r.readInt16();
                if (r.readText() == QLatin1String("End")) {
                    name = file;
                    T.StartDelay = delay;
                    return;
                }
            }
        }
    } catch (const ConfigReadError&) {
    }
    name = QStringLiteral("Default.cfg");
    T.StartDelay = 10;
}

void WriteStartFile(const QString& name)
{
    try {
        saveAtomically(StartFileName, [&](QSaveFile& f) {
            RecordWriter w(f);
            w.text(QStringLiteral("General")).endRecord();
            w.text(name).endRecord();
            w.text(QStringLiteral("Startdelay")).endRecord();
            w.whole(T.StartDelay).endRecord();
            w.text(QStringLiteral("End")).endRecord();
        });
    } catch (const ConfigWriteError& e) {
        MsgBox(StartFileErrorText + e.description());
    }
}
