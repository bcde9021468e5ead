#include "iomodules/ui/ConfigAnalogue.h"

#include "iomodules/IomTable.h"
#include "platform/MsgBox.h"
#include "platform/Num.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

namespace {

constexpr int LastCategory = 9;

// Switches, analogue inputs, macros and functions without a signal type.
bool analogueKind(int kind) { return kind == 6 || kind < 3; }

} // namespace

QSlider* ConfigAnalogue::slider(QWidget* p, const char* name, int value)
{
    auto* s = named(new QSlider(Qt::Horizontal, p), name);
    s->setRange(0, 1023);
    s->setValue(value);
    s->setMinimumWidth(150);
    return s;
}

const QString ConfigAnalogue::RangeMessage = QStringLiteral("Range is lower or equal to zero");
const QString ConfigAnalogue::DeadbandMessage =
    QStringLiteral("The deadband must be a whole number between -32768 and 32767");

ConfigAnalogue::ConfigAnalogue() : IomPointEditor(IomAnalogue, LastCategory)
{
    setObjectName(QStringLiteral("ConfigAnalogue"));
    setWindowTitle(QStringLiteral("Input Analogue Configuration"));
}

void ConfigAnalogue::build(QWidget* c)
{
    SwitchLabel = box(c, "SwitchLabel");
    SwitchLabel->setFixedWidth(40);
    ComboClass = named(new QComboBox(c), "ComboClass");
    functionList = AnFunction = named(new QComboBox(c), "AnFunction");
    AnFunction->setMinimumWidth(200);
    FunctionFullName = box(c, "FunctionFullName");
    boxMinimumValue = box(c, "boxMinimumValue");
    boxMaximumValue = box(c, "boxMaximumValue");
    ComboSeqNr = named(new QComboBox(c), "ComboSeqNr");

    QGridLayout* top = pointRows(c, QStringLiteral("Input:"), AnFunction, QStringLiteral("Desciption:"));
    top->addWidget(new QLabel(QStringLiteral("Minimum:"), c), 4, 0);
    top->addWidget(boxMinimumValue, 4, 1);
    top->addWidget(new QLabel(QStringLiteral("Maximum:"), c), 5, 0);
    top->addWidget(boxMaximumValue, 5, 1);

    auto* range = new QGroupBox(QStringLiteral("Range limits (potentiometer)"), c);
    SliderMin = slider(range, "SliderMin", 0);
    SliderCentre = slider(range, "SliderCentre", 0);
    SliderMax = slider(range, "SliderMax", 1023);
    BoxMin = box(range, "BoxMin", QStringLiteral("0"));
    BoxCentre = box(range, "BoxCentre", QStringLiteral("0"));
    BoxMax = box(range, "BoxMax", QStringLiteral("1023"));
    boxOffsetLow = box(range, "boxOffsetLow");
    boxOffsetCentre = box(range, "boxOffsetCentre");
    boxOffsetHigh = box(range, "boxOffsetHigh");
    auto* rg = new QGridLayout(range);
    auto* note = new QLabel(
        QStringLiteral("Input is from potentiometer. Can vary from 0-1023. Below zerocross the value will regarded as negativ."),
        range);
    note->setWordWrap(true);
    rg->addWidget(note, 0, 0, 1, 4);
    const char* heads[] = {"Negative", "Zerocross", "Positive"};
    for (int h = 0; h < 3; ++h)
        rg->addWidget(new QLabel(QLatin1String(heads[h]), range), 1, 1 + h);
    rg->addWidget(SliderMin, 2, 1);
    rg->addWidget(SliderCentre, 2, 2);
    rg->addWidget(SliderMax, 2, 3);
    rg->addWidget(new QLabel(QStringLiteral("Input"), range), 3, 0);
    rg->addWidget(BoxMin, 3, 1);
    rg->addWidget(BoxCentre, 3, 2);
    rg->addWidget(BoxMax, 3, 3);
    rg->addWidget(new QLabel(QStringLiteral("Equals"), range), 4, 0);
    rg->addWidget(boxOffsetLow, 4, 1);
    rg->addWidget(boxOffsetCentre, 4, 2);
    rg->addWidget(boxOffsetHigh, 4, 3);

    auto* dead = new QGroupBox(QStringLiteral("Deadband setting"), c);
    boxDeadBand = box(dead, "boxDeadBand", QString(), false);
    auto* dg = new QHBoxLayout(dead);
    dg->addWidget(new QLabel(QStringLiteral("Value:"), dead));
    dg->addWidget(boxDeadBand);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(dead);
    buttons->addStretch();
    makeButtons(c, buttons);

    auto* v = new QVBoxLayout(c);
    v->addLayout(top);
    v->addWidget(range);
    v->addLayout(buttons);

    connect(ComboClass, &QComboBox::currentIndexChanged, this, &ConfigAnalogue::ComboClass_Click);
    connect(AnFunction, &QComboBox::currentIndexChanged, this, &ConfigAnalogue::AnFunction_Click);
    connect(SliderMin, &QSlider::valueChanged, this, &ConfigAnalogue::SliderMin_Scroll);
    connect(SliderCentre, &QSlider::valueChanged, this, &ConfigAnalogue::SliderCentre_Scroll);
    connect(SliderMax, &QSlider::valueChanged, this, &ConfigAnalogue::SliderMax_Scroll);
}

