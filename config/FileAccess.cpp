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

// ---- record layouts ------------------------------------------------------------------
// Each record's fields are listed once, in file order; the same list reads and writes, so
// the reader and the writer cannot disagree. A field's C++ type decides its file form.

class FieldReader {
public:
    static constexpr bool Reads = true;
    explicit FieldReader(RecordReader& r) : r_(r) {}
    FieldReader& operator()(QString& v) { v = r_.readText(); return *this; }
    FieldReader& operator()(int16_t& v) { v = r_.readInt16(); return *this; }
    FieldReader& operator()(uint8_t& v) { v = r_.readByte(); return *this; }
    FieldReader& operator()(float& v) { v = r_.readSingle(); return *this; }
    FieldReader& operator()(double& v) { v = r_.readDouble(); return *this; }
    void end() {}

private:
    RecordReader& r_;
};

class FieldWriter {
public:
    static constexpr bool Reads = false;
    explicit FieldWriter(RecordWriter& w) : w_(w) {}
    FieldWriter& operator()(const QString& v) { w_.text(v); return *this; }
    FieldWriter& operator()(int16_t v) { w_.whole(v); return *this; }
    FieldWriter& operator()(uint8_t v) { w_.whole(v); return *this; }
    FieldWriter& operator()(float v) { w_.single(v); return *this; }
    FieldWriter& operator()(double v) { w_.dbl(v); return *this; }
    void end() { w_.endRecord(); }

private:
    RecordWriter& w_;
};

// Fields that each make a record of their own.
template <class Io, class... V>
void ownRecords(Io& io, V&... v)
{
    ((io(v), io.end()), ...);
}

template <class Io, class G>
void generalFields(Io& io, G& g)
{
    io(g.ConfigHeader)(g.ComPortEC)(g.ComPortBus)(g.XferInterval)(g.NoUsel)(g.LightsMask)(g.LightsMode)
        (g.RemoteHostText)(g.SpareString1)(g.RemotePortText)(g.LocalPortText)(g.SpareString2)(g.SpareString3)
        (g.ByteOrderReverse)(g.ComPortIOM1)(g.ComPortIOM2)(g.ComPortYoke1)(g.ComPortYoke2);
    io.end();
}

template <class Io, class R>
void iomRowFields(Io& io, R& row)
{
    io(row.IomOwner)(row.IomKind)(row.IomIndex)(row.IomClass)(row.IomFunction)(row.IomSeqNr)(row.IomOnValue)
        (row.IomOffValue)(row.IomSwitchType)(row.IomIncDecFlags)(row.IomLastValue)(row.IomKeyOn)(row.IomKeyOff);
    io.end();
}

template <class Io, class F>
void functionFields(Io& io, F& f)
{
    io(f.FunctionShortName)(f.FunctionFullName)(f.FunctionNumber)(f.FunctionKind)(f.FunctionClass)
        (f.FunctionXPIndex1)(f.FunctionXPIndex2)(f.FunctionXPIndex3)(f.FunctionXPIndex4)(f.FunctionPreAdd)
        (f.FunctionDataType)(f.FunctionReserved)(f.FunctionMultiplier)(f.FunctionDivisor)(f.FunctionMinimum)
        (f.FunctionMaximum)(f.FunctionMacroNr)(f.FunctionXPValue1)(f.FunctionXPValue2)(f.FunctionXPValue3)
        (f.FunctionXPValue4);
    io.end();
}

template <class Io, class E>
void gaugeTypeFields(Io& io, E& e)
{
    io(e.GaugeTypeNumber)(e.GaugeTypeName);
    io.end();
}

// GaugeStatus is the bus search's, never stored.
template <class Io, class G>
void gaugeFields(Io& io, G& g)
{
    io(g.GaugeType)(g.GaugeModel)(g.GaugeVersion)(g.GaugeClass1)(g.GaugeFunction1)(g.GaugeSeqNr1)(g.GaugeClass2)
        (g.GaugeFunction2)(g.GaugeSeqNr2)(g.GaugePlate1)(g.GaugePlate2);
    io.end();
}

template <class Io, class Tb>
void engineClusterFields(Io& io, Tb& t, int i)
{
    io(t.ECSettings[i])(t.ECNeedleFunction[i])(t.ECNeedlePlate[i]);
    io.end();
}

