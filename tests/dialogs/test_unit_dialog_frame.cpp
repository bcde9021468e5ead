// The frame's cases, run over every member of the dialog family.
#include "DialogTestKit.h"

#include "dialogs/UnitDialogRow.h"
#include "dialogs/radio/ConfigBKAP.h"
#include "dialogs/radio/RadioWords.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <map>

namespace {

struct Member {
    UnitDialog dialog;
    uint8_t type, model, version;
    // Functions, plates and the stored record that the dialog shows and Apply writes back.
    std::function<void(GaugeEntry&)> prepare;
    // Binding fields Apply writes at the (new) ID, as prepare stored them.
    uint16_t written;
    // Commands the opening sends.
    QList<std::pair<int, int>> openingSends;
    // Leaves the dialog in a state that Apply must refuse as incorrect, with this message.
    std::function<void(KForm*)> breakApply;
    QString applyRefusal = FrameText::AssignmentIncorrect;
};

void prepareSingleNeedle(GaugeEntry& g)
{
    defineGaugeFunction(7, 1, 4, QStringLiteral("RPM"));
    definePlates({{1, QStringLiteral("Cessna RPM")}, {1, QStringLiteral("Piper RPM")}});
    g.GaugeClass1 = 1;
    g.GaugeFunction1 = 7;
    g.GaugeSeqNr1 = 2;
    g.GaugePlate1 = 1;
}

void prepareDualNeedle(GaugeEntry& g)
{
    prepareSingleNeedle(g);
    defineGaugeFunction(20, 2, 4, QStringLiteral("Flaps"));
    definePlates({{1, QStringLiteral("Cessna RPM")}, {1, QStringLiteral("Piper RPM")}, {2, QStringLiteral("Flaps 40")}});
    g.GaugeClass2 = 2;
    g.GaugeFunction2 = 20;
    g.GaugeSeqNr2 = 1;
    g.GaugePlate2 = 2;
}

void prepareTrimWheel(GaugeEntry& g)
{
    g.GaugeFunction1 = 19;
    g.GaugeSeqNr1 = 1;
}

void prepareAirlinerClock(GaugeEntry& g)
{
    g.GaugeClass1 = 8;
    g.GaugeFunction1 = 10;
    g.GaugeSeqNr1 = 1;
    g.GaugePlate1 = 2 + 32;
    g.GaugePlate2 = 1;
}

void prepareLightAircraftClock(GaugeEntry& g)
{
    g.GaugeClass1 = 8;
    g.GaugeFunction1 = 10;
    g.GaugeSeqNr1 = 1;
    g.GaugePlate1 = 2;
}

// Plate 130 is an engine plate that no byte of the packed record can hold for EGT.
void prepareEngineCluster(GaugeEntry& g)
{
    std::vector<std::pair<uint8_t, QString>> plates(131, {1, QStringLiteral("Engine plate")});
    plates[2] = {3, QStringLiteral("Fuel")};
    plates[9] = {6, QStringLiteral("Vacuum")};
    definePlates(plates);
    g.GaugeClass1 = 2;
    g.GaugeFunction1 = 299;
    g.GaugeSeqNr1 = 2;
    g.GaugePlate1 = 3 * 256 + 17;
    g.GaugeClass2 = 40;
    g.GaugeFunction2 = 0;
    g.GaugeSeqNr2 = 41;
    g.GaugePlate2 = 9 * 256 + 9;
}

// A radio's record as its Apply writes it back: class 8, the functions of the stored
// type, radio number 2, the standby flag.
std::function<void(GaugeEntry&)> radioRecord(int function1, int function2)
{
    return [function1, function2](GaugeEntry& g) {
        g.GaugeClass1 = 8;
        g.GaugeFunction1 = int16_t(function1);
        g.GaugeFunction2 = int16_t(function2);
        g.GaugeSeqNr1 = 2;
        g.GaugeSeqNr2 = 2;
        g.GaugePlate1 = 0;
        g.GaugePlate2 = 1;
    };
}
constexpr uint16_t RadioWritten = FNeedle1 | FFunction2 | FSeqNr2 | FPlate2;

// A fixed-function record as its dialog's Apply writes it back.
std::function<void(GaugeEntry&)> fixedRecord(GaugeEntry fields)
{
    return [fields](GaugeEntry& g) {
        copyGaugeFields(fields, g, FNeedle1 | FNeedle2);
    };
}
GaugeEntry fields(int class1, int function1, int seqNr1, int plate1, int function2 = 0, int seqNr2 = 0,
                  int plate2 = 0)
{
    GaugeEntry g;
    setGaugeField(g, FClass1, class1);
    setGaugeField(g, FFunction1, function1);
    setGaugeField(g, FSeqNr1, seqNr1);
    setGaugeField(g, FPlate1, plate1);
    setGaugeField(g, FFunction2, function2);
    setGaugeField(g, FSeqNr2, seqNr2);
    setGaugeField(g, FPlate2, plate2);
    return g;
}
constexpr uint16_t TransponderWritten = FNeedle1 | FFunction2 | FSeqNr2;

std::function<void(KForm*)> typeInto(const char* box, const char* text)
{
    return [box, text](KForm* d) { findControl<QLineEdit>(d, box)->setText(QString::fromUtf8(text)); };
}

void prepareDigitalAltimeter(GaugeEntry& g)
{
    g.GaugeClass1 = 8;
    g.GaugeFunction1 = 4;
    g.GaugeSeqNr1 = 1;
    g.GaugePlate1 = 1;
    g.GaugeFunction2 = -1;
    g.GaugeSeqNr2 = 1;
}

void prepareAnalogueAltimeter(GaugeEntry& g)
{
    g.GaugeClass1 = 8;
    g.GaugeFunction1 = 4;
    g.GaugeSeqNr1 = 1;
}

void prepareRmi(GaugeEntry& g)
{
    g.GaugeClass1 = 8;
    g.GaugeFunction1 = 39;
    g.GaugePlate1 = 5;
    g.GaugeFunction2 = 31;
    g.GaugePlate2 = 2;
}

void prepareRmi737(GaugeEntry& g)
{
    g.GaugeClass1 = 8;
    g.GaugeFunction1 = 31;
    g.GaugePlate1 = 26;
    g.GaugeFunction2 = 39;
}

// One row per dialog of the family.
const std::vector<Member>& members()
{
    static const std::vector<Member> m{
        {UnitDialog::ConfigGaugeSN, 1, 1, 1, prepareSingleNeedle, FNeedle1, {},
         [](KForm* d) { findControl<QComboBox>(d, "ComboSeqNr")->setEditText(QStringLiteral("9")); }},
        {UnitDialog::ConfigGaugeSD, 2, 1, 1, prepareSingleNeedle, FNeedle1, {},
         [](KForm* d) { findControl<QComboBox>(d, "ComboSeqNr")->setEditText(QStringLiteral("9")); }},
        {UnitDialog::ConfigGaugeDN, 3, 1, 1, prepareDualNeedle, FNeedle1 | FNeedle2, {},
         [](KForm* d) { findControl<QComboBox>(d, "ComboSeqNr1")->setEditText(QStringLiteral("9")); }},
        {UnitDialog::ConfigMTW, 140, 1, 1, prepareTrimWheel, FFunction1 | FSeqNr1, {}, nullptr},
        {UnitDialog::ConfigBoeingClock, 104, 1, 1, prepareAirlinerClock, FNeedle1 | FPlate2, {{14, 1}}, {}},
        {UnitDialog::ConfigCessnaClock, 109, 1, 1, prepareLightAircraftClock, FNeedle1, {}, {}},
        {UnitDialog::ConfigCessnaEngineCluster, 8, 1, 1, prepareEngineCluster, FNeedle1 | FNeedle2, {},
         [](KForm* d) {
             auto* egt = findControl<QComboBox>(d, "ComboPlate(2)");
             egt->setCurrentIndex(egt->findData(130));
         }},
        {UnitDialog::ConfigVHFRadio, 110, 1, 4, radioRecord(22, 23), RadioWritten, {},
         typeInto("BoxMaximumFreq", "abc"), RadioWords::refusedMessage(QStringLiteral("Maximum frequency"))},
        {UnitDialog::ConfigCL30Radio, 111, 3, 4, radioRecord(24, 25), RadioWritten, {},
         typeInto("BoxDefaultFreq", "99999"), RadioWords::refusedMessage(QStringLiteral("Default frequency"))},
        {UnitDialog::ConfigBKradio, 120, 0, 5, radioRecord(20, 22), RadioWritten, {},
         typeInto("boxDefaultFreqNav", "70,000"), RadioWords::refusedMessage(QStringLiteral("NAV Default frequency"))},
        {UnitDialog::ConfigBKADF, 121, 3, 5, radioRecord(24, 25), RadioWritten, {}, {}},
        {UnitDialog::ConfigDME, 113, 0, 5, fixedRecord(fields(8, 27, 2, 1)), FNeedle1, {}, {}},
        {UnitDialog::ConfigBKDME, 123, 0, 5, fixedRecord(fields(8, 27, 0, 6)), FNeedle1, {}, {}},
        {UnitDialog::ConfigBKaudioPanel, 125, 0, 5, fixedRecord(fields(5, 38, 0, 0, 180)), FNeedle1 | FFunction2, {},
         {}},
        {UnitDialog::configCL30Transponder, 112, 0, 5, fixedRecord(fields(8, 26, 1, 3)), TransponderWritten, {}, {}},
        {UnitDialog::ConfigTransponder737, 114, 0, 5, fixedRecord(fields(8, 26, 1, 5)), TransponderWritten, {}, {}},
        {UnitDialog::ConfigBKtransponder, 122, 0, 4, fixedRecord(fields(8, 26, 1, 2)), TransponderWritten, {}, {}},
        {UnitDialog::ConfigBKAP, 124, 2, 5, fixedRecord(fields(8, 4, 0, 0x11, 7, 0, 700)),
         FNeedle1 | FFunction2 | FPlate2, {}, typeInto("DefaultVS", "40000"), ConfigBKAP::SpeedTooLarge},
        // Both knob bits in the preference word: the opening sends twice.
        {UnitDialog::ConfigDG, 105, 3, 2, fixedRecord(fields(8, 7, 1, 0, 11, 1, 31)),
         FNeedle1 | FFunction2 | FSeqNr2 | FPlate2, {{9, 8}, {9, 40}}, {}},
        {UnitDialog::ConfigGaugeVOR, 106, 1, 1, fixedRecord(fields(0, 31, 0, 1)), FFunction1 | FPlate1, {}, {}},
        // A model 1 unit: the centres of its scales.
        {UnitDialog::ConfigGaugeAI, 103, 1, 1, fixedRecord(fields(8, 5, 1, 2160, 6, 1, 600)), FNeedle1 | FNeedle2, {}, {}},
        {UnitDialog::ConfigADF, 108, 1, 1, fixedRecord(fields(0, 32, 0, 0)), FFunction1, {}, {}},
        {UnitDialog::ConfigGaugeAD, 101, 2, 4, prepareDigitalAltimeter, FNeedle1 | FFunction2 | FSeqNr2,
         {{5, 1}, {5, 0x111}, {14, 1}}, {}},
        {UnitDialog::ConfigAnalogueAltimeter, 101, 1, 5, prepareAnalogueAltimeter, FNeedle1 | FFunction2 | FSeqNr2,
         {}, {}},
        {UnitDialog::ConfigRMI, 130, 2, 1, prepareRmi, FNeedle1 | FFunction2 | FSeqNr2 | FPlate2,
         {{13, 769}, {13, 1280}}, {}},
        {UnitDialog::ConfigStdRMI737, 130, 3, 1, prepareRmi737, FNeedle1 | FFunction2 | FSeqNr2, {{13, 1024}}, {}},
    };
    return m;
}

const Member& memberOf(UnitDialog d)
{
    for (const Member& m : members())
        if (m.dialog == d)
            return m;
    throw std::runtime_error("no member row");
}

class UnitDialogFrameCases : public UnitDialogFixture {
protected:
    static constexpr int Edited = 3;
    static constexpr int Other = 8;   // another unit, in use

