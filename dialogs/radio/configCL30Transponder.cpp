#include "dialogs/radio/configCL30Transponder.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>

configCL30Transponder::configCL30Transponder(QWidget* parent)
    : TransponderDialog(UnitDialog::configCL30Transponder, parent)
{
}

void configCL30Transponder::buildControls(QWidget* c)
{
    QGridLayout* al = makeAssign(c);
    QWidget* assign = al->parentWidget();
    al->addWidget(makeModeIdentOptions(assign), 1, 0, 1, 2);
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
    al->addWidget(power, 2, 0);
    al->addWidget(makeTwoDefaultCodes(assign), 2, 1);
    al->addWidget(makeIntensity(assign), 3, 0, 1, 2);
    al->addWidget(makeBacklight(assign), 4, 0, 1, 2);

    auto* test = new QGroupBox(QStringLiteral("Test Transponder"), c);
    layOutTransponder(c, assign, test, {makeLights(test), makeTwoCodeData(test, QStringLiteral("Switch position:"))});
}

void configCL30Transponder::opening() { openTransponder(); }

void configCL30Transponder::decode(const QByteArray& block) { decodeTwoCodes(block); }

void configCL30Transponder::afterApply()
{
    TransponderDialog::afterApply();
    send(14, 2);
}
