#include "dialogs/needle/ConfigCessnaEngineCluster.h"

#include "config/Tables.h"
#include "configui/CalHandover.h"
#include "configui/ui/frmCalibrate.h"
#include "platform/Num.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// The meters in their order: list, test slider, "Cal" button, editor needle and record place.
struct Meter {
    const char* label;
    const char* category;
    int command;
    int function;
    int seqNr;
    const char* calButton;
    const char* calName;
};
constexpr std::array<Meter, ConfigCessnaEngineCluster::Meters> MeterTable{{
    {"Fuel Left", "Fuel", 4, 46, 1, "cmdCalibrateFuelLeft", "046   Fuel Left"},
    {"Fuel Right", "Fuel", 5, 46, 2, "cmdCalibrateFuelRight", "046   Fuel Right"},
    {"EGT", "Engines", 6, 40, 1, "cmdCalibrateEGT", "040   EGT"},
    {"Fuel Flow", "Engines", 9, 41, 1, "cmdCalibrateFF", "041   Fuel Flow"},
    {"Oil Temp", "Engines", 10, 42, 1, "cmdCalibrateOilTemp", "042   Oil Temperature"},
    {"Oil Pressure", "Engines", 11, 43, 1, "cmdCalibrateOilPres", "043   Oil Pressure"},
    {"VAC", "Cockpit", 12, 44, 1, "cmdCalibrateVAC", "044   VAC"},
    {"AMP", "Cockpit", 13, 45, 1, "cmdCalibrateAMP", "045   AMP"},
}};

QString indexedName(const char* name, int k) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(k); }

UnitWords::ClusterPlates storedPlates(const GaugeEntry& g)
{
    return {g.GaugeClass1, g.GaugeSeqNr1, g.GaugeClass2, g.GaugeSeqNr2, g.GaugePlate1, g.GaugePlate2};
}

} // namespace

ConfigCessnaEngineCluster::ConfigCessnaEngineCluster(QWidget* parent)
    : UnitDialogFrame(UnitDialog::ConfigCessnaEngineCluster, parent)
{
}

void ConfigCessnaEngineCluster::buildControls(QWidget* c)
{
    auto* assign = new QGroupBox(QStringLiteral("Gauge Assignment and Settings"), c);
    auto* g = new QGridLayout(assign);
    addIdRows(g);
    GaugeID->setMaximumWidth(80);
    NewGaugeID->setMinimumWidth(80);
    BoxGaugename->setMinimumWidth(170);
    g->addWidget(new QLabel(QStringLiteral("Plate ")), 2, 1);

    auto* test = new QGroupBox(QStringLiteral("Test Gauge"), c);
    auto* t = new QGridLayout(test);
    for (int k = 0; k < Meters; ++k) {
        const Meter& m = MeterTable[size_t(k)];
        const QString label = QString::fromLatin1(m.label);
        ComboPlate[size_t(k)] = new QComboBox(assign);
        ComboPlate[size_t(k)]->setObjectName(indexedName("ComboPlate", k));
        ComboPlate[size_t(k)]->setMinimumWidth(200);
        auto* cal = new QPushButton(QStringLiteral("Cal"), assign);
        cal->setObjectName(QLatin1String(m.calButton));
        connect(cal, &QPushButton::clicked, this, [this, k] { cmdCalibrate_Click(k); });
        g->addWidget(new QLabel(label), 3 + k, 0);
        g->addWidget(ComboPlate[size_t(k)], 3 + k, 1, 1, 2);
        g->addWidget(cal, 3 + k, 3);

        auto* s = new QSlider(Qt::Horizontal, test);
        s->setObjectName(indexedName("SliderValue1", k));
        s->setRange(0, 400);
        s->setSingleStep(1);
        s->setPageStep(20);
        s->setMinimumWidth(220);
        SliderValue1[size_t(k)] = s;
        // Sent while dragged and when set alike.
        connect(s, &QSlider::valueChanged, this, [this, command = m.command](int v) { send(command, v); });
        t->addWidget(new QLabel(label), k, 0);
        t->addWidget(s, k, 1);
    }
    speed = new SpeedSlider(*this, assign);
    g->addWidget(speed->panel, 3 + Meters, 0, 1, 4);
    lights = new LightsPair(*this, test);
    t->addWidget(lights->frame, Meters, 0, 1, 2, Qt::AlignLeft | Qt::AlignTop);
    t->setRowStretch(Meters + 1, 1);

    auto* columns = new QHBoxLayout;
    columns->addWidget(assign, 1);
    columns->addWidget(test, 1);
    auto* all = new QVBoxLayout(c);
    all->addLayout(columns);
    all->addLayout(buttonRow());
}

void ConfigCessnaEngineCluster::activation()
{
    const std::array<int, Meters> stored = UnitWords::unpackClusterPlates(storedPlates(record()));
    for (int k = 0; k < Meters; ++k) {
        QComboBox* list = ComboPlate[size_t(k)];
        const QString category = QString::fromLatin1(MeterTable[size_t(k)].category);
        const QSignalBlocker quiet(list);
        list->clear();
        int select = -1;
        for (int p = 0; p < T.PlateCount && p < int(T.PlateTable.size()); ++p) {
            const PlateEntry& plate = T.PlateTable[size_t(p)];
            const std::optional<int16_t> c = toInt16(plate.PlateValue[0]);
            if (!c || *c < 0 || *c > FunctionClassLast || T.FunctionClassName[size_t(*c)] != category)
                continue;
            if (p == stored[size_t(k)])
                select = list->count();
            list->addItem(UnitWords::numberedItem(p, plate.PlateName), p);
        }
        list->setCurrentIndex(select);
    }
}

int ConfigCessnaEngineCluster::plateOf(int meter) const
{
    const QComboBox* list = ComboPlate[size_t(meter)];
    // The item's own plate number: a number of four digits does not fit its text's first three.
    return list->currentIndex() >= 0 ? list->currentData().toInt() : 0;
}

std::optional<std::vector<FieldWrite>> ConfigCessnaEngineCluster::writtenFields()
{
    std::array<int, Meters> plates{};
    for (int k = 0; k < Meters; ++k)
        plates[size_t(k)] = plateOf(k);
    const std::optional<UnitWords::ClusterPlates> packed = UnitWords::packClusterPlates(plates);
    if (!packed)
        return std::nullopt;
    return std::vector<FieldWrite>{{FFunction1, 299},          {FFunction2, 0},
                                   {FClass1, packed->class1},  {FSeqNr1, packed->seqNr1},
                                   {FPlate1, packed->plate1},  {FClass2, packed->class2},
                                   {FSeqNr2, packed->seqNr2},  {FPlate2, packed->plate2}};
}

void ConfigCessnaEngineCluster::cmdCalibrate_Click(int meter)
{
    if (meter < 0 || meter >= Meters)
        return;
    const Meter& m = MeterTable[size_t(meter)];
    CalNeedle = int16_t(meter + 1);
    CalFunctionName = QString::fromLatin1(m.calName);
    CalCategoryName = QString::fromLatin1(m.category);
    CalSeqNr = int16_t(m.seqNr);
    CalFunction = int16_t(m.function);
    CalPlate = int16_t(plateOf(meter));
    CalReturnDialog = this;
    Forms::show<frmCalibrate>();
}
