#include "dialogs/radio/RadioDialog.h"

#include "config/Tables.h"
#include "platform/ui/Controls.h"
#include "platform/MsgBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

using ui::named;

QPushButton* newButton(QWidget* parent, const char* name, const QString& caption)
{
    return named(new QPushButton(caption, parent), name);
}

} // namespace

RadioDialog::RadioDialog(UnitDialog which, QWidget* parent) : UnitDialogFrame(which, parent) {}

// ---------------------------------------------------------------------------------------
// Controls

QGridLayout* RadioDialog::idRows(QWidget* parent, const QString& caption)
{
    auto* ids = new QGridLayout;
    addIdRows(ids);
    BoxGaugename->setMinimumWidth(BoxGaugename->fontMetrics().horizontalAdvance(QStringLiteral("W")) * 20);
    ids->addWidget(new QLabel(caption, parent), 1, 2, 1, 2);
    ids->setColumnStretch(3, 1);
    return ids;
}

QGroupBox* RadioDialog::makeRadioNumber(QWidget* parent, const QString& title)
{
    auto* frame = new QGroupBox(title, parent);
    OptionRadio1 = named(new QRadioButton(QStringLiteral("1"), frame), "OptionRadio1");
    OptionRadio2 = named(new QRadioButton(QStringLiteral("2"), frame), "OptionRadio2");
    auto* l = new QHBoxLayout(frame);
    l->addWidget(OptionRadio1);
    l->addWidget(OptionRadio2);
    return frame;
}

QCheckBox* RadioDialog::makeStandby(QWidget* parent, const QString& caption)
{
    CheckSendStandby = named(new QCheckBox(caption, parent), "CheckSendStandby");
    return CheckSendStandby;
}

QWidget* RadioDialog::makeLights(QWidget* parent)
{
    auto* panel = new QWidget(parent);
    lights = new LightsPair(*this, panel);
    lights->displaysOn = [this] { return displaysOn(); };
    auto* displays = new QGroupBox(QStringLiteral(" Displays"), panel);
    DisplaysOn = named(new QRadioButton(QStringLiteral("On"), displays), "DisplaysOn");
    DisplaysOff = named(new QRadioButton(QStringLiteral("Off"), displays), "DisplaysOff");
    DisplaysOn->setChecked(true);
    auto* dl = new QHBoxLayout(displays);
    dl->addWidget(DisplaysOn);
    dl->addWidget(DisplaysOff);
    // Each pair's action looks at the other pair.
    auto displaysPicked = [this](bool on) {
        if (on)
            send(8, RadioWords::lightsValue(lights->LightOn->isChecked(), displaysOn()));
    };
    connect(DisplaysOn, &QRadioButton::toggled, this, displaysPicked);
    connect(DisplaysOff, &QRadioButton::toggled, this, displaysPicked);
    auto* l = new QHBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(lights->frame);
    l->addWidget(displays);
    return panel;
}

QGroupBox* RadioDialog::makeBacklight(QWidget* parent)
{
    backlight = new BacklightFrame(*this, parent);
    backlight->displaysOn = [this] { return displaysOn(); };
    return backlight->FrameBacklight;
}

QWidget* RadioDialog::makeDayNight(QWidget* parent)
{
    auto* panel = new QWidget(parent);
    SliderLightIntensity = named(new QSlider(Qt::Horizontal, panel), "SliderLightIntensity");
    SliderLightIntensity->setRange(0, 15);
    SliderLightIntensity->setPageStep(1);
    SliderLightIntensity->setValue(1);
    SliderLightIntensity->setTickPosition(QSlider::TicksBelow);
    auto* day = newButton(panel, "cmdSetDaymode", QStringLiteral("Set day"));
    auto* night = newButton(panel, "cmdSetNight", QStringLiteral("Set night"));
    connect(day, &QPushButton::clicked, this, &RadioDialog::cmdSetDaymode_Click);
    connect(night, &QPushButton::clicked, this, &RadioDialog::cmdSetNight_Click);
    auto* l = new QGridLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(QStringLiteral("Display brightness "), panel), 0, 0);
    l->addWidget(SliderLightIntensity, 0, 1, 1, 2);
    l->addWidget(day, 1, 1);
    l->addWidget(night, 1, 2);
    return panel;
}

