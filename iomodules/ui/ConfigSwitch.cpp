#include "iomodules/ui/ConfigSwitch.h"

#include "gaugebus/Serial.h"
#include "iomodules/IomDialogWords.h"
#include "iomodules/IomTable.h"
#include "platform/MsgBox.h"
#include "platform/Num.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int LastCategory = 11;

const char* const DataTypeTexts[] = {"Data Byte", "Data Integer", "Data Uns.Int.", "Data Long",
                                     "Data Float", "Data BCD", "Xplane CMND", "Not Used"};

} // namespace

const QString ConfigSwitch::NoKeystrokeMessage = QStringLiteral("No keystroke(s) selected");
const QString ConfigSwitch::DebounceMessage = QStringLiteral("A debounce time must be between 0 and 20");
const QString ConfigSwitch::HelpText = QStringLiteral(
    "Toggle switches will aternately go On and Off every time the switch is depressed.\r\n"
    "Encoder A and B give one Off->On and one On->Off  per click depending on direction.\r\n"
    "Encoders must have two switches defined with successive numbers\r\n"
    "and must be within the same group (A to F) and lowest number must be encoder A.\r\n"
    "The two defined switches will toggle on either rotating clockwise or counterclockwise.\r\n"
    "Which switch will toggle on CW or CCW rotation depends on wiring and encoder type");
const QStringList ConfigSwitch::KeyListItems = [] {
    QStringList l{QStringLiteral("- NONE - "), QStringLiteral("KEYTOP: --> ")};
    for (const char* k : {"BACKSPACE", "BREAK", "CAPSLOCK", "DELETE", "DOWN", "END", "ENTER", "ESC", "HELP", "HOME",
                          "INSERT", "LEFT", "NUMLOCK", "PGDN", "PGUP", "PRTSC", "RIGHT", "SCROLLOCK", "TAB", "UP"})
        l << QLatin1String(k);
    for (int f = 1; f <= 16; ++f)
        l << QStringLiteral("F%1").arg(f);
    return l;
}();

ConfigSwitch::ConfigSwitch() : IomPointEditor(IomSwitch, LastCategory)
{
    setObjectName(QStringLiteral("ConfigSwitch"));
    setWindowTitle(QStringLiteral("Configure Switch"));
}

QSlider* ConfigSwitch::percentSlider(QWidget* p, const char* name, int value)
{
    auto* s = named(new QSlider(Qt::Horizontal, p), name);
    s->setRange(0, 100);
    s->setSingleStep(1);
    s->setValue(value);
    s->setMinimumWidth(140);
    return s;
}

