#include "dialogs/radio/ConfigTransponder737.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

ConfigTransponder737::ConfigTransponder737(QWidget* parent)
    : TransponderDialog(UnitDialog::ConfigTransponder737, parent)
{
}

void ConfigTransponder737::buildControls(QWidget* c)
{
    auto* assign = new QGroupBox(QStringLiteral("Transponder Assignment and Settings"), c);
    QGridLayout* ids = idRows(assign);
    ids->addWidget(new QLabel(QStringLiteral("Assign to: "), assign), 2, 0);
    ids->addWidget(makeComboCode(assign), 2, 1, 1, 3);
    auto* atc = makeAtcOptions(assign, QStringLiteral("ATC Functions"),
                               {{"CheckUseStdby", "Use Standby/On", 1},
                                {"CheckIdent", "Use Ident button", 2},
                                {"CheckShowATC", "Show ATC Active", 4}});
    using D = DefaultCode;
    auto* codes = makeDefaultCodes(assign, QStringLiteral("Transponder 1"), QStringLiteral("Transponder 2"),
                                   {D{"BoxDefaultCode1", "cmdSetDefaultTransponder1", "7777", "set default", {10, 4}},
                                    D{"BoxDefaultCode2", "cmdSetDefaultTransponder2", "7777", "set default", {11, 5}}},
                                   RadioWords::CodePacking::Octal);
    auto* intensity = new QGroupBox(QStringLiteral("Displays Intensity"), assign);
    auto* il = new QVBoxLayout(intensity);
    il->addWidget(makeDayNight(intensity));
    auto* al = new QGridLayout(assign);
    al->addLayout(ids, 0, 0, 1, 2);
    al->addWidget(atc, 1, 0);
    al->addWidget(codes, 1, 1);
    al->addWidget(intensity, 2, 0, 1, 2);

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
    boxAltSource = new QLineEdit(data);
    boxAltSource->setObjectName(QStringLiteral("boxAltSource"));
    auto* dl = static_cast<QGridLayout*>(data->layout());
    dl->addWidget(new QLabel(QStringLiteral("Alt Source Select"), data), 4, 0);
    dl->addWidget(boxAltSource, 4, 1);

    auto* tl = new QVBoxLayout(test);
    tl->addWidget(makeLights(test));
    tl->addWidget(indicators);
    tl->addWidget(data);
    tl->addStretch(1);

    auto* columns = new QHBoxLayout;
    columns->addWidget(assign, 3);
    columns->addWidget(test, 2);
    auto* all = new QVBoxLayout(c);
    all->addLayout(columns);
    all->addLayout(buttonRow());
}

void ConfigTransponder737::opening() { openTransponder(); }

void ConfigTransponder737::decode(const QByteArray& block)
{
    decodeTwoCodes(block);
    boxAltSource->setText(QString::number(uint8_t(block.at(22))));
}
