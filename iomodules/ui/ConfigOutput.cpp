#include "iomodules/ui/ConfigOutput.h"

#include "gaugebus/Serial.h"
#include "iomodules/IomDialogWords.h"
#include "iomodules/IomTable.h"
#include "platform/MsgBox.h"
#include "platform/Num.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

constexpr int LastCategory = 9;

} // namespace

const QString ConfigOutput::FreeValueMessage =
    QStringLiteral("The Free Value is out of limits; Value must be between 0 and 32767");
const QString ConfigOutput::NoConditionMessage =
    QStringLiteral("No switch condition defined. Select minimal one condition");

ConfigOutput::ConfigOutput() : IomPointEditor(IomLed, LastCategory)
{
    setObjectName(QStringLiteral("ConfigOutput"));
    setWindowTitle(QStringLiteral("Digital Output Configuration / LED"));
}

void ConfigOutput::build(QWidget* c)
{
    SwitchLabel = box(c, "SwitchLabel");
    SwitchLabel->setFixedWidth(40);
    ComboClass = named(new QComboBox(c), "ComboClass");
    functionList = OutFunction = named(new QComboBox(c), "OutFunction");
    OutFunction->setMinimumWidth(220);
    FunctionFullName = box(c, "FunctionFullName");
    ComboSeqNr = named(new QComboBox(c), "ComboSeqNr");
    boxMinimumValue = box(c, "boxMinimumValue", QStringLiteral("----"));
    boxMaximumValue = box(c, "boxMaximumValue", QStringLiteral("----"));
    QGridLayout* top = pointRows(c, QStringLiteral("Output:"), OutFunction, QStringLiteral("Description:"));

    auto* conditions = new QGroupBox(QStringLiteral("Switch LED On at:"), c);
    conditions->setToolTip(QStringLiteral(
        "Select the condition(s) that will switch on the LED. More combinations are possible. "));
    LedOnAtMinimum = named(new QCheckBox(QStringLiteral("Minimum:"), conditions), "LedOnAtMinimum");
    LedOnAtMaximum = named(new QCheckBox(QStringLiteral("Maximum:"), conditions), "LedOnAtMaximum");
    LedOnAtCrossover = named(new QCheckBox(QStringLiteral("Crossover:"), conditions), "LedOnAtCrossover");
    LedOnFreeValue = named(new QCheckBox(QStringLiteral("Free Value"), conditions), "LedOnFreeValue");
    boxFreeValue = box(conditions, "boxFreeValue", QStringLiteral("0"), false);
    auto* cg = new QGridLayout(conditions);
    cg->addWidget(LedOnAtMinimum, 0, 0);
    cg->addWidget(boxMinimumValue, 0, 1);
    cg->addWidget(LedOnAtMaximum, 1, 0);
    cg->addWidget(boxMaximumValue, 1, 1);
    cg->addWidget(LedOnAtCrossover, 2, 0);
    cg->addWidget(LedOnFreeValue, 3, 0);
    cg->addWidget(boxFreeValue, 3, 1);

    auto* crossover = new QGroupBox(QStringLiteral("Crossover Level"), c);
    crossover->setToolTip(QStringLiteral("With the slider a crosspoint can be set. LED will switch on when value from FS "
                                         "is higher than the cross point. Crosspoint is optional. "));
    Slider1 = named(new QSlider(Qt::Horizontal, crossover), "Slider1");
    Slider1->setRange(0, 100);
    Slider1->setPageStep(10);
    Slider1->setValue(50);
    boxCrossoverPercentage = box(crossover, "boxCrossoverPercentage", QStringLiteral("50"));
    boxSliderValue = box(crossover, "boxSliderValue", QStringLiteral("------"));
    auto* xg = new QGridLayout(crossover);
    xg->addWidget(Slider1, 0, 0, 1, 3);
    xg->addWidget(boxCrossoverPercentage, 1, 0);
    xg->addWidget(new QLabel(QStringLiteral("%"), crossover), 1, 1);
    xg->addWidget(boxSliderValue, 1, 2);

    auto* mode = new QGroupBox(c);
    OutNormal = named(new QRadioButton(QStringLiteral("Normal"), mode), "OutNormal");
    OutInvert = named(new QRadioButton(QStringLiteral("Invert"), mode), "OutInvert");
    OutNormal->setChecked(true);
    auto* mg = new QVBoxLayout(mode);
    mg->addWidget(OutNormal);
    mg->addWidget(OutInvert);

    auto* masters = new QGroupBox(QStringLiteral("Master On"), c);
    Master1 = named(new QCheckBox(QStringLiteral("1"), masters), "Master1");
    Master2 = named(new QCheckBox(QStringLiteral("2"), masters), "Master2");
    auto* msg = new QVBoxLayout(masters);
    msg->addWidget(Master1);
    msg->addWidget(Master2);

    auto* test = new QGroupBox(QStringLiteral("Test LED"), c);
    OptionLedOn = named(new QRadioButton(QStringLiteral("On"), test), "OptionLedOn");
    OptionLedOff = named(new QRadioButton(QStringLiteral("Off"), test), "OptionLedOff");
    // Neither chosen until the user picks one.
    auto* testGroup = new QButtonGroup(test);
    testGroup->addButton(OptionLedOn);
    testGroup->addButton(OptionLedOff);
    auto* tg = new QVBoxLayout(test);
    tg->addWidget(OptionLedOn);
    tg->addWidget(OptionLedOff);

    auto* middle = new QHBoxLayout;
    middle->addWidget(conditions);
    middle->addWidget(crossover);
    auto* lower = new QHBoxLayout;
    lower->addWidget(mode);
    lower->addWidget(masters);
    lower->addWidget(test);
    lower->addStretch();
    auto* buttons = new QVBoxLayout;
    makeButtons(c, buttons);
    lower->addLayout(buttons);
    auto* v = new QVBoxLayout(c);
    v->addLayout(top);
    v->addLayout(middle);
    v->addLayout(lower);

    connect(ComboClass, &QComboBox::currentIndexChanged, this, &ConfigOutput::ComboClass_Click);
    connect(OutFunction, &QComboBox::currentIndexChanged, this, &ConfigOutput::OutFunction_Click);
    connect(Slider1, &QSlider::valueChanged, this, &ConfigOutput::Slider1_Scroll);
    connect(OptionLedOn, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            OptionLedOn_Click();
    });
    connect(OptionLedOff, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            OptionLedOff_Click();
    });
}