void ConfigSwitch::build(QWidget* c)
{
    SwitchLabel = box(c, "SwitchLabel");
    SwitchLabel->setFixedWidth(40);

    // What the switch drives
    auto* what = new QGroupBox(c);
    OptionFsFunction = named(new QRadioButton(QStringLiteral("X-Plane Function"), what), "OptionFsFunction");
    OptionKeyStroke = named(new QRadioButton(QStringLiteral("Keyboard Key"), what), "OptionKeyStroke");
    OptionFsFunction->setChecked(true);
    paintPair(OptionFsFunction, OptionKeyStroke);
    ComboClass = named(new QComboBox(what), "ComboClass");
    functionList = SwFunction = named(new QComboBox(what), "SwFunction");
    SwFunction->setMinimumWidth(220);
    ComboSeqNr = named(new QComboBox(what), "ComboSeqNr");
    FunctionFullName = box(what, "FunctionFullName");
    boxDataType = box(what, "boxDataType");
    boxMinimumValue = box(what, "boxMinimumValue", QStringLiteral("0"));
    boxMaximumValue = box(what, "boxMaximumValue", QStringLiteral("0"));
    auto* wg = new QGridLayout(what);
    wg->addWidget(new QLabel(QStringLiteral("Input:"), what), 0, 0);
    wg->addWidget(SwitchLabel, 0, 1, Qt::AlignLeft);
    wg->addWidget(OptionFsFunction, 0, 2);
    wg->addWidget(OptionKeyStroke, 0, 3);
    wg->addWidget(new QLabel(QStringLiteral("Category:"), what), 1, 0);
    wg->addWidget(ComboClass, 1, 1, 1, 2);
    wg->addWidget(new QLabel(QStringLiteral("Function:"), what), 2, 0);
    wg->addWidget(SwFunction, 2, 1, 1, 2);
    wg->addWidget(new QLabel(QStringLiteral("Nr:"), what), 2, 3);
    wg->addWidget(ComboSeqNr, 2, 4);
    wg->addWidget(new QLabel(QStringLiteral("Description:"), what), 3, 0);
    wg->addWidget(FunctionFullName, 3, 1, 1, 4);
    wg->addWidget(new QLabel(QStringLiteral("Datatype:"), what), 4, 0);
    wg->addWidget(boxDataType, 4, 1);
    wg->addWidget(new QLabel(QStringLiteral("Minimum:"), what), 4, 2, Qt::AlignRight);
    wg->addWidget(boxMinimumValue, 4, 3);
    wg->addWidget(new QLabel(QStringLiteral("Maximum:"), what), 5, 2, Qt::AlignRight);
    wg->addWidget(boxMaximumValue, 5, 3);

    // Switch type
    auto* types = new QGroupBox(QStringLiteral("Switch Type"), c);
    auto* tg = new QVBoxLayout(types);
    const char* typeCaptions[] = {"On/Off", "Toggle", "Encoder A", "Encoder B", "Repeat when ON    every 100 mS"};
    for (int t = 0; t < 5; ++t) {
        OptionSwitchType[size_t(t)] = new QRadioButton(QLatin1String(typeCaptions[t]), types);
        OptionSwitchType[size_t(t)]->setObjectName(QStringLiteral("OptionSwitchType(%1)").arg(t));
        tg->addWidget(OptionSwitchType[size_t(t)]);
    }
    OptionSwitchType[0]->setChecked(true);
    CommandHelpSwitch = named(new QPushButton(QStringLiteral("?"), types), "CommandHelpSwitch");
    CommandHelpSwitch->setMaximumWidth(CommandHelpSwitch->sizeHint().width());
    tg->addWidget(CommandHelpSwitch, 0, Qt::AlignRight);

    // Control Value
    FrameValues = named(new QGroupBox(QStringLiteral("Control Value"), c), "FrameValues");
    OptionAbsolute = named(new QRadioButton(QStringLiteral("Set Absolute"), FrameValues), "OptionAbsolute");
    OptionAbsolute->setToolTip(QStringLiteral("The Control Value will be set to a percentage of its Maximum."));
    OptionIncrementDecrement =
        named(new QRadioButton(QStringLiteral("Increment/Decrement"), FrameValues), "OptionIncrementDecrement");
    OptionIncrementDecrement->setToolTip(
        QStringLiteral("The Contol Value will be incremented/decremented by the given number. Use minus for decrement."));
    OptionAbsolute->setChecked(true);
    paintPair(OptionAbsolute, OptionIncrementDecrement);
    SliderOffOnValue = percentSlider(FrameValues, "SliderOffOnValue", 100);
    SliderOnOffValue = percentSlider(FrameValues, "SliderOnOffValue", 0);
    BoxOffOnValue = box(FrameValues, "BoxOffOnValue", QStringLiteral("100"));
    boxOnOffValue = box(FrameValues, "boxOnOffValue", QStringLiteral("0"));
    UseOffOnValue = named(new QCheckBox(QStringLiteral("Use"), FrameValues), "UseOffOnValue");
    UseOnOffValue = named(new QCheckBox(QStringLiteral("Use"), FrameValues), "UseOnOffValue");
    Frame1 = named(new QGroupBox(QStringLiteral("Value"), FrameValues), "Frame1");
    OffOnActual = box(Frame1, "OffOnActual", QStringLiteral("No Action"));
    OnOffActual = box(Frame1, "OnOffActual", QStringLiteral("No Action"));
    auto* pg = new QVBoxLayout(Frame1);
    pg->addWidget(OffOnActual);
    pg->addWidget(OnOffActual);
    Frame1->installEventFilter(this);
    CheckOffOnIncrementDecrement = named(new QCheckBox(FrameValues), "CheckOffOnIncrementDecrement");
    CheckOffOnIncrementDecrement->setChecked(true);
    CheckOnOffIncrementDecrement = named(new QCheckBox(FrameValues), "CheckOnOffIncrementDecrement");
    boxOffOnIncrement = box(FrameValues, "boxOffOnIncrement", QStringLiteral("0"), false);
    boxOnOffIncrement = box(FrameValues, "boxOnOffIncrement", QStringLiteral("0"), false);
    auto* vg = new QGridLayout(FrameValues);
    vg->addWidget(OptionAbsolute, 0, 1, 1, 3);
    vg->addWidget(OptionIncrementDecrement, 0, 5, 1, 2);
    vg->addWidget(new QLabel(QStringLiteral("Off->On"), FrameValues), 1, 0);
    vg->addWidget(UseOffOnValue, 1, 1);
    vg->addWidget(SliderOffOnValue, 1, 2);
    vg->addWidget(BoxOffOnValue, 1, 3);
    vg->addWidget(CheckOffOnIncrementDecrement, 1, 5);
    vg->addWidget(boxOffOnIncrement, 1, 6);
    vg->addWidget(new QLabel(QStringLiteral("On->Off"), FrameValues), 2, 0);
    vg->addWidget(UseOnOffValue, 2, 1);
    vg->addWidget(SliderOnOffValue, 2, 2);
    vg->addWidget(boxOnOffValue, 2, 3);
    vg->addWidget(CheckOnOffIncrementDecrement, 2, 5);
    vg->addWidget(boxOnOffIncrement, 2, 6);
    vg->addWidget(Frame1, 1, 4, 2, 1);
    BoxOffOnValue->setFixedWidth(40);
    boxOnOffValue->setFixedWidth(40);
    boxOffOnIncrement->setFixedWidth(70);
    boxOnOffIncrement->setFixedWidth(70);

    // Keys
    auto* keys = new QGroupBox(QStringLiteral("Keyboard Key"), c);
    KeyTopOn = named(new QComboBox(keys), "KeyTopOn");
    KeyTopOff = named(new QComboBox(keys), "KeyTopOff");
    fillQuiet(KeyTopOn, KeyListItems);
    fillQuiet(KeyTopOff, KeyListItems);
    KeytopKeyOn = box(keys, "KeytopKeyOn", QString(), false);
    KeytopKeyOff = box(keys, "KeytopKeyOff", QString(), false);
    KeytopKeyOn->setFixedWidth(40);
    KeytopKeyOff->setFixedWidth(40);
    KeyOnCtrl = named(new QCheckBox(QStringLiteral("Ctrl"), keys), "KeyOnCtrl");
    KeyOnShift = named(new QCheckBox(QStringLiteral("Shift"), keys), "KeyOnShift");
    KeyOffCtrl = named(new QCheckBox(QStringLiteral("Ctrl"), keys), "KeyOffCtrl");
    KeyOffShift = named(new QCheckBox(QStringLiteral("Shift"), keys), "KeyOffShift");
    auto* kg = new QGridLayout(keys);
    kg->addWidget(new QLabel(QStringLiteral("Off->On"), keys), 0, 0);
    kg->addWidget(KeyOnCtrl, 0, 1);
    kg->addWidget(KeyOnShift, 0, 2);
    kg->addWidget(KeyTopOn, 0, 3);
    kg->addWidget(KeytopKeyOn, 0, 4);
    kg->addWidget(new QLabel(QStringLiteral("On->Off"), keys), 1, 0);
    kg->addWidget(KeyOffCtrl, 1, 1);
    kg->addWidget(KeyOffShift, 1, 2);
    kg->addWidget(KeyTopOff, 1, 3);
    kg->addWidget(KeytopKeyOff, 1, 4);

    // Debounce
    auto* debounce = new QGroupBox(QStringLiteral("Debounce"), c);
    debounce->setToolTip(QStringLiteral("The debounce time is valid for all switches and switch types. A good value for "
                                        "most switches like encoders is 3 mS."));
    boxDebounceTime = box(debounce, "boxDebounceTime", QStringLiteral("3"), false);
    boxDebounceTime->setFixedWidth(40);
    cmdSetDebounceTime = named(new QPushButton(QStringLiteral("set"), debounce), "cmdSetDebounceTime");
    auto* dg = new QHBoxLayout(debounce);
    dg->addWidget(boxDebounceTime);
    dg->addWidget(new QLabel(QStringLiteral("mS"), debounce));
    dg->addWidget(cmdSetDebounceTime);

    auto* upper = new QHBoxLayout;
    upper->addWidget(what);
    upper->addWidget(types);
    auto* lower = new QHBoxLayout;
    lower->addWidget(keys);
    lower->addWidget(debounce);
    lower->addStretch();
    makeButtons(c, lower);
    auto* v = new QVBoxLayout(c);
    v->addLayout(upper);
    v->addWidget(FrameValues);
    v->addLayout(lower);

    connect(cmdSetDebounceTime, &QPushButton::clicked, this, &ConfigSwitch::cmdSetDebounceTime_Click);
    connect(CommandHelpSwitch, &QPushButton::clicked, this, &ConfigSwitch::CommandHelpSwitch_Click);
    connect(ComboClass, &QComboBox::currentIndexChanged, this, &ConfigSwitch::ComboClass_Click);
    connect(SwFunction, &QComboBox::currentIndexChanged, this, &ConfigSwitch::SwFunction_Click);
    const auto onChosen = [this](QRadioButton* b, void (ConfigSwitch::*handler)()) {
        connect(b, &QRadioButton::toggled, this, [this, handler](bool on) {
            if (on)
                (this->*handler)();
        });
    };
    onChosen(OptionFsFunction, &ConfigSwitch::OptionFsFunction_Click);
    onChosen(OptionKeyStroke, &ConfigSwitch::OptionKeyStroke_Click);
    onChosen(OptionAbsolute, &ConfigSwitch::OptionAbsolute_Click);
    onChosen(OptionIncrementDecrement, &ConfigSwitch::OptionIncrementDecrement_Click);
    connect(KeyTopOn, &QComboBox::currentIndexChanged, this, &ConfigSwitch::KeyTopOn_Click);
    connect(KeyTopOff, &QComboBox::currentIndexChanged, this, &ConfigSwitch::KeyTopOff_Click);
    connect(SliderOffOnValue, &QSlider::valueChanged, this, &ConfigSwitch::SliderOffOnValue_Scroll);
    connect(SliderOnOffValue, &QSlider::valueChanged, this, &ConfigSwitch::SliderOnOffValue_Scroll);
    connect(UseOffOnValue, &QCheckBox::toggled, this, &ConfigSwitch::UseOffOnValue_Click);
    connect(UseOnOffValue, &QCheckBox::toggled, this, &ConfigSwitch::UseOnOffValue_Click);
}