QPushButton* RadioDialog::makeReadButton(QWidget* parent, const char* name, const QString& caption)
{
    readButton = newButton(parent, name, caption);
    connect(readButton, &QPushButton::clicked, this, &RadioDialog::Read_Click);
    return readButton;
}

QPushButton* RadioDialog::makeWriteSettings(QWidget* parent)
{
    auto* b = newButton(parent, "cmdWriteSettings", QStringLiteral("Write settings to radio"));
    connect(b, &QPushButton::clicked, this, &RadioDialog::cmdWriteSettings_Click);
    return b;
}

QGroupBox* RadioDialog::makeIntensity(QWidget* parent)
{
    auto* frame = new QGroupBox(QStringLiteral("Displays Intensity"), parent);
    auto* l = new QVBoxLayout(frame);
    l->addWidget(makeDayNight(frame));
    return frame;
}

void RadioDialog::layOutColumns(QWidget* content, QWidget* settings, int settingsStretch, QWidget* test,
                                int testStretch)
{
    auto* columns = new QHBoxLayout;
    columns->addWidget(settings, settingsStretch);
    columns->addWidget(test, testStretch);
    auto* all = new QVBoxLayout(content);
    all->addLayout(columns);
    all->addLayout(buttonRow());
}

QLabel* RadioDialog::writeOnlyNote(QWidget* parent)
{
    auto* note = new QLabel(QStringLiteral("The frequency and knob values shown are not read from the radio: the "
                                           "module keeps what it was sent. Use the point as decimal separator."),
                            parent);
    note->setWordWrap(true);
    return note;
}

QCheckBox* RadioDialog::makeLocalOnOff(QWidget* parent, const QString& caption)
{
    LocalOnOff = named(new QCheckBox(caption, parent), "LocalOnOff");
    return LocalOnOff;
}

void RadioDialog::showModuleFrequencies(const QByteArray& block, QLineEdit* active, QLineEdit* standby)
{
    const int t = uint8_t(block.at(3));
    const int a = RadioWords::replyWord(block, 7);
    const int s = RadioWords::replyWord(block, 10);
    if (t == 0 || t == 1) {
        active->setText(RadioWords::comNavReadBack(a));
        standby->setText(RadioWords::comNavReadBack(s));
    } else if (t == 2 || t == 3) {
        active->setText(RadioWords::adfReadBack(a));
        standby->setText(RadioWords::adfReadBack(s));
    }
}

QLineEdit* RadioDialog::makeLamp(QWidget* parent, const char* name, const QString& text)
{
    auto* lamp = ui::displayBox(parent, name, text);
    lamp->setAlignment(Qt::AlignCenter);
    lamp->setFixedWidth(lamp->fontMetrics().horizontalAdvance(QStringLiteral("COM12")) + 16);
    setLamp(lamp, false);
    return lamp;
}

void RadioDialog::setLamp(QLineEdit* lamp, bool lit)
{
    QPalette p = lamp->palette();
    p.setColor(QPalette::Base, lit ? QColor(255, 0, 0) : QColor(192, 192, 192));
    lamp->setPalette(p);
}

// ---------------------------------------------------------------------------------------
// Opening

void RadioDialog::openRadioNumber()
{
    const int seq = record().GaugeSeqNr1;
    if (seq == 0 || seq == 1)
        OptionRadio1->setChecked(true);
    else if (seq == 2)
        OptionRadio2->setChecked(true);
}

void RadioDialog::openStandby() { CheckSendStandby->setChecked(record().GaugePlate2 != 0); }