void ConfigAnalogue::AnalogueInitialize()
{
    if (!load(tableRow()))
        boxDeadBand->setText(QStringLiteral("10"));
}

bool ConfigAnalogue::load(const IomRow& r)
{
    resetSeqNr();
    setQuiet(SliderMin, 0);
    BoxMin->setText(QStringLiteral("0"));
    setQuiet(SliderMax, 1023);
    BoxMax->setText(QStringLiteral("1023"));
    setQuiet(SliderCentre, 0);
    BoxCentre->setText(QStringLiteral("0"));
    if (!selectCategory(r.IomClass))
        return false;
    fillFunctions(AnFunction, ComboClass->currentIndex(), analogueKind, false, r.IomFunction);
    if (!selectPosition(AnFunction, foundAt))
        return false;
    if (r.IomFunction < 0 || r.IomFunction > FunctionStoredLast)
        return false;
    const FunctionEntry& f = T.FunctionTable[size_t(r.IomFunction)];
    boxMinimumValue->setText(number(f.FunctionMinimum));
    boxMaximumValue->setText(number(f.FunctionMaximum));
    const double values[] = {roundHalfEven(r.IomOnValue), roundHalfEven(r.IomOffValue), double(r.IomSwitchType)};
    QSlider* sliders[] = {SliderMin, SliderCentre, SliderMax};
    for (int k = 0; k < 3; ++k) {
        if (!(values[k] >= 0 && values[k] <= 1023))
            return false;
        setQuiet(sliders[k], int(values[k]));
    }
    boxDeadBand->setText(QString::number(r.IomKeyOff));
    BoxMin->setText(QString::number(SliderMin->value()));
    BoxCentre->setText(QString::number(SliderCentre->value()));
    BoxMax->setText(QString::number(SliderMax->value()));
    boxOffsetLow->setText(boxMinimumValue->text());
    boxOffsetHigh->setText(boxMaximumValue->text());
    boxOffsetCentre->setText(QStringLiteral("0"));
    return selectPosition(ComboSeqNr, r.IomSeqNr);
}

void ConfigAnalogue::ComboClass_Click()
{
    FunctionFullName->clear();
    fillFunctions(AnFunction, ComboClass->currentIndex(), analogueKind, false, -1);
}

void ConfigAnalogue::AnFunction_Click()
{
    if (!showListedFunction())
        return;
    boxOffsetLow->setText(boxMinimumValue->text());
    boxOffsetHigh->setText(boxMaximumValue->text());
    boxOffsetCentre->setText(QStringLiteral("0"));
}

void ConfigAnalogue::AnFunction_Change()
{
    const int n = listedFunction();
    if (n < 0)
        return;
    boxMinimumValue->setText(number(T.FunctionTable[size_t(n)].FunctionMinimum));
    boxMaximumValue->setText(number(T.FunctionTable[size_t(n)].FunctionMaximum));
}

void ConfigAnalogue::SliderMin_Scroll() { BoxMin->setText(QString::number(SliderMin->value())); }
void ConfigAnalogue::SliderCentre_Scroll() { BoxCentre->setText(QString::number(SliderCentre->value())); }
void ConfigAnalogue::SliderMax_Scroll() { BoxMax->setText(QString::number(SliderMax->value())); }

void ConfigAnalogue::CmdSet_Click()
{
    if (ComboClass->currentText().isEmpty() || AnFunction->currentText().isEmpty()) {
        MsgBox(IomEditorTexts::NoFunction);
        return;
    }
    if (SliderMax->value() - SliderMin->value() <= 0) {
        MsgBox(RangeMessage);
        return;
    }
    bool whole = false;
    const int deadband = boxDeadBand->text().trimmed().toInt(&whole);
    if (!whole || deadband < -32768 || deadband > 32767) {
        MsgBox(DeadbandMessage);
        return;
    }
    const int function = listedFunction();
    if (function < 0) {
        MsgBox(IomEditorTexts::NoFunction);
        return;
    }
    IomRow r = pointRow();
    setFunction(r, function);
    r.IomOnValue = float(SliderMin->value());
    r.IomOffValue = float(SliderCentre->value());
    r.IomSwitchType = int16_t(SliderMax->value());
    r.IomKeyOff = int16_t(deadband);
    if (applyRow(r))
        Forms::unloadForm(this);
}
