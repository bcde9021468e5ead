#include "dialogs/radio/ConfigTransponder737.h"
#include "platform/ui/Controls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

ConfigTransponder737::ConfigTransponder737(QWidget* parent)
    : TransponderDialog(UnitDialog::ConfigTransponder737, parent)
{
}

void ConfigTransponder737::buildControls(QWidget* c)
{
    QGridLayout* al = makeAssign(c);
    QWidget* assign = al->parentWidget();
    al->addWidget(makeAtcOptions(assign, QStringLiteral("ATC Functions"),
                                 {{"CheckUseStdby", "Use Standby/On", 1},
                                  {"CheckIdent", "Use Ident button", 2},
                                  {"CheckShowATC", "Show ATC Active", 4}}),
                  1, 0);
    al->addWidget(makeTwoDefaultCodes(assign), 1, 1);
    al->addWidget(makeIntensity(assign), 2, 0, 1, 2);

    auto* test = new QGroupBox(QStringLiteral("Test Transponder"), c);
    auto* indicators = new QGroupBox(QStringLiteral(" Indicators"), test);
    CheckFail = new QCheckBox(QStringLiteral("XPNDR Fail"), indicators);
    CheckFail->setObjectName(QStringLiteral("CheckFail"));
    CheckATC = new QCheckBox(QStringLiteral("ATC"), indicators);
    CheckATC->setObjectName(QStringLiteral("CheckATC"));
    auto* nl = new QHBoxLayout(indicators);
    nl->addWidget(CheckFail);
    nl->addWidget(CheckATC);
    // Each click sends both lamps, after the box has taken its new state.
    for (QCheckBox* b : {CheckFail, CheckATC})
        connect(b, &QCheckBox::clicked, this,
                [this] { send(12, (CheckFail->isChecked() ? 1 : 0) + (CheckATC->isChecked() ? 0x100 : 0)); });
    QGroupBox* data = makeTwoCodeData(test, QStringLiteral("Rotary Switch position:"));
    boxAltSource = ui::displayBox(data, "boxAltSource");
    auto* dl = static_cast<QGridLayout*>(data->layout());
    dl->addWidget(new QLabel(QStringLiteral("Alt Source Select"), data), 4, 0);
    dl->addWidget(boxAltSource, 4, 1);

    layOutTransponder(c, assign, test, {makeLights(test), indicators, data});
}

void ConfigTransponder737::opening() { openTransponder(); }

void ConfigTransponder737::decode(const QByteArray& block)
{
    decodeTwoCodes(block);
    boxAltSource->setText(QString::number(uint8_t(block.at(22))));
}