void RadioDialog::openVersionGates()
{
    const bool lightMode = record().GaugeVersion > 4;
    backlight->FrameLightMode->setVisible(lightMode);
    // Older units always take the word as their default.
    backlight->CheckSetDefault->setChecked(!lightMode);
    backlight->CheckSetDefault->setEnabled(lightMode);
}

std::vector<FieldWrite> RadioDialog::moduleFields(int radioType) const
{
    const int function = RadioWords::radioTypes()[size_t(radioType)].function1;
    return {{FModel, radioType},      {FFunction1, function}, {FFunction2, function + 1}, {FSeqNr1, radioNumber()},
            {FSeqNr2, radioNumber()}, {FPlate1, 0},           {FPlate2, standbyFlag()}};
}

int RadioDialog::radioNumber() const { return OptionRadio1 && OptionRadio1->isChecked() ? 1 : 2; }

int RadioDialog::standbyFlag() const { return CheckSendStandby && CheckSendStandby->isChecked() ? 1 : 0; }

// ---------------------------------------------------------------------------------------
// Family actions

void RadioDialog::cmdSetDaymode_Click()
{
    QPointer<RadioDialog> self(this);
    send(13, RadioWords::dayNightValue(SliderLightIntensity->value(), false));
    if (self && isFormLoaded())
        lights->LightOff->setChecked(true);
}

void RadioDialog::cmdSetNight_Click()
{
    QPointer<RadioDialog> self(this);
    send(13, RadioWords::dayNightValue(SliderLightIntensity->value(), true));
    if (self && isFormLoaded())
        lights->LightOn->setChecked(true);
}

void RadioDialog::Read_Click()
{
    const std::optional<QByteArray> block = readBack();
    if (block)
        decode(*block);
}

void RadioDialog::sendAll(const RadioWords::Sends& s)
{
    QPointer<RadioDialog> self(this);
    for (const auto& [command, value] : s.frames) {
        if (!self || !isFormLoaded() || !send(command, value))
            return;
    }
}

void RadioDialog::cmdWriteSettings_Click()
{
    const std::optional<RadioWords::Sends> s = settings();
    if (!s)
        return;
    if (!s->ok()) {
        MsgBox(RadioWords::refusedMessage(s->refused));
        return;
    }
    sendAll(*s);
}

bool RadioDialog::validate()
{
    // The settings that end Apply are checked before anything is written or sent.
    pending_ = settings();
    if (pending_ && !pending_->ok()) {
        MsgBox(RadioWords::refusedMessage(pending_->refused));
        pending_.reset();
        return false;
    }
    return true;
}

std::optional<std::vector<FieldWrite>> RadioDialog::writtenFields()
{
    std::vector<FieldWrite> w{{FClass1, radioClass()}};
    for (const FieldWrite& f : radioFields())
        w.push_back(f);
    return w;
}

void RadioDialog::afterApply()
{
    if (const std::optional<RadioWords::Sends> s = std::exchange(pending_, std::nullopt))
        sendAll(*s);
}

// ---------------------------------------------------------------------------------------
// Radio frequency settings

