#include "dialogs/radio/ConfigCL30Radio.h"

#include "config/Tables.h"
#include "platform/ui/Controls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ConfigCL30Radio::ConfigCL30Radio(QWidget* parent) : RadioModuleDialog(UnitDialog::ConfigCL30Radio, parent) {}

void ConfigCL30Radio::buildControls(QWidget* c)
{
    QGroupBox* assign = makeModuleSettings(c, QStringLiteral("Fixed Function module"),
                                           {.comm = "COM",
                                            .defaults = "Restore defaults",
                                            .upper = "Upper knob:",
                                            .lower = "Lower knob: ",
                                            .fastRotate = "Fast rotate"},
                                           [this](QWidget* knobs, QGridLayout* kl) {
                                               kl->addWidget(makeLocalOnOff(knobs, QStringLiteral("External On/Off")),
                                                             4, 0, 1, 3);
                                               kl->addWidget(makeDayNight(knobs), 5, 0, 1, 3);
                                           });

    auto* test = new QGroupBox(QStringLiteral("Test Radio"), c);
    QGroupBox* freq = makeFrequencies(test, QStringLiteral("Frequency and Switch"));
    RotarySwitchPosition = ui::displayBox(freq, "RotarySwitchPosition", QStringLiteral("--"));
    auto* ql = static_cast<QGridLayout*>(freq->layout());
    ql->addWidget(new QLabel(QStringLiteral("Switch position:"), freq), 2, 0);
    ql->addWidget(RotarySwitchPosition, 2, 1);
    ql->addWidget(makeReadButton(freq), 3, 1);

    auto* tl = new QVBoxLayout(test);
    tl->addWidget(freq);
    tl->addWidget(makeLights(test));
    tl->addWidget(makeBacklight(test));
    tl->addStretch(1);
    layOutColumns(c, assign, 3, test, 2);
}

void ConfigCL30Radio::opening()
{
    radioType = 0;
    frequencies->selectStored(record().GaugeModel);
    openRadioNumber();
    openStandby();
}

std::optional<RadioWords::Sends> ConfigCL30Radio::settings()
{
    RadioWords::ModuleSettings s = moduleSettings();
    s.localOnOff = LocalOnOff->isChecked();
    return RadioWords::ctl30Sends(s);
}

void ConfigCL30Radio::decode(const QByteArray& block)
{
    RadioModuleDialog::decode(block);
    RotarySwitchPosition->setText(QString::number(uint8_t(block.at(23))));
}