    // Installs the member at the edited ID and opens its dialog.
    KForm* openMember(const Member& m, bool connected = true)
    {
        install(Edited, m.type, m.model, m.version, connected);
        install(Other, 1);
        m.prepare(T.GaugeRecord[Edited]);
        before_ = T.GaugeRecord[Edited];
        KForm* d = open(Edited, m.dialog);
        EXPECT_NE(d, nullptr);
        if (d)
            applyButton_ = d->findChild<QPushButton*>(QString::fromUtf8(unitDialogRow(m.dialog)->applyName));
        return d;
    }
    QList<BusUnits::Frame> setIdFrames() const
    {
        QList<BusUnits::Frame> l;
        for (const BusUnits::Frame& f : bus.frames())
            if (f.kind == BusUnits::Frame::SetId)
                l << f;
        return l;
    }
    // The record the member stored at an ID: its identity and written fields as prepared.
    void expectRecordAt(int id, const Member& m)
    {
        const GaugeEntry& g = T.GaugeRecord[size_t(id)];
        for (uint16_t bit = 1; bit <= FPlate2; bit = uint16_t(bit << 1)) {
            if ((FIdentity | m.written) & bit) {
                EXPECT_EQ(gaugeField(g, GaugeField(bit)), gaugeField(before_, GaugeField(bit))) << "field bit " << bit;
            }
        }
    }

