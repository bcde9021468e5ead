#include "dialogs/radio/ConfigBKradio.h"

#include "config/Tables.h"
#include "platform/ui/Controls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// COM and NAV rows of the radio type table.
const RadioWords::RadioType& com() { return RadioWords::radioTypes()[0]; }
const RadioWords::RadioType& nav() { return RadioWords::radioTypes()[1]; }

} // namespace

ConfigBKradio::ConfigBKradio(QWidget* parent) : RadioDialog(UnitDialog::ConfigBKradio, parent) {}

void ConfigBKradio::buildControls(QWidget* c)
{
    auto* assign = new QGroupBox(QStringLiteral("Radio Assignment and Settings"), c);
    QGridLayout* ids = idRows(assign);

    auto* freq = new QGroupBox(QStringLiteral("Frequency settings"), assign);
    BoxMinimumFreq = ui::box(freq, "BoxMinimumFreq");
    BoxMaximumFreq = ui::box(freq, "BoxMaximumFreq");
    BoxDefaultFreq = ui::box(freq, "BoxDefaultFreq");
    boxMinimumfreqNav = ui::box(freq, "boxMinimumfreqNav");
    boxMaximumFreqNav = ui::box(freq, "boxMaximumFreqNav");
    boxDefaultFreqNav = ui::box(freq, "boxDefaultFreqNav");
    auto* defaults = new QPushButton(QStringLiteral("Restore defaults"), freq);
    defaults->setObjectName(QStringLiteral("cmdSetDefaultFreq"));
    connect(defaults, &QPushButton::clicked, this, &ConfigBKradio::cmdSetDefaultFreq_Click);
    auto* fl = new QGridLayout(freq);
    fl->addWidget(new QLabel(QStringLiteral("COM"), freq), 0, 1, Qt::AlignHCenter);
    fl->addWidget(new QLabel(QStringLiteral("NAV"), freq), 0, 2, Qt::AlignHCenter);
    const char* labels[] = {"Minimum frequency:", "Maximum frequency:", "Default frequency: "};
    QLineEdit* comBoxes[] = {BoxMinimumFreq, BoxMaximumFreq, BoxDefaultFreq};
    QLineEdit* navBoxes[] = {boxMinimumfreqNav, boxMaximumFreqNav, boxDefaultFreqNav};
    for (int r = 0; r < 3; ++r) {
        fl->addWidget(new QLabel(QString::fromUtf8(labels[r]), freq), r + 1, 0);
        fl->addWidget(comBoxes[r], r + 1, 1);
        fl->addWidget(navBoxes[r], r + 1, 2);
        fl->addWidget(new QLabel(QStringLiteral("Khz"), freq), r + 1, 3);
    }
    fl->addWidget(defaults, 4, 1);
    fl->addWidget(makeStandby(freq, QStringLiteral("Transfer Standby frequencies")), 5, 0, 1, 4);

    auto* power = new QGroupBox(QStringLiteral("Power switch and  Displays"), assign);
    auto* pl = new QVBoxLayout(power);
    pl->addWidget(makeLocalOnOff(power, QStringLiteral("Disable power switch /External On/Off")));
    pl->addWidget(makeDayNight(power));

    auto* al = new QGridLayout(assign);
    al->addLayout(ids, 0, 0, 1, 2);
    al->addWidget(freq, 1, 0, 1, 2);
    al->addWidget(power, 2, 0);
    al->addWidget(makeRadioNumber(assign, QStringLiteral("Radio Module Number")), 2, 1);
    auto* write = new QVBoxLayout;
    write->addWidget(makeWriteSettings(assign));
    write->addWidget(writeOnlyNote(assign));
    al->addLayout(write, 3, 0, 1, 2);

    auto* test = new QGroupBox(QStringLiteral("Test Radio"), c);
    auto* read = new QGroupBox(QStringLiteral("Frequency and Switch"), test);
    boxActiveFrequency = ui::displayBox(read, "boxActiveFrequency");
    boxStandbyFrequency = ui::displayBox(read, "boxStandbyFrequency");
    boxActiveFrequencyNAV = ui::displayBox(read, "boxActiveFrequencyNAV");
    boxStandbyFrequencyNAV = ui::displayBox(read, "boxStandbyFrequencyNAV");
    auto* rl = new QGridLayout(read);
    rl->addWidget(new QLabel(QStringLiteral("Active"), read), 0, 1);
    rl->addWidget(new QLabel(QStringLiteral("Stand by"), read), 0, 2);
    rl->addWidget(new QLabel(QStringLiteral("COM"), read), 1, 0);
    rl->addWidget(boxActiveFrequency, 1, 1);
    rl->addWidget(boxStandbyFrequency, 1, 2);
    rl->addWidget(new QLabel(QStringLiteral("NAV"), read), 2, 0);
    rl->addWidget(boxActiveFrequencyNAV, 2, 1);
    rl->addWidget(boxStandbyFrequencyNAV, 2, 2);
    rl->addWidget(makeReadButton(read), 3, 2);

    auto* tl = new QVBoxLayout(test);
    tl->addWidget(read);
    tl->addWidget(makeLights(test));
    tl->addWidget(makeBacklight(test));
    tl->addStretch(1);

    layOutColumns(c, assign, 1, test, 1);
}

void ConfigBKradio::opening()
{
    openStandby();
    openRadioNumber();
    cmdSetDefaultFreq_Click();
    openVersionGates();
}

void ConfigBKradio::cmdSetDefaultFreq_Click()
{
    BoxMinimumFreq->setText(RadioWords::limitText(0, com().minimum));
    BoxMaximumFreq->setText(RadioWords::limitText(0, com().maximum));
    BoxDefaultFreq->setText(RadioWords::limitText(0, com().deflt));
    boxMinimumfreqNav->setText(RadioWords::limitText(1, nav().minimum));
    boxMaximumFreqNav->setText(RadioWords::limitText(1, nav().maximum));
    boxDefaultFreqNav->setText(RadioWords::limitText(1, nav().deflt));
}

std::vector<FieldWrite> ConfigBKradio::radioFields()
{
    return {{FModel, 0},   {FFunction1, com().function1}, {FFunction2, nav().function1}, {FSeqNr1, radioNumber()},
            {FSeqNr2, radioNumber()}, {FPlate1, 0},       {FPlate2, standbyFlag()}};
}

std::optional<RadioWords::Sends> ConfigBKradio::settings()
{
    RadioWords::ComNavSettings s;
    s.comMinimum = BoxMinimumFreq->text();
    s.comMaximum = BoxMaximumFreq->text();
    s.comDefault = BoxDefaultFreq->text();
    s.navMinimum = boxMinimumfreqNav->text();
    s.navMaximum = boxMaximumFreqNav->text();
    s.navDefault = boxDefaultFreqNav->text();
    s.localOnOff = LocalOnOff->isChecked();
    return RadioWords::comNavSends(s);
}

void ConfigBKradio::decode(const QByteArray& block)
{
    const std::pair<QLineEdit*, int> shown[] = {{boxActiveFrequency, 7},
                                                {boxStandbyFrequency, 10},
                                                {boxActiveFrequencyNAV, 13},
                                                {boxStandbyFrequencyNAV, 16}};
    for (const auto& [b, position] : shown)
        b->setText(RadioWords::comNavReadBack(RadioWords::replyWord(block, position)));
}
