#include "dialogs/radio/ConfigBKDME.h"

#include "config/Tables.h"
#include "platform/ui/Controls.h"
#include "platform/Num.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int RmtBit = 4;

using ui::named;

} // namespace

ConfigBKDME::ConfigBKDME(QWidget* parent) : DmeDialog(UnitDialog::ConfigBKDME, parent) {}

void ConfigBKDME::buildControls(QWidget* c)
{
    auto* assign = new QGroupBox(QStringLiteral("DME Assignment and Settings"), c);
    QGridLayout* ids = idRows(assign, QStringLiteral("Fixed Function Gauge"));

    auto* gst = new QGroupBox(QStringLiteral("Switch in GS/T "), assign);
    gst->setToolTip(QStringLiteral("Simulator has no separate DME frequency; Write to NAV1/NAV2 can be selected if no "
                                   "NAV radio available. "));
    const std::pair<const char*, const char*> sourceNames[] = {{"OptionLocalDME1", "Show DME1/NAV1 radio"},
                                                               {"OptionLocalDME2", "Show DME2/NAV2 radio"},
                                                               {"OptionNAV1", "DME1 frequency"},
                                                               {"OptionNav2", "DME2 Frequency"}};
    auto* gl = new QGridLayout(gst);
    for (int s = 0; s < 4; ++s) {
        sources[size_t(s)] =
            named(new QRadioButton(QString::fromUtf8(sourceNames[s].second), gst), sourceNames[s].first);
        gl->addWidget(sources[size_t(s)], s % 2, s / 2);
    }
    sources[0]->setChecked(true);
    auto* setFrequency = named(new QPushButton(QStringLiteral("Set"), gst), "CmdSetFrequency");
    connect(setFrequency, &QPushButton::clicked, this, &ConfigBKDME::CmdSetFrequency_Click);
    gl->addWidget(setFrequency, 2, 1);

    auto* rmt = new QGroupBox(QStringLiteral("Switch in RMT"), assign);
    OptionRMTNav1 = named(new QRadioButton(QStringLiteral("Show NAV1/DME1"), rmt), "OptionRMTNav1");
    OptionRMTNav2 = named(new QRadioButton(QStringLiteral("Show NAV2/DME2"), rmt), "OptionRMTNav2");
    OptionRMTNav2->setChecked(true);
    auto* setRmt = named(new QPushButton(QStringLiteral("Set"), rmt), "CmdSetRMTNav");
    connect(setRmt, &QPushButton::clicked, this, &ConfigBKDME::CmdSetRMTNav_Click);
    auto* rl = new QHBoxLayout(rmt);
    rl->addWidget(OptionRMTNav1);
    rl->addWidget(OptionRMTNav2);
    rl->addWidget(setRmt);

    auto* intensity = makeIntensity(assign);

    auto* al = new QGridLayout(assign);
    al->addLayout(ids, 0, 0);
    al->addWidget(gst, 1, 0);
    al->addWidget(rmt, 2, 0);
    al->addWidget(intensity, 3, 0);
    al->addWidget(makeBacklight(assign), 4, 0);

    auto* test = new QGroupBox(QStringLiteral("Test DME Indicator"), c);
    boxFrequency = ui::displayBox(test, "boxFrequency", QStringLiteral("--------------"));
    auto* tl = new QGridLayout(test);
    tl->addLayout(makeTestButtons(test), 0, 0, 1, 3);
    tl->addWidget(makeDisplayRows(test), 1, 0, 1, 3);
    tl->addWidget(new QLabel(QStringLiteral("Switch position:"), test), 2, 0);
    tl->addWidget(makeSwitchPosition(test), 2, 1);
    tl->addWidget(new QLabel(QStringLiteral("DME Frequency"), test), 3, 0);
    tl->addWidget(boxFrequency, 3, 1);
    tl->addWidget(makeReadButton(test), 3, 2);
    tl->addWidget(makeLights(test), 4, 0, 1, 3);
    tl->setRowStretch(5, 1);

    layOutColumns(c, assign, 1, test, 1);
}

void ConfigBKDME::opening()
{
    const int word = record().GaugePlate1;
    sources[size_t(word & 3)]->setChecked(true);
    ((word & RmtBit) ? OptionRMTNav2 : OptionRMTNav1)->setChecked(true);
    openVersionGates();
}

int ConfigBKDME::source() const
{
    for (int s = 0; s < 4; ++s)
        if (sources[size_t(s)]->isChecked())
            return s;
    return 0;
}

void ConfigBKDME::CmdSetFrequency_Click() { send(12, source()); }

void ConfigBKDME::CmdSetRMTNav_Click() { send(6, OptionRMTNav2->isChecked() ? 1 : 0); }

std::vector<FieldWrite> ConfigBKDME::radioFields()
{
    return dmeFields({{FPlate1, source() | (OptionRMTNav2->isChecked() ? RmtBit : 0)}});
}

void ConfigBKDME::decode(const QByteArray& block)
{
    auto code = [&block](int position) { return int(uint8_t(block.at(position - 1))); };
    static const char* const Modes[] = {"RMT", "FREQ", "GS/T"};
    if (code(17) >= 1 && code(17) <= 3)
        RotarySwitchPosition->setText(QString::fromLatin1(Modes[code(17) - 1]));
    // The unit reports kHz above 100 MHz, high byte in character 20.
    const float mhz = float(code(20) * 256 + code(19) + 100000) / 1000.0f;
    boxFrequency->setText(Format(double(mhz), QStringLiteral("000.000")));
    if (code(24) <= 3)
        sources[size_t(code(24))]->setChecked(true);
    if (code(22) == 0)
        OptionRMTNav1->setChecked(true);
    else if (code(22) == 1)
        OptionRMTNav2->setChecked(true);
}
