#include "dialogs/radio/configCL30Transponder.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

configCL30Transponder::configCL30Transponder(QWidget* parent)
    : TransponderDialog(UnitDialog::configCL30Transponder, parent)
{
}

void configCL30Transponder::buildControls(QWidget* c)
{
    auto* assign = new QGroupBox(QStringLiteral("Transponder Assignment and Settings"), c);
    QGridLayout* ids = idRows(assign);
    ids->addWidget(new QLabel(QStringLiteral("Assign to: "), assign), 2, 0);
    ids->addWidget(makeComboCode(assign), 2, 1, 1, 3);
    auto* atc = makeAtcOptions(assign, QStringLiteral("ATC functions"),
                               {{"CheckUseStdby", "Use Transponder mode switch  (Stdby/On): ", 1},
                                {"CheckuseIDENT", "Use IDENT Push button: ", 2}});
    auto* power = new QGroupBox(QStringLiteral("Power Switch"), assign);
    OptionExternalOnOff = new QRadioButton(QStringLiteral("External On/Off"), power);
    OptionExternalOnOff->setObjectName(QStringLiteral("OptionExternalOnOff"));
    OptionLocalOnOff = new QRadioButton(QStringLiteral("Local switch"), power);
    OptionLocalOnOff->setObjectName(QStringLiteral("OptionLocalOnOff"));
    OptionLocalOnOff->setChecked(true);
    auto* pl = new QHBoxLayout(power);
    pl->addWidget(OptionExternalOnOff);
    pl->addWidget(OptionLocalOnOff);
    connect(OptionExternalOnOff, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            send(6, 1);
    });
    connect(OptionLocalOnOff, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            send(6, 0);
    });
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
    al->addWidget(atc, 1, 0, 1, 2);
    al->addWidget(power, 2, 0);
    al->addWidget(codes, 2, 1);
    al->addWidget(intensity, 3, 0, 1, 2);
    al->addWidget(makeBacklight(assign), 4, 0, 1, 2);

    auto* test = new QGroupBox(QStringLiteral("Test Transponder"), c);
    auto* tl = new QVBoxLayout(test);
    tl->addWidget(makeLights(test));
    tl->addWidget(makeTwoCodeData(test, QStringLiteral("Switch position:")));
    tl->addStretch(1);

    auto* columns = new QHBoxLayout;
    columns->addWidget(assign, 3);
    columns->addWidget(test, 2);
    auto* all = new QVBoxLayout(c);
    all->addLayout(columns);
    all->addLayout(buttonRow());
}

void configCL30Transponder::opening() { openTransponder(); }

void configCL30Transponder::decode(const QByteArray& block) { decodeTwoCodes(block); }

void configCL30Transponder::afterApply()
{
    TransponderDialog::afterApply();
    send(14, 2);
}