    GaugeEntry before_;
    QPushButton* applyButton_ = nullptr;
};

TEST_F(UnitDialogFrameCases, EveryDialogWithARowHasAFrameCase)
{
    for (const UnitDialogRow& s : unitDialogRows()) {
        EXPECT_NO_THROW(memberOf(s.dialog)) << qPrintable(unitDialogName(s.dialog));
        EXPECT_TRUE(hasUnitDialog(s.dialog)) << qPrintable(unitDialogName(s.dialog));
    }
}

TEST_F(UnitDialogFrameCases, OpeningListsTheFreeIdsWithAnEmptyText)
{
    for (const Member& m : members()) {
        SCOPED_TRACE(qPrintable(unitDialogName(m.dialog)));
        for (int id = 1; id <= GaugeStoredLast; ++id)
            if (id != 2 && id != 5 && id != 200)
                T.GaugeRecord[size_t(id)].GaugeType = 7;
        install(Edited, m.type, m.model, m.version);
        m.prepare(T.GaugeRecord[Edited]);
        KForm* d = open(Edited, m.dialog);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->objectName(), unitDialogName(m.dialog));
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8(unitDialogRow(m.dialog)->title));
        EXPECT_EQ(child<QLineEdit>(d, "GaugeID")->text(), QStringLiteral("3"));
        auto* ids = child<QComboBox>(d, "NewGaugeID");
        EXPECT_EQ(items(ids), (QStringList{QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("200")}));
        EXPECT_EQ(ids->currentText(), QString());
        EXPECT_EQ(ids->currentIndex(), -1);
        drain();
        EXPECT_EQ(commandsWithoutPolls(), m.openingSends);
        Forms::destroyAll();
        resetTables();
        InitConstants();
        bus.clearFrames();
    }
}

