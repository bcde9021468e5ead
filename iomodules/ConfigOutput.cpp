#include "iomodules/ConfigOutput.h"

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
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

constexpr int LastCategory = 9;

template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

QLineEdit* box(QWidget* p, const char* name, const QString& text, bool readOnly = true)
{
    auto* b = named(new QLineEdit(text, p), name);
    b->setReadOnly(readOnly);
    return b;
}

std::optional<double> boxNumber(const QLineEdit* b)
{
    bool ok = false;
    const double v = b->text().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

} // namespace

const QString ConfigOutput::FreeValueMessage =
    QStringLiteral("The Free Value is out of limits; Value must be between 0 and 32767");
const QString ConfigOutput::NoConditionMessage =
    QStringLiteral("No switch condition defined. Select minimal one condition");

ConfigOutput::ConfigOutput()
{
    setObjectName(QStringLiteral("ConfigOutput"));
    setWindowTitle(QStringLiteral("Digital Output Configuration / LED"));
}

void ConfigOutput::build(QWidget* c)
{
    SwitchLabel = box(c, "SwitchLabel", QString());
    SwitchLabel->setFixedWidth(40);
    ComboClass = named(new QComboBox(c), "ComboClass");
    OutFunction = named(new QComboBox(c), "OutFunction");
    OutFunction->setMinimumWidth(220);
    FunctionFullName = box(c, "FunctionFullName", QString());
    ComboSeqNr = named(new QComboBox(c), "ComboSeqNr");
    boxMinimumValue = box(c, "boxMinimumValue", QStringLiteral("----"));
    boxMaximumValue = box(c, "boxMaximumValue", QStringLiteral("----"));
    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Output:"), c), 0, 0);
    top->addWidget(SwitchLabel, 0, 1, Qt::AlignLeft);
    top->addWidget(new QLabel(QStringLiteral("Category:"), c), 1, 0);
    top->addWidget(ComboClass, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("Function:"), c), 2, 0);
    top->addWidget(OutFunction, 2, 1);
    top->addWidget(new QLabel(QStringLiteral("Nr:"), c), 2, 2);
    top->addWidget(ComboSeqNr, 2, 3);
    top->addWidget(new QLabel(QStringLiteral("Description:"), c), 3, 0);
    top->addWidget(FunctionFullName, 3, 1, 1, 3);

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

    CmdSet = named(new QPushButton(QStringLiteral("Apply"), c), "CmdSet");
    CmdClear = named(new QPushButton(QStringLiteral("Clear"), c), "CmdClear");
    CmdExit = named(new QPushButton(QStringLiteral("Close"), c), "CmdExit");

    auto* middle = new QHBoxLayout;
    middle->addWidget(conditions);
    middle->addWidget(crossover);
    auto* lower = new QHBoxLayout;
    lower->addWidget(mode);
    lower->addWidget(masters);
    lower->addWidget(test);
    lower->addStretch();
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(CmdSet);
    buttons->addWidget(CmdClear);
    buttons->addWidget(CmdExit);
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
    connect(CmdSet, &QPushButton::clicked, this, &ConfigOutput::CmdSet_Click);
    connect(CmdClear, &QPushButton::clicked, this, &ConfigOutput::CmdClear_Click);
    connect(CmdExit, &QPushButton::clicked, this, &ConfigOutput::CmdExit_Click);
}

void ConfigOutput::loaded() { fillQuiet(ComboClass, categoryNames(LastCategory)); }

void ConfigOutput::OutputInitialize() { load(tableRow()); }

bool ConfigOutput::load(const IomRow& r)
{
    fillQuiet(ComboSeqNr, seqNrItems());
    ComboSeqNr->setCurrentIndex(0);
    fillQuiet(ComboClass, categoryNames(LastCategory));
    if (!selectPosition(ComboClass, r.IomClass))
        return false;
    FunctionFullName->clear();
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

int ConfigOutput::listedFunction() const
{
    const int p = OutFunction->currentIndex();
    return p >= 0 && size_t(p) < FunctionByListIndex.size() ? FunctionByListIndex[size_t(p)] : -1;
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
    const int n = listedFunction();
    if (n < 0)
        return false;
    const FunctionEntry& f = T.FunctionTable[size_t(n)];
    FunctionFullName->setText(f.FunctionFullName);
    boxMinimumValue->setText(number(f.FunctionMinimum));
    boxMaximumValue->setText(number(f.FunctionMaximum));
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
    IomRow r = tableRow();
    r.IomOwner = T.CurrentGaugeID;
    r.IomKind = IomLed;
    r.IomIndex = CurrentIoIndex;
    r.IomClass = int16_t(ComboClass->currentIndex());
    r.IomFunction = int16_t(function);
    r.IomSeqNr = uint8_t(std::max(1, ComboSeqNr->currentIndex()));
    r.IomOnValue = float(Slider1->value());
    r.IomOffValue = 0;
    r.IomSwitchType = *stored;
    r.IomIncDecFlags = OutNormal->isChecked() ? 0 : 1;
    r.IomLastValue = 0;
    r.IomKeyOn = int16_t(conditions);
    r.IomKeyOff = int16_t(int(Master1->isChecked()) + 2 * int(Master2->isChecked()));
    if (!storeRow(r)) {
        MsgBox(IomEditorTexts::DefinitionWrong);
        return;
    }
    ComposeGaugeCmd(T.CurrentGaugeID, 11, IomWords::mastersValue(CurrentIoIndex, r.IomKeyOff));
    Forms::unloadForm(this);
}

void ConfigOutput::CmdClear_Click()
{
    clearIomRow(CurrentIoRow);
    Forms::unloadForm(this);
}

void ConfigOutput::CmdExit_Click() { Forms::unloadForm(this); }
