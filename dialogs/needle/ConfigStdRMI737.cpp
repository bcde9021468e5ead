#include "dialogs/needle/ConfigStdRMI737.h"

#include "config/Tables.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

namespace {

const RmiDialog::Variant& variant()
{
    static const RmiDialog::Variant v{
        .cardSpeed = &RmiWords::cardSpeed737,
        .needleSpeed = &RmiWords::needleSpeed737,
        // The green slider drives the right needle here.
        .greenLabel = "Right Needle",
        .yellowLabel = "Left  Needle",
        .greenBits = RmiWords::SourceRight,
        .yellowBits = 0,
        .selectionFrame = "Needle Selection switches",
        .greenSelectionLabel = "Right Needle",
        .yellowSelectionLabel = "Left Needle",
        .bearings = {{{"CmdSetVorLeft", "VOR Left", "boxVORLeft", "CheckSignalVorLeft", 0},
                      {"CmdADFLeft", "ADF Left", "boxADFLeft", "CheckSignalAdfLeft", RmiWords::SourceAdf},
                      {"CmdVORRight", "VOR Right", "boxVORRight", "CheckSignalVorRight", RmiWords::SourceRight},
                      {"CmdADFRight", "ADF Right", "boxADFRight", "CheckSignalAdfRight",
                       RmiWords::SourceRight | RmiWords::SourceAdf}}},
        .calibrateNeedles = {{{"OptionCalibrateLeftNeedle", "Left Needle"},
                              {"OptionCalibrateRightNeedle", "Right Needle"}}},
    };
    return v;
}

QRadioButton* option(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QRadioButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QGroupBox* unitsPair(QWidget* parent, const char* title, QRadioButton*& one, const char* oneName, QRadioButton*& two,
                     const char* twoName)
{
    auto* f = new QGroupBox(QString::fromLatin1(title), parent);
    one = option(f, oneName, "One unit");
    two = option(f, twoName, "Two units");
    auto* l = new QHBoxLayout(f);
    l->addWidget(one);
    l->addWidget(two);
    return f;
}

} // namespace

ConfigStdRMI737::ConfigStdRMI737(QWidget* parent) : RmiDialog(UnitDialog::ConfigStdRMI737, variant(), parent) {}

QGroupBox* ConfigStdRMI737::buildSourcesFrame(QWidget* parent)
{
    auto* f = new QGroupBox(QStringLiteral("Radios Configuration"), parent);
    auto* vor = unitsPair(f, "VOR ", OptionVORSingle, "OptionVORSingle", OptionVORDual, "OptionVORDual");
    auto* adf = unitsPair(f, "ADF", OptionADFsingle, "OptionADFsingle", OptionADFdual, "OptionADFdual");
    OptionVORDual->setChecked(true);
    OptionADFsingle->setChecked(true);
    auto* l = new QHBoxLayout(f);
    l->addWidget(vor);
    l->addWidget(adf);
    return f;
}

QGroupBox* ConfigStdRMI737::buildFlagsFrame(QWidget* parent)
{
    auto* f = new QGroupBox(QStringLiteral("Flags"), parent);
    auto check = [f](const char* name, const char* caption) {
        auto* c = new QCheckBox(QString::fromLatin1(caption), f);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    QCheckBox* hdg = check("CheckSetHdgFlag", "HDG");
    QCheckBox* left = check("CheckSetLeftFlag", "Left");
    QCheckBox* right = check("CheckSetRightFlag", "Right");
    auto* set = new QPushButton(QStringLiteral("Set"), f);
    set->setObjectName(QStringLiteral("Command4"));
    connect(set, &QPushButton::clicked, this, [this, hdg, left, right] {
        send(14, RmiWords::flagsWord(hdg->isChecked(), left->isChecked(), right->isChecked()));
    });
    auto* l = new QHBoxLayout(f);
    l->addWidget(hdg);
    l->addWidget(left);
    l->addWidget(right);
    l->addWidget(set);
    return f;
}

void ConfigStdRMI737::showSources(const GaugeEntry& g)
{
    (g.GaugePlate1 & RmiWords::BitVorDual ? OptionVORDual : OptionVORSingle)->setChecked(true);
    (g.GaugePlate1 & RmiWords::BitAdfDual ? OptionADFdual : OptionADFsingle)->setChecked(true);
}

int ConfigStdRMI737::moreSettingsBits() const
{
    return (OptionVORDual->isChecked() ? RmiWords::BitVorDual : 0) | (OptionADFdual->isChecked() ? RmiWords::BitAdfDual : 0);
}

std::vector<FieldWrite> ConfigStdRMI737::modelFields() const
{
    // The functions are swapped against the other models; GaugePlate2 stays as it is.
    return {{FClass1, 8}, {FFunction1, 31}, {FFunction2, 39}, {FSeqNr2, 0}};
}