TEST_F(UnitDialogFrameCases, ApplyWritesAtTheEditedOrTheNewIdAndCloses)
{
    struct Case {
        const char* typed;
        bool connected;
        int target;
        QString message;
    };
    const Case cases[] = {
        {"", true, Edited, {}},
        {"40", true, 40, {}},
        {"40", false, Edited, FrameText::NotConnected},
    };
    for (const Member& m : members()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 typed '%2' connected %3")
                             .arg(unitDialogName(m.dialog), QString::fromLatin1(c.typed))
                             .arg(c.connected)
                             .toStdString());
            ScriptedBoxes boxes;
            KForm* d = openMember(m, c.connected);
            ASSERT_NE(d, nullptr);
            ASSERT_NE(applyButton_, nullptr);
            // An unchecked re-address moves a unit that never answered a search all the same
            // and leaves both statuses as they were.
            const bool unchecked = unitDialogRow(m.dialog)->reAddress == UnitDialogRow::ReAddress::Unchecked;
            const bool refusedAsUnconnected = c.message == FrameText::NotConnected;
            const int target = unchecked && refusedAsUnconnected ? 40 : c.target;
            // A member may tell the user in its own words that the unit is not connected.
            const char* own = unitDialogRow(m.dialog)->reAddressMessage;
            const QString message = unchecked && refusedAsUnconnected ? QString()
                                    : own && refusedAsUnconnected     ? QString::fromUtf8(own)
                                                                      : c.message;
            child<QComboBox>(d, "NewGaugeID")->setEditText(QString::fromLatin1(c.typed));
            applyButton_->click();
            drain();

            EXPECT_EQ(boxes.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
            EXPECT_FALSE(d->isFormLoaded());
            expectRecordAt(target, m);
            const QList<BusUnits::Frame> setIds = setIdFrames();
            if (target != Edited) {
                ASSERT_EQ(setIds.size(), 1);
                EXPECT_EQ(std::make_pair(setIds[0].id, setIds[0].newId), std::make_pair(Edited, target));
                EXPECT_EQ(T.GaugeRecord[Edited].GaugeType, 0);
                // Only the checked re-address moves the statuses.
                const bool statuses = unitDialogRow(m.dialog)->reAddress == UnitDialogRow::ReAddress::Checked;
                EXPECT_EQ(T.GaugeRecord[Edited].GaugeStatus, statuses ? 1 : (c.connected ? 2 : 1));
                EXPECT_EQ(T.GaugeRecord[size_t(target)].GaugeStatus, statuses ? 2 : 0);
            } else {
                EXPECT_TRUE(setIds.isEmpty());
                EXPECT_EQ(T.GaugeRecord[Edited].GaugeStatus, c.connected ? 2 : 1);
            }
            EXPECT_EQ(T.GaugeRecord[Other].GaugeType, 1);
            // Back in the configuration window, whose list shows the unit where it now is.
            QList<int> ids;
            for (const QString& line : unitLines())
                ids << UnitList::idFromLine(line).value_or(-1);
            EXPECT_TRUE(ids.contains(target));
            EXPECT_EQ(ids.contains(Edited), target == Edited);

            Forms::destroyAll();
            resetTables();
            InitConstants();
            bus.clearFrames();
            bus.removeUnit(40);
        }
    }
}

