#pragma once
// Unit dialogs opened as a user opens them: records in the tables, the configuration
// window showing its unit list, a click on a line; the bus on a pseudo-terminal with
// simulated units; questions answered by ScriptedBoxes.

#include "ScriptedBoxes.h"
#include "TempDirFixture.h"
#include "FreeUdpPort.h"
#include "WaitFor.h"
#include "peers/BusUnits.h"
#include "peers/FakeXPlane.h"

#include "app/ProgramState.h"
#include "config/Constants.h"
#include "config/Tables.h"
#include "configui/CalHandover.h"
#include "configui/ui/FrmMainConfigure.h"
#include "configui/UnitList.h"
#include "dialogs/UnitDialogs.h"
#include "gaugebus/Serial.h"
#include "platform/CommPort.h"
#include "platform/ui/Forms.h"
#include "simlink/ConvertUDP.h"
#include "simlink/SimPorts.h"
#include "simlink/SimlinkHooks.h"
#include "simlink/UdpReceiver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QUdpSocket>
#include <memory>

// A control by its object name.
template <class W>
W* findControl(QWidget* w, const char* name)
{
    W* c = w ? w->findChild<W*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Every field of two records, the status included.
inline bool sameRecord(const GaugeEntry& a, const GaugeEntry& b)
{
    return a.GaugeType == b.GaugeType && a.GaugeModel == b.GaugeModel && a.GaugeVersion == b.GaugeVersion
        && a.GaugeClass1 == b.GaugeClass1 && a.GaugeFunction1 == b.GaugeFunction1 && a.GaugeSeqNr1 == b.GaugeSeqNr1
        && a.GaugePlate1 == b.GaugePlate1 && a.GaugeClass2 == b.GaugeClass2 && a.GaugeFunction2 == b.GaugeFunction2
        && a.GaugeSeqNr2 == b.GaugeSeqNr2 && a.GaugePlate2 == b.GaugePlate2 && a.GaugeStatus == b.GaugeStatus;
}

class UnitDialogFixture : public TempDirFixture {
protected:
    void SetUp() override
    {
        TempDirFixture::SetUp();
        Forms::destroyAll();
        resetProgramState();
        InitConstants();
        xp = std::make_unique<FakeXPlane>();
        ASSERT_TRUE(xp->isBound());
        const quint16 localPort = freeUdpPort();
        T.RemoteHostText = QStringLiteral("127.0.0.1");
        T.RemotePortText = QString::number(xp->port());
        T.LocalPortText = QString::number(localPort);
        ASSERT_TRUE(bus.isValid());
        mapBusPort(bus.slavePath());
        T.ComPortBus = 2;
    }

    // Port 2, the bus, opens `path`.
    static void mapBusPort(const QString& path)
    {
        QFile f(QStringLiteral("ComPorts.cfn"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("2,\"%1\"\r\n").arg(path).toLatin1());
    }
    // The bus adapter is unplugged: its port closes and no longer opens.
    static void unplugBus()
    {
        mapBusPort(QStringLiteral("/dev/null/no-bus"));
        SerialControl(SerialDevice::Bus).setPortOpen(false);
    }
    // It is back: Run or the configuration window opens it again.
    void plugBusBackIn()
    {
        mapBusPort(bus.slavePath());
        OpenSerialPort(SerialDevice::Bus);
    }

    void TearDown() override
    {
        Forms::destroyAll();
        CloseSerialPorts();
        resetProgramState();
        xp.reset();
        TempDirFixture::TearDown();
    }

    // A unit in the configuration (and, when it answered a search, on the bus).
    void install(int id, uint8_t type, uint8_t model = 1, uint8_t version = 1, bool connected = true)
    {
        GaugeEntry& g = T.GaugeRecord[size_t(id)];
        g.GaugeType = type;
        g.GaugeModel = model;
        g.GaugeVersion = version;
        g.GaugeStatus = connected ? 2 : 1;
        if (connected)
            bus.addUnit(id, BusUnits::Unit{type, model, version, {}});
    }

    FrmMainConfigure* configWindow() { return Forms::show<FrmMainConfigure>(); }

    // The user clicks the unit's line in the configuration window.
    void clickUnit(int id)
    {
        FrmMainConfigure* w = configWindow();
        auto* list = w->findChild<QListWidget*>(QStringLiteral("Configlist"));
        ASSERT_NE(list, nullptr);
        for (int r = 0; r < list->count(); ++r) {
            if (UnitList::idFromLine(list->item(r)->text()) == id) {
                list->setCurrentRow(r);
                emit list->itemClicked(list->item(r));
                return;
            }
        }
        FAIL() << "no line for ID " << id;
    }

    // Opens the unit's dialog from the list; the window that came up.
    KForm* open(int id, UnitDialog d)
    {
        clickUnit(id);
        return existingUnitDialog(d);
    }

    QStringList unitLines()
    {
        QStringList l;
        // Read as the window shows it, without activating it.
        auto* list = Forms::existing<FrmMainConfigure>()->findChild<QListWidget*>(QStringLiteral("Configlist"));
        for (int r = 0; r < list->count(); ++r)
            l << list->item(r)->text();
        return l;
    }

    // Frames that reached the bus, without the polls of read-backs.
    QList<BusUnits::Frame> sent() const { return bus.frames(); }
    bool waitFrames(qsizetype n, int ms = 10000)
    {
        return waitFor([&] { return bus.frames().size() >= n; }, ms);
    }
    // Commands (command, value) that reached the bus, in order.
    QList<std::pair<int, int>> commands() const
    {
        QList<std::pair<int, int>> l;
        for (const BusUnits::Frame& f : bus.frames())
            if (f.kind == BusUnits::Frame::Command)
                l.append({f.command, f.value});
        return l;
    }
    // The same without the status requests (command 7) of the dialogs' polls.
    QList<std::pair<int, int>> commandsWithoutPolls() const
    {
        QList<std::pair<int, int>> l = commands();
        l.removeIf([](const std::pair<int, int>& c) { return c.first == 7; });
        return l;
    }
    // Lets the 5 ms sender write what is pending and the line carry it.
    void drain()
    {
        waitFor([] { return SendPending == 0; });
        settle(40);
    }

    template <class W>
    static W* child(QWidget* w, const char* name)
    {
        return findControl<W>(w, name);
    }
    static QStringList items(QComboBox* c)
    {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    }

    BusUnits bus;
    std::unique_ptr<FakeXPlane> xp;
};

// A member dialog under test: the dialog the last click on a unit line brought up, and its
// controls by name.
template <class D>
class MemberDialogFixture : public UnitDialogFixture {
public:
    // Opens the unit's dialog as a user does; the frames of the opening are gone unless
    // the test looks at them.
    D* openUnit(int id, bool keepOpeningFrames = false)
    {
        clickUnit(id);
        dlg = Forms::existing<D>();
        EXPECT_NE(dlg, nullptr);
        drain();
        if (!keepOpeningFrames)
            bus.clearFrames();
        return dlg;
    }
    template <class W>
    W* c(const char* name)
    {
        return findControl<W>(dlg, name);
    }
    QComboBox* combo(const char* name) { return c<QComboBox>(name); }
    QString text(const char* box) { return c<QLineEdit>(box)->text(); }
    void click(const char* name) { c<QAbstractButton>(name)->click(); }
    // Every window closed and the tables and the line's record emptied.
    void startAfresh()
    {
        Forms::destroyAll();
        resetTables();
        InitConstants();
        bus.clearFrames();
    }

    D* dlg = nullptr;
};

// Sanitized test processes share the machine: a reply gets more time than at run time.
struct LongerReplyWait {
    LongerReplyWait() { ReplyWaitMs = 3000; }
    ~LongerReplyWait() { ReplyWaitMs = 400; }
    LongerReplyWait(const LongerReplyWait&) = delete;
    LongerReplyWait& operator=(const LongerReplyWait&) = delete;
};

// Functions and plates to bind needles to.
inline void defineGaugeFunction(int f, uint8_t category, uint8_t kind, const QString& name)
{
    FunctionEntry& e = T.FunctionTable[size_t(f)];
    e.FunctionShortName = name;
    e.FunctionFullName = name + QStringLiteral(" full");
    e.FunctionClass = category;
    e.FunctionKind = kind;
    e.FunctionDataType = 4;
    e.FunctionMultiplier = 1;
    e.FunctionDivisor = 1;
}

inline void definePlates(const std::vector<std::pair<uint8_t, QString>>& plates)
{
    T.rebuildPlateTable(int16_t(plates.size()));
    for (size_t p = 0; p < plates.size(); ++p) {
        T.PlateTable[p].PlateName = plates[p].second;
        T.PlateTable[p].PlateValue[0] = plates[p].first;
        T.PlateTable[p].PlateValue[1] = 1;
    }
}