void ConfigOutput::OutputInitialize() { load(tableRow()); }

bool ConfigOutput::load(const IomRow& r)
{
    resetSeqNr();
    if (!selectCategory(r.IomClass))
        return false;
    if (ComboClass->currentIndex() >= 1)
        fillFunctions(OutFunction, ComboClass->currentIndex(), nullptr, true, r.IomFunction);
    else
        fillQuiet(OutFunction, {});
    if (!selectPosition(OutFunction, foundAt))
        return false;
    boxFreeValue->setText(QString::number(r.IomSwitchType));
    (r.IomIncDecFlags != 0 ? OutInvert : OutNormal)->setChecked(true);
    boxCrossoverPercentage->setText(number(r.IomOnValue));
    const std::optional<double> crossover = boxNumber(boxCrossoverPercentage);
    const double whole = crossover ? roundHalfEven(*crossover) : -1;
    if (!(whole >= 0 && whole <= 100))
        return false;
    setQuiet(Slider1, int(whole));
    if (!selectPosition(ComboSeqNr, r.IomSeqNr))
        return false;
    if (!ShowFunctionDetails())
        return false;
    QCheckBox* conditions[] = {LedOnAtMinimum, LedOnAtMaximum, LedOnAtCrossover, LedOnFreeValue};
    for (int b = 0; b < 4; ++b)
        conditions[b]->setChecked((r.IomKeyOn >> b) & 1);
    Master1->setChecked(r.IomKeyOff & 1);
    Master2->setChecked((r.IomKeyOff >> 1) & 1);
    return true;
}

void ConfigOutput::ComboClass_Click()
{
    FunctionFullName->clear();
    // Here the empty category lists the functions without a category.
    fillFunctions(OutFunction, ComboClass->currentIndex(), nullptr, true, -1);
}

void ConfigOutput::OutFunction_Click()
{
    const int n = listedFunction();
    if (n < 0)
        return;
    FunctionFullName->setText(T.FunctionTable[size_t(n)].FunctionFullName);
    ShowFunctionDetails();
}

void ConfigOutput::OutFunction_Change() { OutFunction_Click(); }

bool ConfigOutput::ShowFunctionDetails()
{
    if (!showListedFunction())
        return false;
    Slider1_Scroll();
    return true;
}

void ConfigOutput::Slider1_Scroll()
{
    const std::optional<double> min = boxNumber(boxMinimumValue);
    const std::optional<double> max = boxNumber(boxMaximumValue);
    if (!min || !max)
        return;
    step_ = (*max - *min) / 100;
    boxSliderValue->setText(number(Slider1->value() * step_));
    boxCrossoverPercentage->setText(QString::number(Slider1->value()));
}

void ConfigOutput::OptionLedOn_Click() { ComposeGaugeCmd(T.CurrentGaugeID, 10, IomWords::ledValue(CurrentIoIndex, true)); }

void ConfigOutput::OptionLedOff_Click()
{
    ComposeGaugeCmd(T.CurrentGaugeID, 10, IomWords::ledValue(CurrentIoIndex, false));
}

void ConfigOutput::CmdSet_Click()
{
    const int function = listedFunction();
    if (ComboClass->currentText().isEmpty() || OutFunction->currentText().isEmpty() || function < 0) {
        MsgBox(IomEditorTexts::NoFunction);
        return;
    }
    const std::optional<double> free = systemNumber(boxFreeValue->text());
    if (!free) {
        MsgBox(IomEditorTexts::InputBoxWrong);
        return;
    }
    if (*free < 0 || *free > 32767) {
        MsgBox(FreeValueMessage);
        return;
    }
    const int conditions = int(LedOnAtMinimum->isChecked()) + 2 * int(LedOnAtMaximum->isChecked())
        + 4 * int(LedOnAtCrossover->isChecked()) + 8 * int(LedOnFreeValue->isChecked());
    if (conditions == 0) {
        MsgBox(NoConditionMessage);
        return;
    }
    const std::optional<int16_t> stored = toInt16(leadingNumberOr0(boxFreeValue->text()));
    if (!stored || *stored < 0) {
        MsgBox(IomEditorTexts::InputBoxWrong);
        return;
    }
    IomRow r = pointRow();
    setFunction(r, function);
    r.IomOnValue = float(Slider1->value());
    r.IomOffValue = 0;
    r.IomSwitchType = *stored;
    r.IomIncDecFlags = OutNormal->isChecked() ? 0 : 1;
    r.IomLastValue = 0;
    r.IomKeyOn = int16_t(conditions);
    r.IomKeyOff = int16_t(int(Master1->isChecked()) + 2 * int(Master2->isChecked()));
    if (!applyRow(r))
        return;
    ComposeGaugeCmd(T.CurrentGaugeID, 11, IomWords::mastersValue(CurrentIoIndex, r.IomKeyOff));
    Forms::unloadForm(this);
}