void ConfigSwitch::loaded()
{
    row_ = IomRow{};
    KeyTopOn->setCurrentIndex(0);
    KeyTopOff->setCurrentIndex(0);
}

bool ConfigSwitch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Frame1 && event->type() == QEvent::MouseButtonPress)
        Frame1_Click();
    return IomPointEditor::eventFilter(watched, event);
}

void ConfigSwitch::SwitchInitialize()
{
    row_ = tableRow();
    load();
}

bool ConfigSwitch::load()
{
    resetSeqNr();
    setQuiet(SliderOffOnValue, 100);
    BoxOffOnValue->setText(QStringLiteral("100"));
    if (!selectCategory(row_.IomClass))
        return false;
    if (row_.IomSwitchType < 0 || row_.IomSwitchType > 4)
        return false;
    OptionSwitchType[size_t(row_.IomSwitchType)]->setChecked(true);
    if (row_.IomFunction == 0) {
        row_.IomOnValue = -1;
        row_.IomOffValue = -1;
    }
    if (ComboClass->currentIndex() > 0)
        fillFunctions(SwFunction, ComboClass->currentIndex(), nullptr, true, row_.IomFunction);
    else
        fillQuiet(SwFunction, {});

    bool ok = true;
    if (row_.IomSeqNr == IomKeystrokeSeqNr) {
        OptionKeyStroke->setChecked(true);
        ComboClass->setCurrentIndex(-1);
        loadKey(row_.IomKeyOn, KeytopKeyOn, KeyTopOn, KeyOnCtrl, KeyOnShift, ok);
        if (!ok)
            return false;
        loadKey(row_.IomKeyOff, KeytopKeyOff, KeyTopOff, KeyOffCtrl, KeyOffShift, ok);
        if (!ok)
            return false;
    } else {
        OptionFsFunction->setChecked(true);
        if (!selectPosition(SwFunction, foundAt))
            return false;
        if (!selectPosition(ComboSeqNr, row_.IomSeqNr))
            return false;
        if (row_.IomIncDecFlags != 0) {
            OptionIncrementDecrement->setChecked(true);
            boxOffOnIncrement->setText(Format(row_.IomOnValue, QStringLiteral("####0.00###")));
            boxOnOffIncrement->setText(Format(row_.IomOffValue, QStringLiteral("####0.00###")));
            if (row_.IomIncDecFlags & 1)
                CheckOffOnIncrementDecrement->setChecked(true);
            if (row_.IomIncDecFlags & 2)
                CheckOnOffIncrementDecrement->setChecked(true);
            KeyTopOn->setCurrentIndex(0);
            KeyTopOff->setCurrentIndex(0);
            for (QCheckBox* b : {KeyOnCtrl, KeyOnShift, KeyOffCtrl, KeyOffShift})
                b->setChecked(false);
            KeytopKeyOn->setText(QStringLiteral(" "));
            KeytopKeyOff->setText(QStringLiteral(" "));
        } else {
            OptionAbsolute->setChecked(true);
            struct Edge {
                float value;
                QSlider* slider;
                QLineEdit* box;
                QCheckBox* use;
            };
            const Edge edges[] = {{row_.IomOnValue, SliderOffOnValue, BoxOffOnValue, UseOffOnValue},
                                  {row_.IomOffValue, SliderOnOffValue, boxOnOffValue, UseOnOffValue}};
            for (const Edge& e : edges) {
                if (e.value == -1) {
                    setQuiet(e.slider, 0);
                    e.box->setText(QStringLiteral("0"));
                    e.use->setChecked(false);
                } else {
                    const double p = roundHalfEven(e.value);
                    if (!(p >= 0 && p <= 100))
                        return false;
                    setQuiet(e.slider, int(p));
                    e.box->setText(QString::number(e.slider->value()));
                    e.use->setChecked(true);
                }
            }
        }
    }
    boxDebounceTime->setText(QString::number(DebounceTime));
    return true;
}

