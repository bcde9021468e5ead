#include "dialogs/radio/ConfigVHFRadio.h"

#include "config/Tables.h"
#include "platform/MsgBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

const QString ConfigVHFRadio::IndicatorsAdfOnly =
    QStringLiteral("These indicators can only be used at ADF type 100-999.9");

ConfigVHFRadio::ConfigVHFRadio(QWidget* parent) : RadioModuleDialog(UnitDialog::ConfigVHFRadio, parent) {}

void ConfigVHFRadio::buildControls(QWidget* c)
{
    QGroupBox* assign =
        makeModuleSettings(c, QStringLiteral("Fixed function module"), {}, [this](QWidget* knobs, QGridLayout* kl) {
            boxClicksUpper = new QLineEdit(QStringLiteral("12"), knobs);
            boxClicksUpper->setObjectName(QStringLiteral("boxClicksUpper"));
            boxClicksLower = new QLineEdit(QStringLiteral("12"), knobs);
            boxClicksLower->setObjectName(QStringLiteral("boxClicksLower"));
            for (QLineEdit* b : {boxClicksUpper, boxClicksLower})
                b->setMaximumWidth(40);
            kl->addWidget(new QLabel(QStringLiteral("Clicks"), knobs), 0, 3);
            kl->addWidget(boxClicksUpper, 0, 4);
            kl->addWidget(new QLabel(QStringLiteral("Clicks"), knobs), 1, 3);
            kl->addWidget(boxClicksLower, 1, 4);
            ComboBrightness = new QComboBox(knobs);
            ComboBrightness->setObjectName(QStringLiteral("ComboBrightness"));
            kl->addWidget(new QLabel(QStringLiteral("Display brightness: "), knobs), 4, 0);
            kl->addWidget(ComboBrightness, 4, 1);
        });
    frequencies->knobsExtra = [this](bool typeSelected) {
        if (typeSelected)
            ComboBrightness->setCurrentIndex(0);
        // Newer units count their knob clicks differently.
        const QString clicks = record().GaugeVersion > 5 ? QStringLiteral("2") : QStringLiteral("12");
        boxClicksUpper->setText(clicks);
        boxClicksLower->setText(clicks);
    };

    auto* test = new QGroupBox(QStringLiteral("Test Radio"), c);
    QGroupBox* freq = makeFrequencies(test, QStringLiteral("Frequency"));
    static_cast<QGridLayout*>(freq->layout())->addWidget(makeReadButton(freq), 2, 1);

    auto* indicators = new QGroupBox(QStringLiteral("ADF indicators"), test);
    auto indicator = [indicators](const char* name, const char* caption) {
        auto* b = new QCheckBox(QString::fromUtf8(caption), indicators);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    ADFindicatorLeftUp = indicator("ADFindicatorLeftUp", "Left up");
    ADFindicatorRightUp = indicator("ADFindicatorRightUp", "Right up");
    ADFindicatorLeftDown = indicator("ADFindicatorLeftDown", "Left down");
    ADFindicatorRightDown = indicator("ADFindicatorRightDown", "Right down");
    auto* setIndicators = new QPushButton(QStringLiteral("Set"), indicators);
    setIndicators->setObjectName(QStringLiteral("CmdSetIndicators"));
    connect(setIndicators, &QPushButton::clicked, this, &ConfigVHFRadio::CmdSetIndicators_Click);
    auto* il = new QGridLayout(indicators);
    il->addWidget(ADFindicatorLeftUp, 0, 0);
    il->addWidget(ADFindicatorRightUp, 0, 1);
    il->addWidget(ADFindicatorLeftDown, 1, 0);
    il->addWidget(ADFindicatorRightDown, 1, 1);
    il->addWidget(setIndicators, 2, 1);

    auto* tl = new QVBoxLayout(test);
    tl->addWidget(freq);
    tl->addWidget(indicators);
    tl->addWidget(makeLights(test));
    tl->addStretch(1);

    layOutColumns(c, assign, 3, test, 1);
}

void ConfigVHFRadio::opening()
{
    radioType = 0;
    ComboBrightness->addItems(
        {QStringLiteral("Minimum"), QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("Maximum")});
    frequencies->selectStored(record().GaugeModel);
    openRadioNumber();
    ComboBrightness->setCurrentIndex(0);
    openStandby();
}

std::optional<RadioWords::Sends> ConfigVHFRadio::settings()
{
    RadioWords::ModuleSettings s = moduleSettings();
    s.brightness = ComboBrightness->currentIndex();
    s.clicksUpper = boxClicksUpper->text();
    s.clicksLower = boxClicksLower->text();
    return RadioWords::genericModuleSends(s);
}

void ConfigVHFRadio::CmdSetIndicators_Click()
{
    if (!frequencies->options[2]->isChecked()) {
        MsgBox(IndicatorsAdfOnly);
        for (QCheckBox* b : {ADFindicatorLeftUp, ADFindicatorLeftDown, ADFindicatorRightUp, ADFindicatorRightDown})
            b->setChecked(false);
        return;
    }
    int word = 0;
    if (ADFindicatorLeftDown->isChecked())
        word += 0x1000;
    if (ADFindicatorLeftUp->isChecked())
        word += 0x100;
    if (ADFindicatorRightDown->isChecked())
        word += 0x10;
    if (ADFindicatorRightUp->isChecked())
        word += 1;
    send(6, word);
}