// The type box's label, beside the box, where the dialog has one.
TEST_F(UnitDialogFrameCases, TheTypeBoxCarriesItsLabel)
{
    const std::map<UnitDialog, QString> labels{
        {UnitDialog::ConfigGaugeDN, "Type:"},          {UnitDialog::ConfigBoeingClock, "Type:"},
        {UnitDialog::ConfigCessnaClock, "Type:"},      {UnitDialog::ConfigCessnaEngineCluster, "Type:"},
        {UnitDialog::ConfigDG, "Type:"},               {UnitDialog::ConfigGaugeVOR, "Type:"},
        {UnitDialog::ConfigADF, "Type:"},              {UnitDialog::ConfigGaugeAI, "Type"},
        {UnitDialog::ConfigGaugeAD, "Type:"},          {UnitDialog::ConfigAnalogueAltimeter, "Type:"},
        {UnitDialog::ConfigRMI, "Type:"},              {UnitDialog::ConfigStdRMI737, "Type:"},
        {UnitDialog::ConfigVHFRadio, "Type"},          {UnitDialog::ConfigCL30Radio, "Type"},
        {UnitDialog::ConfigBKradio, "Type"},           {UnitDialog::ConfigBKADF, "Type"},
        {UnitDialog::ConfigDME, "Type"},               {UnitDialog::ConfigBKDME, "Type"},
        {UnitDialog::ConfigBKaudioPanel, "Type"},      {UnitDialog::configCL30Transponder, "Type"},
        {UnitDialog::ConfigTransponder737, "Type"},    {UnitDialog::ConfigBKtransponder, "Type"},
        {UnitDialog::ConfigBKAP, "Type"},
    };
    for (const Member& m : members()) {
        SCOPED_TRACE(qPrintable(unitDialogName(m.dialog)));
        KForm* d = openMember(m);
        ASSERT_NE(d, nullptr);
        d->layout()->activate();
        auto* box = child<QLineEdit>(d, unitDialogRow(m.dialog)->nameBoxName);
        QList<QLabel*> tied;
        for (QLabel* l : d->findChildren<QLabel*>())
            if (l->buddy() == box)
                tied << l;
        const auto expected = labels.find(m.dialog);
        if (expected == labels.end()) {
            EXPECT_TRUE(tied.isEmpty());
        } else {
            ASSERT_EQ(tied.size(), 1);
            EXPECT_EQ(tied[0]->text(), expected->second);
            EXPECT_TRUE(tied[0]->isVisible());
            // On the box's line, to its left.
            const QRect l(tied[0]->mapTo(d, QPoint(0, 0)), tied[0]->size());
            const QRect b(box->mapTo(d, QPoint(0, 0)), box->size());
            EXPECT_LE(l.right(), b.left());
            EXPECT_TRUE(l.center().y() >= b.top() && l.center().y() <= b.bottom());
        }
        Forms::destroyAll();
        resetTables();
        InitConstants();
        bus.clearFrames();
    }
}

