#include "dialogs/radio/ConfigCL30Radio.h"

#include "config/Tables.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

ConfigCL30Radio::ConfigCL30Radio(QWidget* parent) : RadioDialog(UnitDialog::ConfigCL30Radio, parent) {}

void ConfigCL30Radio::buildControls(QWidget* c)
{
    auto* assign = new QGroupBox(QStringLiteral("Radio Assignment and Settings"), c);
    QGridLayout* ids = idRows(assign);

    frequencies = new RadioFrequencySettings(assign, radioType,
                                             {.comm = "COM",
                                              .defaults = "Restore defaults",
                                              .upper = "Upper knob:",
                                              .lower = "Lower knob: ",
                                              .fastRotate = "Fast rotate"});
    auto* fl = static_cast<QGridLayout*>(frequencies->frequencyFrame->layout());
    fl->addWidget(makeStandby(frequencies->frequencyFrame), 4, 0, 1, 3);

    auto* knobs = new QGroupBox(QStringLiteral("Knobs and Displays"), assign);
    for (QWidget* w : std::initializer_list<QWidget*>{frequencies->boxUpperKnobDelta, frequencies->boxLowerKnobDelta,
                                                      frequencies->SliderFastRotate, frequencies->CmdSetKnobs})
        w->setParent(knobs);
    auto* kl = new QGridLayout(knobs);
    frequencies->addKnobRows(kl, 0);
    kl->addWidget(makeLocalOnOff(knobs, QStringLiteral("External On/Off")), 4, 0, 1, 3);
    kl->addWidget(makeDayNight(knobs), 5, 0, 1, 3);

    auto* al = new QGridLayout(assign);
    al->addLayout(ids, 0, 0, 1, 2);
    al->addWidget(frequencies->typeFrame, 1, 0, 1, 2);
    al->addWidget(frequencies->frequencyFrame, 2, 0);
    al->addWidget(knobs, 2, 1);
    al->addWidget(makeRadioNumber(assign), 3, 0);
    auto* write = new QVBoxLayout;
    write->addWidget(makeWriteSettings(assign));
    write->addWidget(writeOnlyNote(assign));
    al->addLayout(write, 3, 1);

    auto* test = new QGroupBox(QStringLiteral("Test Radio"), c);
    auto* freq = new QGroupBox(QStringLiteral("Frequency and Switch"), test);
    auto box = [freq](const char* name, const QString& text = {}) {
        auto* b = new QLineEdit(text, freq);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    boxActiveFrequency = box("boxActiveFrequency");
    boxStandbyFrequency = box("boxStandbyFrequency");
    RotarySwitchPosition = box("RotarySwitchPosition", QStringLiteral("--"));
    auto* ql = new QGridLayout(freq);
    ql->addWidget(new QLabel(QStringLiteral("Active"), freq), 0, 0);
    ql->addWidget(boxActiveFrequency, 0, 1);
    ql->addWidget(new QLabel(QStringLiteral("Stand by"), freq), 1, 0);
    ql->addWidget(boxStandbyFrequency, 1, 1);
    ql->addWidget(new QLabel(QStringLiteral("Switch position:"), freq), 2, 0);
    ql->addWidget(RotarySwitchPosition, 2, 1);
    ql->addWidget(makeReadButton(freq), 3, 1);

    auto* tl = new QVBoxLayout(test);
    tl->addWidget(freq);
    tl->addWidget(makeLights(test));
    tl->addWidget(makeBacklight(test));
    tl->addStretch(1);

    auto* columns = new QHBoxLayout;
    columns->addWidget(assign, 3);
    columns->addWidget(test, 2);
    auto* all = new QVBoxLayout(c);
    all->addLayout(columns);
    all->addLayout(buttonRow());
}

void ConfigCL30Radio::opening()
{
    radioType = 0;
    frequencies->selectStored(record().GaugeModel);
    openRadioNumber();
    openStandby();
}

std::vector<FieldWrite> ConfigCL30Radio::radioFields() { return moduleFields(radioType); }

std::optional<RadioWords::Sends> ConfigCL30Radio::settings()
{
    RadioWords::ModuleSettings s;
    frequencies->fill(s);
    s.version = record().GaugeVersion;
    s.localOnOff = LocalOnOff->isChecked();
    return RadioWords::ctl30Sends(s);
}

void ConfigCL30Radio::decode(const QByteArray& block)
{
    showModuleFrequencies(block, boxActiveFrequency, boxStandbyFrequency);
    RotarySwitchPosition->setText(QString::number(uint8_t(block.at(23))));
}
