#include "dialogs/radio/ConfigDME.h"

#include "config/Tables.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// An option pair in its own frame; the first selected at design.
QGroupBox* pair(QWidget* parent, const QString& title, QRadioButton*& a, const char* aName, const QString& aText,
                QRadioButton*& b, const char* bName, const QString& bText)
{
    auto* frame = new QGroupBox(title, parent);
    a = new QRadioButton(aText, frame);
    a->setObjectName(QLatin1String(aName));
    b = new QRadioButton(bText, frame);
    b->setObjectName(QLatin1String(bName));
    a->setChecked(true);
    auto* l = new QHBoxLayout(frame);
    l->addWidget(a);
    l->addWidget(b);
    return frame;
}

} // namespace

ConfigDME::ConfigDME(QWidget* parent) : DmeDialog(UnitDialog::ConfigDME, parent) {}

void ConfigDME::buildControls(QWidget* c)
{
    auto* assign = new QGroupBox(QStringLiteral("DME Assignment and Settings"), c);
    QGridLayout* ids = idRows(assign, QStringLiteral("Fixed Function Gauge"));
    auto* units = pair(assign, QStringLiteral("Nr of Units"), OptionSingleDME, "OptionSingleDME",
                       QStringLiteral("Single DME "), OptionDualDME, "OptionDualDME", QStringLiteral("Double DME"));
    auto* number = pair(assign, QStringLiteral("DME Number"), OptionDME1, "OptionDME1", QStringLiteral("DME nr.1"),
                        OptionDME2, "OptionDME2", QStringLiteral("DME nr.2"));
    auto* power = pair(assign, QStringLiteral("Power Switch"), OptionLocalOnOff, "OptionLocalOnOff",
                       QStringLiteral("Local switch"), OptionExternalOnOff, "OptionExternalOnOff",
                       QStringLiteral("External On/Off"));
    // Both options send the one routine: external or local.
    for (QRadioButton* o : {OptionLocalOnOff, OptionExternalOnOff})
        connect(o, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                send(6, OptionExternalOnOff->isChecked() ? 1 : 0);
        });
    auto* intensity = makeIntensity(assign);
    auto* al = new QGridLayout(assign);
    al->addLayout(ids, 0, 0, 1, 2);
    al->addWidget(units, 1, 0);
    al->addWidget(number, 1, 1);
    al->addWidget(power, 2, 0);
    al->addWidget(intensity, 2, 1);

    auto* test = new QGroupBox(QStringLiteral("Test DME Indicator"), c);
    auto* tl = new QGridLayout(test);
    tl->addLayout(makeTestButtons(test), 0, 0, 1, 3);
    tl->addWidget(makeDisplayRows(test), 1, 0, 1, 3);
    tl->addWidget(new QLabel(QStringLiteral("Switch position:"), test), 2, 0);
    tl->addWidget(makeSwitchPosition(test), 2, 1);
    tl->addWidget(makeReadButton(test), 2, 2);
    tl->addWidget(makeLights(test), 3, 0, 1, 3);

    layOutColumns(c, assign, 1, test, 1);
}

void ConfigDME::opening()
{
    (record().GaugeSeqNr1 == 1 ? OptionDME1 : OptionDME2)->setChecked(true);
    (record().GaugePlate1 == 0 ? OptionSingleDME : OptionDualDME)->setChecked(true);
}

std::vector<FieldWrite> ConfigDME::radioFields()
{
    return dmeFields({{FPlate1, OptionSingleDME->isChecked() ? 0 : 1}, {FSeqNr1, OptionDME1->isChecked() ? 1 : 2}});
}

void ConfigDME::decode(const QByteArray& block) { RotarySwitchPosition->setText(QString::number(uint8_t(block.at(16)))); }