void ConfigSwitch::loadKey(int16_t code, QLineEdit* typed, QComboBox* list, QCheckBox* ctrl, QCheckBox* shift,
                           bool& ok)
{
    const uint16_t c = uint16_t(code);
    const int character = c & 0xFF;
    typed->setText(character ? QString(QChar(character)) : QString());
    if (!selectPosition(list, (c & 0x3F00) / 256)) {
        ok = false;
        return;
    }
    ctrl->setChecked(c & 0x8000);
    shift->setChecked(c & 0x4000);
}

int ConfigSwitch::chosenSwitchType() const
{
    for (int t = 0; t < 5; ++t)
        if (OptionSwitchType[size_t(t)]->isChecked())
            return t;
    return 0;
}

void ConfigSwitch::ComboClass_Click()
{
    FunctionFullName->clear();
    const int category = ComboClass->currentIndex();
    if (category > 0)
        fillFunctions(SwFunction, category, nullptr, true, -1);
    else
        fillQuiet(SwFunction, {});
}

void ConfigSwitch::SwFunction_Click()
{
    const FunctionEntry* f = showListedFunction();
    if (!f)
        return;
    if (f->FunctionDataType < 8)
        boxDataType->setText(QLatin1String(DataTypeTexts[f->FunctionDataType]));
    if (f->FunctionDataType == 6) {
        // A simulator command fires at Off->On and does nothing at On->Off.
        setQuiet(SliderOffOnValue, 100);
        BoxOffOnValue->setText(QStringLiteral("100"));
        setQuiet(SliderOnOffValue, 0);
        boxOnOffValue->setText(QStringLiteral("0"));
        UseOffOnValue->setChecked(true);
        UseOnOffValue->setChecked(false);
        OffOnActual->setText(QStringLiteral("Xplne Cmnd"));
    }
}