RadioFrequencySettings::RadioFrequencySettings(QWidget* parent, int& radioType, Captions captions)
    : QObject(parent), radioType_(radioType)
{
    using namespace RadioWords;
    typeFrame = new QGroupBox(QStringLiteral("Radio type"), parent);
    const char* captionsOf[] = {captions.comm, "NAV", "ADF 100-999.9", "ADF 100-1700"};
    auto* tl = new QHBoxLayout(typeFrame);
    for (int t = 0; t < RadioTypeCount; ++t) {
        options[size_t(t)] =
            named(new QRadioButton(QString::fromUtf8(captionsOf[t]), typeFrame), radioTypes()[size_t(t)].option);
        tl->addWidget(options[size_t(t)]);
        connect(options[size_t(t)], &QRadioButton::toggled, this, [this](bool on) {
            if (!on)
                return;
            cmdSetDefaultFreq_Click();
            CmdSetKnobs_Click();
        });
    }

    frequencyFrame = new QGroupBox(QStringLiteral("Frequency settings"), parent);
    BoxMinimumFreq = named(new QLineEdit(QStringLiteral("118,000"), frequencyFrame), "BoxMinimumFreq");
    BoxMaximumFreq = named(new QLineEdit(QStringLiteral("138,975"), frequencyFrame), "BoxMaximumFreq");
    BoxDefaultFreq = named(new QLineEdit(QStringLiteral("121,000"), frequencyFrame), "BoxDefaultFreq");
    cmdSetDefaultFreq = newButton(frequencyFrame, "cmdSetDefaultFreq", QString::fromUtf8(captions.defaults));
    auto* fl = new QGridLayout(frequencyFrame);
    const std::pair<const char*, QLineEdit*> rows[] = {{"Minimum frequency:", BoxMinimumFreq},
                                                       {"Maximum frequency:", BoxMaximumFreq},
                                                       {"Default frequency: ", BoxDefaultFreq}};
    for (int r = 0; r < 3; ++r) {
        fl->addWidget(new QLabel(QString::fromUtf8(rows[r].first), frequencyFrame), r, 0);
        fl->addWidget(rows[r].second, r, 1);
        fl->addWidget(new QLabel(QStringLiteral("Khz"), frequencyFrame), r, 2);
    }
    fl->addWidget(cmdSetDefaultFreq, 3, 1);
    connect(cmdSetDefaultFreq, &QPushButton::clicked, this, &RadioFrequencySettings::cmdSetDefaultFreq_Click);

    boxUpperKnobDelta = named(new QLineEdit(QStringLiteral("50"), parent), "boxUpperKnobDelta");
    boxLowerKnobDelta = named(new QLineEdit(QStringLiteral("1000"), parent), "boxLowerKnobDelta");
    SliderFastRotate = named(new QSlider(Qt::Horizontal, parent), "SliderFastRotate");
    SliderFastRotate->setRange(0, 16);
    SliderFastRotate->setPageStep(1);
    SliderFastRotate->setTickPosition(QSlider::TicksBelow);
    CmdSetKnobs = newButton(parent, "CmdSetKnobs", QString::fromUtf8(captions.defaults));
    connect(CmdSetKnobs, &QPushButton::clicked, this, &RadioFrequencySettings::CmdSetKnobs_Click);
    upperCaption_ = QString::fromUtf8(captions.upper);
    lowerCaption_ = QString::fromUtf8(captions.lower);
    fastCaption_ = QString::fromUtf8(captions.fastRotate);
}

