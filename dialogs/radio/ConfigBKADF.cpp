#include "dialogs/radio/ConfigBKADF.h"

#include "config/Tables.h"
#include "platform/ui/Controls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The radio family's "ADF 100-1700" type.
constexpr int AdfModel = 3;

using ui::named;

} // namespace

ConfigBKADF::ConfigBKADF(QWidget* parent) : RadioDialog(UnitDialog::ConfigBKADF, parent) {}

void ConfigBKADF::buildControls(QWidget* c)
{
    auto* assign = new QGroupBox(QStringLiteral("ADF Radio Assignment and Settings"), c);
    QGridLayout* ids = idRows(assign);

    auto* special = new QGroupBox(QStringLiteral("Special Functions"), assign);
    CheckUseFraction =
        named(new QCheckBox(QStringLiteral("Use Fractional Frequency correction."), special), "CheckUseFraction");
    auto* sl = new QVBoxLayout(special);
    sl->addWidget(CheckUseFraction);
    sl->addWidget(makeStandby(special));

    auto* brightness = new QGroupBox(QStringLiteral("Display brightness"), assign);
    auto* bl = new QVBoxLayout(brightness);
    bl->addWidget(makeDayNight(brightness));

    auto* al = new QGridLayout(assign);
    al->addLayout(ids, 0, 0, 1, 2);
    al->addWidget(makeRadioNumber(assign), 1, 0);
    al->addWidget(special, 1, 1);
    al->addWidget(brightness, 2, 0, 1, 2);
    al->addWidget(makeBacklight(assign), 3, 0, 1, 2);

    auto* test = new QGroupBox(QStringLiteral("Test Radio"), c);
    auto* read = new QGroupBox(QStringLiteral("Frequency and Switch"), test);
    boxActiveFrequency = ui::displayBox(read, "boxActiveFrequency");
    boxStandbyFrequency = ui::displayBox(read, "boxStandbyFrequency");
    auto* mode = named(new QGroupBox(QStringLiteral("ANT/ADF mode"), read), "ANTADFstatus");
    OptionANT = named(new QRadioButton(QStringLiteral("ANT"), mode), "OptionANT");
    OptionADF = named(new QRadioButton(QStringLiteral("ADF"), mode), "OptionADF");
    auto* ml = new QHBoxLayout(mode);
    ml->addWidget(OptionANT);
    ml->addWidget(OptionADF);
    BFOswitch = ui::displayBox(read, "BFOswitch", QStringLiteral("--"));
    auto* rl = new QGridLayout(read);
    rl->addWidget(new QLabel(QStringLiteral("Active"), read), 0, 0);
    rl->addWidget(boxActiveFrequency, 0, 1);
    rl->addWidget(new QLabel(QStringLiteral("Stand by"), read), 1, 0);
    rl->addWidget(boxStandbyFrequency, 1, 1);
    rl->addWidget(mode, 2, 0, 1, 2);
    rl->addWidget(new QLabel(QStringLiteral("BFO switch"), read), 3, 0);
    rl->addWidget(BFOswitch, 3, 1);
    rl->addWidget(makeReadButton(read), 4, 1);

    auto* tl = new QVBoxLayout(test);
    tl->addWidget(read);
    tl->addWidget(makeLights(test));
    tl->addStretch(1);

    layOutColumns(c, assign, 3, test, 2);
}

void ConfigBKADF::opening()
{
    openStandby();
    // A stored 2 is the box's third (greyed) state; larger numbers are no state of it.
    const int fraction = record().GaugePlate1;
    CheckUseFraction->setTristate(fraction == 2);
    CheckUseFraction->setCheckState(fraction == 1   ? Qt::Checked
                                    : fraction == 2 ? Qt::PartiallyChecked
                                                    : Qt::Unchecked);
    openRadioNumber();
    openVersionGates();
}

std::vector<FieldWrite> ConfigBKADF::radioFields()
{
    const int function = RadioWords::radioTypes()[AdfModel].function1;
    return {{FModel, AdfModel},
            {FFunction1, function},
            {FFunction2, function + 1},
            {FSeqNr1, radioNumber()},
            {FSeqNr2, radioNumber()},
            {FPlate1, int(CheckUseFraction->checkState() == Qt::Checked ? 1
                          : CheckUseFraction->checkState() == Qt::PartiallyChecked ? 2
                                                                                  : 0)},
            {FPlate2, standbyFlag()}};
}

void ConfigBKADF::decode(const QByteArray& block)
{
    const QString format = QStringLiteral("0000.0");
    boxActiveFrequency->setText(RadioWords::adfReadBack(RadioWords::replyWord(block, 7), format));
    boxStandbyFrequency->setText(RadioWords::adfReadBack(RadioWords::replyWord(block, 10), format));
    (uint8_t(block.at(12)) == 0 ? OptionANT : OptionADF)->setChecked(true);
    BFOswitch->setText(QString::number(uint8_t(block.at(14))));
}