void ConfigSwitch::Frame1_Click()
{
    const std::optional<double> min = boxNumber(boxMinimumValue);
    const std::optional<double> max = boxNumber(boxMaximumValue);
    if (!min || !max)
        return;
    const auto preview = [&](QCheckBox* use, QSlider* slider, QLineEdit* out) {
        out->setText(use->isChecked() ? number(*min + (*max - *min) * slider->value() / 100.0)
                                      : QStringLiteral("No Action "));
    };
    preview(UseOffOnValue, SliderOffOnValue, OffOnActual);
    preview(UseOnOffValue, SliderOnOffValue, OnOffActual);
}

void ConfigSwitch::SliderOffOnValue_Scroll()
{
    BoxOffOnValue->setText(QString::number(SliderOffOnValue->value()));
    Frame1_Click();
}

void ConfigSwitch::SliderOnOffValue_Scroll()
{
    boxOnOffValue->setText(QString::number(SliderOnOffValue->value()));
    Frame1_Click();
}

void ConfigSwitch::UseOffOnValue_Click()
{
    Frame1_Click();
    BoxOffOnValue->setText(QString::number(SliderOffOnValue->value()));
}

void ConfigSwitch::UseOnOffValue_Click()
{
    boxOnOffValue->setText(QString::number(SliderOnOffValue->value()));
    Frame1_Click();
}