void RadioFrequencySettings::addKnobRows(QGridLayout* grid, int row)
{
    QWidget* p = boxUpperKnobDelta->parentWidget();
    grid->addWidget(new QLabel(upperCaption_, p), row, 0);
    grid->addWidget(boxUpperKnobDelta, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Khz"), p), row, 2);
    grid->addWidget(new QLabel(lowerCaption_, p), row + 1, 0);
    grid->addWidget(boxLowerKnobDelta, row + 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Khz"), p), row + 1, 2);
    auto* fast = new QHBoxLayout;
    fast->addWidget(new QLabel(QStringLiteral("Off"), p));
    fast->addWidget(SliderFastRotate, 1);
    fast->addWidget(new QLabel(QStringLiteral("Max"), p));
    grid->addWidget(new QLabel(fastCaption_, p), row + 2, 0);
    grid->addLayout(fast, row + 2, 1, 1, 2);
    grid->addWidget(CmdSetKnobs, row + 3, 1);
}

int RadioFrequencySettings::selectedType() const
{
    for (int t = 0; t < RadioWords::RadioTypeCount; ++t)
        if (options[size_t(t)]->isChecked())
            return t;
    return -1;
}

void RadioFrequencySettings::selectStored(int model)
{
    if (model >= 0 && model < RadioWords::RadioTypeCount)
        options[size_t(model)]->setChecked(true);
}

void RadioFrequencySettings::cmdSetDefaultFreq_Click()
{
    const int t = selectedType();
    if (t < 0)
        return;
    const RadioWords::RadioType& r = RadioWords::radioTypes()[size_t(t)];
    BoxMinimumFreq->setText(RadioWords::limitText(t, r.minimum));
    BoxMaximumFreq->setText(RadioWords::limitText(t, r.maximum));
    BoxDefaultFreq->setText(RadioWords::limitText(t, r.deflt));
}

void RadioFrequencySettings::CmdSetKnobs_Click()
{
    const int t = selectedType();
    if (t >= 0) {
        boxUpperKnobDelta->setText(RadioWords::upperStepText(t));
        boxLowerKnobDelta->setText(RadioWords::lowerStepText(t));
        if (RadioWords::radioTypes()[size_t(t)].adf)
            SliderFastRotate->setValue(RadioWords::AdfFastRotate);
        radioType_ = t;
    }
    if (knobsExtra)
        knobsExtra(t >= 0);
}

void RadioFrequencySettings::fill(RadioWords::ModuleSettings& s) const
{
    s.radioType = radioType_;
    s.maximum = BoxMaximumFreq->text();
    s.minimum = BoxMinimumFreq->text();
    s.deflt = BoxDefaultFreq->text();
    s.upperStep = boxUpperKnobDelta->text();
    s.lowerStep = boxLowerKnobDelta->text();
    s.fastRotate = SliderFastRotate->value();
}

// ---------------------------------------------------------------------------------------
// Radio modules

QGroupBox* RadioModuleDialog::makeModuleSettings(QWidget* parent, const QString& idCaption,
                                                 RadioFrequencySettings::Captions captions,
                                                 const std::function<void(QWidget*, QGridLayout*)>& ownKnobRows)
{
    auto* assign = new QGroupBox(QStringLiteral("Radio Assignment and Settings"), parent);
    QGridLayout* ids = idRows(assign, idCaption);

    frequencies = new RadioFrequencySettings(assign, radioType, captions);
    auto* fl = static_cast<QGridLayout*>(frequencies->frequencyFrame->layout());
    fl->addWidget(makeStandby(frequencies->frequencyFrame), 4, 0, 1, 3);

    auto* knobs = new QGroupBox(QStringLiteral("Knobs and Displays"), assign);
    for (QWidget* w : std::initializer_list<QWidget*>{frequencies->boxUpperKnobDelta, frequencies->boxLowerKnobDelta,
                                                      frequencies->SliderFastRotate, frequencies->CmdSetKnobs})
        w->setParent(knobs);
    auto* kl = new QGridLayout(knobs);
    frequencies->addKnobRows(kl, 0);
    ownKnobRows(knobs, kl);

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
    return assign;
}

QGroupBox* RadioModuleDialog::makeFrequencies(QWidget* parent, const QString& title)
{
    auto* frame = new QGroupBox(title, parent);
    // Read back from the unit: they only show.
    boxActiveFrequency = ui::displayBox(frame, "boxActiveFrequency");
    boxStandbyFrequency = ui::displayBox(frame, "boxStandbyFrequency");
    auto* l = new QGridLayout(frame);
    l->addWidget(new QLabel(QStringLiteral("Active"), frame), 0, 0);
    l->addWidget(boxActiveFrequency, 0, 1);
    l->addWidget(new QLabel(QStringLiteral("Stand by"), frame), 1, 0);
    l->addWidget(boxStandbyFrequency, 1, 1);
    return frame;
}

std::vector<FieldWrite> RadioModuleDialog::radioFields() { return moduleFields(radioType); }

RadioWords::ModuleSettings RadioModuleDialog::moduleSettings() const
{
    RadioWords::ModuleSettings s;
    frequencies->fill(s);
    s.version = record().GaugeVersion;
    return s;
}

void RadioModuleDialog::decode(const QByteArray& block)
{
    showModuleFrequencies(block, boxActiveFrequency, boxStandbyFrequency);
}