// A typed ID that is no free bus ID: the program's own words, and nothing addressed to it.
TEST_F(UnitDialogFrameCases, AWrongNewIdIsRefusedAndNothingGoesToIt)
{
    const QString wrongId = QStringLiteral("Wrong GaugeID specification");
    const char* const typed[] = {"0", "256", "abc", "8" /* Other's */};
    for (const Member& m : members()) {
        const bool setButton = unitDialogRow(m.dialog)->setIdButton;
        for (const char* text : typed) {
            for (const bool viaSet : {false, true}) {
                if (viaSet && !setButton)
                    continue;
                SCOPED_TRACE(QStringLiteral("%1 typed '%2'%3")
                                 .arg(unitDialogName(m.dialog), QString::fromLatin1(text),
                                      viaSet ? QStringLiteral(" Set") : QString())
                                 .toStdString());
                ScriptedBoxes boxes;
                KForm* d = openMember(m);
                ASSERT_NE(d, nullptr);
                drain();
                const qsizetype sentAtOpening = bus.frames().size();
                child<QComboBox>(d, "NewGaugeID")->setEditText(QString::fromLatin1(text));
                if (viaSet)
                    child<QPushButton>(d, "CmdSetNewGaugeID")->click();
                else
                    applyButton_->click();
                drain();

                EXPECT_EQ(boxes.texts(), QStringList{wrongId});
                if (viaSet) {
                    EXPECT_EQ(bus.frames().size(), sentAtOpening);
                    EXPECT_TRUE(d->isFormLoaded());
                    EXPECT_EQ(child<QLineEdit>(d, "GaugeID")->text(), QStringLiteral("3"));
                } else {
                    EXPECT_FALSE(d->isFormLoaded());
                }
                EXPECT_TRUE(setIdFrames().isEmpty());
                for (const BusUnits::Frame& f : bus.frames())
                    EXPECT_EQ(f.id, Edited);
                expectRecordAt(Edited, m);
                EXPECT_EQ(T.GaugeRecord[Edited].GaugeStatus, 2);
                EXPECT_EQ(T.GaugeRecord[Other].GaugeType, 1);
                EXPECT_EQ(T.GaugeRecord[Other].GaugeStatus, 2);

                Forms::destroyAll();
                resetTables();
                InitConstants();
                bus.clearFrames();
            }
        }
    }
}