// Slot 25 is never stored.
template <class Io, class P>
void plateFields(Io& io, P& p)
{
    io(p.PlateName);
    for (int s = 0; s <= 24; ++s) io(p.PlateValue[s]);
    io.end();
    for (int s = 0; s <= 24; ++s) io(p.PlateStep[s]);
    io.end();
}

template <class Io, class F>
void ffbFields(Io& io, F& f)
{
    ownRecords(io, f.FFBAutoSwitchForce, f.FFBOverruleTime, f.FFBAutoSwitch, f.FFBMasterAtStartup,
               f.FFBModeMasterToSlaveY1, f.FFBModeSlaveToMasterY1, f.FFBModeMasterToSlaveY2, f.FFBModeSlaveToMasterY2);
    for (int j = 0; j <= 12; ++j)
        ownRecords(io, f.ForceProfileAilerons[1][j], f.ForceProfileAilerons[2][j], f.ForceProfileElevator[1][j],
                   f.ForceProfileElevator[2][j]);
}

template <class Io, class Y>
void yokeCommonFields(Io& io, Y& y)
{
    ownRecords(io, y.StandbyTimer, y.StandbyThreshold, y.ForceThresholdAil, y.ForceThresholdElev, y.DeadbandAil,
               y.DeadbandElev, y.SensCentreAil, y.SensCentreElev, y.CentreCorrAil, y.CentreCorrElev,
               y.MaxForceCentreAil, y.MaxForceCentreElev, y.WheelsShockFreq, y.WheelsShockForce, y.TurbulenceAil,
               y.TurbulenceElev, y.FFBEffectAil, y.FFBEffectElev, y.MaxForceFFBAil, y.MaxForceFFBElev,
               y.ElevatorCorrection, y.StickShakerOverspeed, y.StickShakerStall, y.AutoSwitchFFBAP);
    ownRecords(io, y.SensFollowAPAil, y.SensFollowAPElev, y.MaxForceFollowAPAil, y.MaxForceFollowAPElev,
               y.SwingAPAil, y.SwingAPElev, y.APOverruleForce, y.APOverruleTime, y.EnableAPOverrule, y.SensServoAil,
               y.SensServoElev, y.MaxForceServoAil, y.MaxForceServoElev, y.SlaveFollowsMaster);
}

template <class Io, class Y>
void switchPairFields(Io& io, Y& y, int last)
{
    for (int i = 0; i <= last; ++i) ownRecords(io, y.SwitchFunction[i], y.SwitchCommand[i]);
}

// Five check boxes in one word, bit 0 first.
template <class Io, class Y>
void optionWordField(Io& io, Y& y)
{
    if constexpr (Io::Reads) {
        int16_t w = 0;
        ownRecords(io, w);
        y.EnableSwitches = w & 1;
        y.CheckForceLimit = (w >> 1) & 1;
        y.CheckRudderPedalsExternal = (w >> 2) & 1;
        y.CheckCombineRudderPedalsbyYokeOnGround = (w >> 3) & 1;
        y.CheckCombineRudderPedalsbyYokeAirborne = (w >> 4) & 1;
    } else {
        auto bit = [](uint8_t v) { return v != 0 ? 1 : 0; };
        const int16_t w = int16_t(bit(y.EnableSwitches) + 2 * bit(y.CheckForceLimit) +
                                  4 * bit(y.CheckRudderPedalsExternal) +
                                  8 * bit(y.CheckCombineRudderPedalsbyYokeOnGround) +
                                  16 * bit(y.CheckCombineRudderPedalsbyYokeAirborne));
        ownRecords(io, w);
    }
}

template <class Io, class Y>
void yokeTailFields(Io& io, Y& y)
{
    for (int i = 0; i <= 3; ++i) ownRecords(io, y.CalibrationSaved[i]);
    for (int i = 0; i <= 11; ++i) ownRecords(io, y.PedalValue[i], y.PedalConfig[i]);
}

// Yoke 1 has sixteen switches in entries 0..15, a spare byte and a fractional trim speed.
template <class Io, class Y>
void yoke1Fields(Io& io, Y& y)
{
    yokeCommonFields(io, y);
    switchPairFields(io, y, 15);
    optionWordField(io, y);
    ownRecords(io, y.Spare, y.TrimSwitchSpeed);
    yokeTailFields(io, y);
}