void ConfigSwitch::OptionFsFunction_Click()
{
    // On the working copy only: closing without Apply leaves the table as it was. A keystroke
    // point turns into a function point at slot 1; a function point keeps its slot.
    if (row_.IomSeqNr == IomKeystrokeSeqNr)
        row_.IomSeqNr = 1;
    paintPair(OptionFsFunction, OptionKeyStroke);
    FrameValues->setEnabled(true);
    load();
}

void ConfigSwitch::OptionKeyStroke_Click()
{
    ComboClass->setCurrentIndex(-1);
    SwFunction->setCurrentIndex(-1);
    ComboSeqNr->setCurrentIndex(-1);
    paintPair(OptionKeyStroke, OptionFsFunction);
    FrameValues->setEnabled(false);
}

void ConfigSwitch::OptionAbsolute_Click() { paintPair(OptionAbsolute, OptionIncrementDecrement); }

void ConfigSwitch::OptionIncrementDecrement_Click() { paintPair(OptionIncrementDecrement, OptionAbsolute); }

void ConfigSwitch::keyTopPicked(QComboBox* list, QLineEdit* typed, int16_t storedCode)
{
    if (list->currentIndex() == 1) {
        typed->setEnabled(true);
        typed->setFocus();
        if ((storedCode & 0xFF) == 0)
            typed->clear();
    } else {
        typed->clear();
        typed->setEnabled(false);
    }
}

void ConfigSwitch::KeyTopOn_Click() { keyTopPicked(KeyTopOn, KeytopKeyOn, row_.IomKeyOn); }