TEST_F(UnitDialogFrameCases, AFailedApplyChangesNothingAndStaysOpen)
{
    for (const Member& m : members()) {
        if (!m.breakApply)
            continue;
        SCOPED_TRACE(qPrintable(unitDialogName(m.dialog)));
        ScriptedBoxes boxes;
        KForm* d = openMember(m);
        ASSERT_NE(d, nullptr);
        const GaugeEntry edited = T.GaugeRecord[Edited];
        const GaugeEntry target = T.GaugeRecord[40];
        child<QComboBox>(d, "NewGaugeID")->setEditText(QStringLiteral("40"));
        m.breakApply(d);
        applyButton_->click();
        drain();
        EXPECT_EQ(boxes.texts(), QStringList{m.applyRefusal});
        EXPECT_TRUE(d->isFormLoaded());
        EXPECT_TRUE(setIdFrames().isEmpty());
        EXPECT_TRUE(sameRecord(T.GaugeRecord[Edited], edited));
        EXPECT_TRUE(sameRecord(T.GaugeRecord[40], target));
        EXPECT_EQ(child<QLineEdit>(d, "GaugeID")->text(), QStringLiteral("3"));
        Forms::destroyAll();
        resetTables();
        InitConstants();
    }
}

TEST_F(UnitDialogFrameCases, UninstallZeroesTheMembersFieldsOrNothingOnNo)
{
    for (const Member& m : members()) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 answer %2").arg(unitDialogName(m.dialog)).arg(yes).toStdString());
            ScriptedBoxes boxes;
            const UnitDialogRow& spec = *unitDialogRow(m.dialog);
            KForm* d = openMember(m);
            ASSERT_NE(d, nullptr);
            GaugeEntry& g = T.GaugeRecord[Edited];
            g.GaugeClass2 = 4;
            g.GaugeFunction2 = 44;
            g.GaugeSeqNr2 = 3;
            g.GaugePlate2 = 2;
            const GaugeEntry held = g;
            boxes.queueYesNo(yes);
            child<QPushButton>(d, "CmdUninstall")->click();
            EXPECT_EQ(boxes.texts(), spec.uninstallAsks ? QStringList{FrameText::UninstallQuestion} : QStringList{});
            const bool removed = yes || !spec.uninstallAsks;
            EXPECT_EQ(d->isFormLoaded(), !removed);
            uint16_t zeroed = 0;
            for (GaugeField f : spec.zeroes)
                zeroed |= f;
            for (uint16_t bit = 1; bit <= FPlate2; bit = uint16_t(bit << 1)) {
                const int expected = removed && (zeroed & bit) ? 0 : gaugeField(held, GaugeField(bit));
                EXPECT_EQ(gaugeField(g, GaugeField(bit)), expected) << "field bit " << bit;
            }
            EXPECT_EQ(g.GaugeStatus, 2);
            Forms::destroyAll();
            resetTables();
            InitConstants();
        }
    }
}

TEST_F(UnitDialogFrameCases, CancelAndTheCloseBoxLeaveTheRecordAndReturnToTheList)
{
    for (const Member& m : members()) {
        for (const bool closeBox : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 close box %2").arg(unitDialogName(m.dialog)).arg(closeBox).toStdString());
            ScriptedBoxes boxes;
            KForm* d = openMember(m);
            ASSERT_NE(d, nullptr);
            const GaugeEntry held = T.GaugeRecord[Edited];
            // Another unit disappears meanwhile: the list shows it gone once the dialog closes.
            T.GaugeRecord[Other].GaugeType = 0;
            if (closeBox)
                d->close();
            else
                child<QPushButton>(d, unitDialogRow(m.dialog)->closeName)->click();
            EXPECT_FALSE(d->isFormLoaded());
            EXPECT_FALSE(d->isVisible());
            EXPECT_TRUE(sameRecord(T.GaugeRecord[Edited], held));
            EXPECT_EQ(unitLines().size(), 1);
            EXPECT_TRUE(boxes.texts().isEmpty()) << qPrintable(boxes.texts().join(QLatin1Char('|')));
            Forms::destroyAll();
            resetTables();
            InitConstants();
        }
    }
}

} // namespace