// Yoke 2 stores entries 0..18 and a whole trim speed.
template <class Io, class Y>
void yoke2Fields(Io& io, Y& y)
{
    yokeCommonFields(io, y);
    switchPairFields(io, y, 18);
    optionWordField(io, y);
    ownRecords(io, y.TrimSwitchSpeed);
    yokeTailFields(io, y);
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
        throw ConfigReadError(QStringLiteral("\"GeneralFFB\" expected"));
    FieldReader io(r);
    ffbFields(io, static_cast<FFBSettings&>(t));
    r.expectKeyword(QStringLiteral("Yoke1"));
    yoke1Fields(io, t.Yoke1);
    r.expectKeyword(QStringLiteral("Yoke2"));
    yoke2Fields(io, t.Yoke2);
}

}  // namespace

void readGeneralSettings(RecordReader& r, GeneralSettings& g)
{
    FieldReader io(r);
    generalFields(io, g);
}

void readIomRow(RecordReader& r, IomRow& row)
{
    FieldReader io(r);
    iomRowFields(io, row);
}

void readFunction(RecordReader& r, FunctionEntry& f)
{
    FieldReader io(r);
    functionFields(io, f);
}

void readGaugeType(RecordReader& r, GaugeTypeEntry& e)
{
    FieldReader io(r);
    gaugeTypeFields(io, e);
}

void readGauge(RecordReader& r, GaugeEntry& g)
{
    FieldReader io(r);
    gaugeFields(io, g);
}

void readEngineClusterEntry(RecordReader& r, StoredTables& t, int i)
{
    FieldReader io(r);
    engineClusterFields(io, t, i);
}

void readPlate(RecordReader& r, PlateEntry& p)
{
    FieldReader io(r);
    plateFields(io, p);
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
    FieldWriter io(w);
    const StoredTables& t = T;
    w.text(QStringLiteral("General")).endRecord();
    generalFields(io, static_cast<const GeneralSettings&>(t));

    // The count written is what the table really holds, so the file always reads back.
    const int iomCount = std::clamp<int>(t.IomCount, 0, int(t.IomTable.size()));
    w.text(QStringLiteral("IOM")).endRecord();
    w.whole(iomCount).endRecord();
    for (int i = 0; i < iomCount; ++i)
        iomRowFields(io, t.IomTable[i]);

    w.text(QStringLiteral("Functions")).endRecord();
    for (int n = 0; n <= FunctionStoredLast; ++n)
        functionFields(io, t.FunctionTable[n]);

    w.text(QStringLiteral("Gaugetypes")).endRecord();
    for (int i = 0; i <= GaugeTypeStoredLast; ++i)
        gaugeTypeFields(io, t.GaugeTypeTable[i]);

    w.text(QStringLiteral("Gauges")).endRecord();
    for (int id = 0; id <= GaugeStoredLast; ++id)
        gaugeFields(io, t.GaugeRecord[id]);

    w.text(QStringLiteral("Engine Cluster Settings")).endRecord();
    for (int i = 0; i <= ECLast; ++i)
        engineClusterFields(io, t, i);

    const int plateCount = std::clamp<int>(t.PlateCount, 0, int(t.PlateTable.size()));
    if (plateCount > 0) {
        w.text(QStringLiteral("Plates")).endRecord();
        w.whole(plateCount).endRecord();
        for (int p = 0; p < plateCount; ++p)
            plateFields(io, t.PlateTable[p]);
    }

    w.text(QStringLiteral("GeneralFFB")).endRecord();
    ffbFields(io, static_cast<const FFBSettings&>(t));

    w.text(QStringLiteral("Yoke1")).endRecord();
    yoke1Fields(io, t.Yoke1);

    w.text(QStringLiteral("Yoke2")).endRecord();
    // Marks that yoke 2's sixteen switches sit in entries 1..16.
    T.Yoke2.SwitchFunction[0] = 255;
    yoke2Fields(io, t.Yoke2);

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

bool SaveConfiguration(QString* why)
{
    try {
        saveAtomically(T.CurrentConfigFile, [](QSaveFile& f) { writeConfigurationRecords(f); });
    } catch (const ConfigWriteError& e) {
        if (why)
            *why = e.description();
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