void ConfigSwitch::KeyTopOff_Click() { keyTopPicked(KeyTopOff, KeytopKeyOff, row_.IomKeyOff); }

void ConfigSwitch::CommandHelpSwitch_Click() { MsgBox(HelpText); }

void ConfigSwitch::cmdSetDebounceTime_Click()
{
    const double t = leadingNumberOr0(boxDebounceTime->text());
    const std::optional<int16_t> value = IomWords::debounceValue(t);
    if (!value) {
        MsgBox(DebounceMessage);
        return;
    }
    DebounceTime = int16_t(roundHalfEven(t));
    ComposeGaugeCmd(T.CurrentGaugeID, 14, *value);
}

void ConfigSwitch::CmdSet_Click()
{
    const bool keystroke = OptionKeyStroke->isChecked();
    if (!keystroke && (ComboClass->currentText().isEmpty() || SwFunction->currentText().isEmpty())) {
        MsgBox(IomEditorTexts::NoFunction);
        return;
    }
    if (keystroke && KeyTopOn->currentIndex() < 1 && KeyTopOff->currentIndex() < 1) {
        MsgBox(NoKeystrokeMessage);
        return;
    }

    // Everything is checked and computed before the table is touched.
    IomRow r = pointRow();
    const int type = chosenSwitchType();
    r.IomSwitchType = int16_t(type);
    if (!keystroke) {
        const int function = listedFunction();
        if (function < 0) {
            MsgBox(IomEditorTexts::DefinitionWrong);
            return;
        }
        setFunction(r, function);
        if (OptionAbsolute->isChecked()) {
            r.IomOnValue = UseOffOnValue->isChecked() ? float(SliderOffOnValue->value()) : -1.0f;
            r.IomOffValue = UseOnOffValue->isChecked() ? float(SliderOnOffValue->value()) : -1.0f;
            r.IomIncDecFlags = 0;
        } else {
            r.IomIncDecFlags = 0;
            r.IomOnValue = 0;
            r.IomOffValue = 0;
            struct Step {
                QCheckBox* used;
                QLineEdit* box;
                float* value;
                int flag;
            };
            const Step steps[] = {{CheckOffOnIncrementDecrement, boxOffOnIncrement, &r.IomOnValue, 1},
                                  {CheckOnOffIncrementDecrement, boxOnOffIncrement, &r.IomOffValue, 2}};
            for (const Step& s : steps) {
                if (!s.used->isChecked())
                    continue;
                const std::optional<double> v = systemNumber(s.box->text());
                if (!v || !std::isfinite(float(*v))) {
                    MsgBox(IomEditorTexts::DefinitionWrong);
                    return;
                }
                *s.value = float(*v);
                r.IomIncDecFlags = int16_t(r.IomIncDecFlags + s.flag);
            }
        }
    } else {
        r.IomSeqNr = IomKeystrokeSeqNr;
        r.IomFunction = 0;
        const auto code = [](QCheckBox* ctrl, QCheckBox* shift, QComboBox* list, QLineEdit* typed, bool everyKey) {
            if (typed->text().isEmpty())
                typed->setText(QStringLiteral(" "));
            const int top = list->currentIndex();
            const int character = (top == 1 || (everyKey && top >= 1)) ? uint8_t(typed->text().at(0).toLatin1()) : 0;
            return iomKeyCode(ctrl->isChecked(), shift->isChecked(), std::max(0, top), character);
        };
        r.IomKeyOn = code(KeyOnCtrl, KeyOnShift, KeyTopOn, KeytopKeyOn, false);
        r.IomKeyOff = code(KeyOffCtrl, KeyOffShift, KeyTopOff, KeytopKeyOff, true);
    }
    if (!applyRow(r))
        return;
    ComposeGaugeCmd(T.CurrentGaugeID, 13, IomWords::switchTypeValue(type, CurrentIoIndex));
    Forms::unloadForm(this);
}
