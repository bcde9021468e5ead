#include "dialogs/needle/ConfigRMI.h"

#include "config/Tables.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

namespace {

const RmiDialog::Variant& variant()
{
    static const RmiDialog::Variant v{
        .cardSpeed = &RmiWords::cardSpeed,
        .needleSpeed = &RmiWords::needleSpeed,
        .greenLabel = "Green Needle",
        .yellowLabel = "Yellow Needle",
        .greenBits = 0,
        .yellowBits = RmiWords::SourceRight,
        .selectionFrame = "Needle Selection",
        .greenSelectionLabel = "Green Needle",
        .yellowSelectionLabel = "Yellow Needle",
        // The green needle is the left one, the yellow needle the right one.
        .bearings = {{{"CmdSetVorLeft", "VOR Left", "boxVORGrn", nullptr, 0},
                      {"Command1", "ADF Left", "boxADFGrn", nullptr, RmiWords::SourceAdf},
                      {"Command2", "VOR Right", "boxVORYel", nullptr, RmiWords::SourceRight},
                      {"Command3", "ADF Right", "boxADFYel", nullptr, RmiWords::SourceRight | RmiWords::SourceAdf}}},
        .calibrateNeedles = {{{"OptionCalibrateGreenNeedle", "Green Needle"},
                              {"OptionCalibrateYellowNeedle", "Yellow Needle"}}},
    };
    return v;
}

QRadioButton* option(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QRadioButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

ConfigRMI::ConfigRMI(QWidget* parent) : RmiDialog(UnitDialog::ConfigRMI, variant(), parent) {}

QGroupBox* ConfigRMI::buildSourcesFrame(QWidget* parent)
{
    auto* f = new QGroupBox(QStringLiteral("Select VOR number "), parent);
    auto* green = new QGroupBox(QStringLiteral("GRN Needle"), f);
    OptionVOR1Grn = option(green, "OptionVOR1Grn", "VOR1");
    OptionVOR2Grn = option(green, "OptionVOR2Grn", "VOR2");
    OptionVOR2Grn->setChecked(true);
    auto* yellow = new QGroupBox(QStringLiteral("YEL Needle"), f);
    OptionVOR1Yel = option(yellow, "OptionVOR1Yel", "VOR1");
    OptionVOR2Yel = option(yellow, "OptionVOR2Yel", "VOR2");
    OptionVOR1Yel->setChecked(true);
    for (QGroupBox* g : {green, yellow}) {
        auto* l = new QHBoxLayout(g);
        for (QRadioButton* b : g->findChildren<QRadioButton*>())
            l->addWidget(b);
    }
    auto* l = new QHBoxLayout(f);
    l->addWidget(green);
    l->addWidget(yellow);
    return f;
}

QGroupBox* ConfigRMI::buildFlagsFrame(QWidget* parent)
{
    auto* f = new QGroupBox(QStringLiteral("INOP flag"), parent);
    auto* set = new QPushButton(QStringLiteral("Set"), f);
    set->setObjectName(QStringLiteral("cdSetFlag"));
    auto* reset = new QPushButton(QStringLiteral("Reset"), f);
    reset->setObjectName(QStringLiteral("CmdResetFlag"));
    connect(set, &QPushButton::clicked, this, [this] { send(14, 1); });
    connect(reset, &QPushButton::clicked, this, [this] { send(14, 0); });
    auto* l = new QHBoxLayout(f);
    l->addWidget(set);
    l->addWidget(reset);
    return f;
}

void ConfigRMI::showSources(const GaugeEntry& g)
{
    (g.GaugePlate2 & RmiWords::BitYellowVor2 ? OptionVOR2Yel : OptionVOR1Yel)->setChecked(true);
    (g.GaugePlate2 & RmiWords::BitGreenVor2 ? OptionVOR2Grn : OptionVOR1Grn)->setChecked(true);
}

std::vector<FieldWrite> ConfigRMI::modelFields() const
{
    const int vor = (OptionVOR2Yel->isChecked() ? RmiWords::BitYellowVor2 : 0)
                    | (OptionVOR2Grn->isChecked() ? RmiWords::BitGreenVor2 : 0);
    return {{FClass1, 8}, {FFunction1, 39}, {FPlate2, vor}, {FFunction2, 31}, {FSeqNr2, 0}};
}
