#include "dialogs/radio/ConfigBKtransponder.h"

#include "platform/ui/Controls.h"
#include "platform/MsgBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using ui::named;

} // namespace

ConfigBKtransponder::ConfigBKtransponder(QWidget* parent) : TransponderDialog(UnitDialog::ConfigBKtransponder, parent)
{
}

void ConfigBKtransponder::buildControls(QWidget* c)
{
    QGridLayout* al = makeAssign(c);
    QWidget* assign = al->parentWidget();
    al->addWidget(makeModeIdentOptions(assign), 1, 0, 1, 2);
    al->addWidget(makeDefaultCodes(assign, QStringLiteral("Default VFR code:"), {},
                                   {DefaultCode{"BoxDefaultCode1", "cmdSetDefaultTransponder1", "1200", "set ", {10}}},
                                   RadioWords::CodePacking::Nibbles),
                  2, 0);
    auto* mode = new QGroupBox(QStringLiteral("FLT display mode"), assign);
    OptionZero = named(new QRadioButton(QStringLiteral("Zero if no ALT"), mode), "OptionZero");
    OptionDashes = named(new QRadioButton(QStringLiteral("Dashes if no ALT"), mode), "OptionDashes");
    OptionZero->setChecked(true);
    auto* ml = new QHBoxLayout(mode);
    ml->addWidget(OptionZero);
    ml->addWidget(OptionDashes);
    for (QRadioButton* o : {OptionZero, OptionDashes})
        connect(o, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                send(12, OptionZero->isChecked() ? 0 : 1);
        });
    al->addWidget(mode, 2, 1);
    al->addWidget(makeIntensity(assign), 3, 0, 1, 2);
    al->addWidget(makeBacklight(assign), 4, 0, 1, 2);

    auto* test = new QGroupBox(QStringLiteral("Test Transponder"), c);
    auto* level = new QGroupBox(QStringLiteral("Flight Level"), test);
    boxFlightLevel = named(new QLineEdit(QStringLiteral("0000"), level), "boxFlightLevel");
    auto* write = named(new QPushButton(QStringLiteral("Write"), level), "cmdWriteFlightLevel");
    connect(write, &QPushButton::clicked, this, &ConfigBKtransponder::cmdWriteFlightLevel_Click);
    auto* ll = new QHBoxLayout(level);
    ll->addWidget(boxFlightLevel);
    ll->addWidget(new QLabel(QStringLiteral("FT x 100"), level));
    ll->addWidget(write);

    auto* data = new QGroupBox(QStringLiteral("Transponder data"), test);
    boxTransponder1 = ui::displayBox(data, "boxTransponder1");
    RotarySwitchPosition = ui::displayBox(data, "RotarySwitchPosition");
    CheckIdentButton = named(new QCheckBox(QStringLiteral("IDT depressed"), data), "CheckIdentButton");
    CheckVFR = named(new QCheckBox(QStringLiteral("VFR depressed"), data), "CheckVFR");
    for (QLineEdit* b : {boxTransponder1, RotarySwitchPosition})
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("UNKNOWN")) + 16);
    auto* dl = new QGridLayout(data);
    dl->addWidget(new QLabel(QStringLiteral("Xpndr Code: "), data), 0, 0);
    dl->addWidget(boxTransponder1, 0, 1);
    dl->addWidget(new QLabel(QStringLiteral("Switch:"), data), 1, 0);
    dl->addWidget(RotarySwitchPosition, 1, 1);
    dl->addWidget(CheckIdentButton, 2, 0);
    dl->addWidget(CheckVFR, 2, 1);
    dl->addWidget(makeReadButton(data), 3, 1);

    layOutTransponder(c, assign, test, {makeLights(test), level, data});
}

void ConfigBKtransponder::opening()
{
    openTransponder();
    openVersionGates();
}

void ConfigBKtransponder::cmdWriteFlightLevel_Click()
{
    const std::optional<int> level = RadioWords::flightLevel(boxFlightLevel->text());
    if (!level) {
        MsgBox(RadioWords::FlightLevelMessage);
        return;
    }
    send(5, *level);
}

void ConfigBKtransponder::decode(const QByteArray& block)
{
    auto code = [&block](int position) { return int(uint8_t(block.at(position - 1))); };
    static const char* const Positions[] = {"OFF", "STBY", "TST", "ON", "ALT"};
    boxTransponder1->setText(RadioWords::transponderReadBack(code(7), code(8)));
    const int p = code(17);
    RotarySwitchPosition->setText(p >= 1 && p <= 5 ? QString::fromLatin1(Positions[p - 1]) : QStringLiteral("UNKNOWN"));
    CheckIdentButton->setChecked(code(13) != 0);
    CheckVFR->setChecked(code(15) != 0);
}
