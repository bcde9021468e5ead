#include "dialogs/UnitDialogFrame.h"

#include "config/Tables.h"
#include "configui/CalHandover.h"
#include "configui/ui/FrmMainConfigure.h"
#include "configui/ui/frmCalibrate.h"
#include "gaugebus/Serial.h"
#include "platform/ui/Controls.h"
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
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>
#include <utility>

namespace {

using ui::named;

QPushButton* newButton(QWidget* parent, const char* name, const QString& caption)
{
    return named(new QPushButton(caption, parent), name);
}

// A list filled from code: no pick fires, and nothing is selected afterwards.
void refill(QComboBox* c, const QStringList& items)
{
    const QSignalBlocker quiet(c);
    c->clear();
    c->addItems(items);
    c->setCurrentIndex(-1);
    if (c->isEditable())
        c->clearEditText();
}

void emptyList(QComboBox* c) { refill(c, {}); }

QComboBox* editableList(QWidget* parent, const char* name)
{
    auto* c = named(new QComboBox(parent), name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// A text longer than its box shows its start (a dataref's leading "#"), not its end.
void showFromStart(QLineEdit* box, const QString& text)
{
    box->setText(text);
    box->setCursorPosition(0);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Frame

UnitDialogFrame::UnitDialogFrame(UnitDialog which, QWidget* parent) : KForm(parent), spec_(unitDialogRow(which))
{
    Q_ASSERT(spec_);
    setObjectName(unitDialogName(which));
    setWindowTitle(QString::fromUtf8(spec_->title));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
}

void UnitDialogFrame::Form_Load()
{
    // Fresh controls with their design values.
    replaceContent(this, content_);
    buildFrameControls();
    buildControls(content_);

    GaugeID->setText(QString::number(T.CurrentGaugeID));
    switch (spec_->nameBox) {
    case UnitDialogRow::NameBox::TypeName:
        BoxGaugename->setText(T.CurrentGaugeTypeName);
        break;
    case UnitDialogRow::NameBox::FixedFunction:
        BoxGaugename->setText(QStringLiteral("Fixed Function: ") + T.CurrentGaugeTypeName);
        break;
    case UnitDialogRow::NameBox::FixedText:
        break;
    }
    fillFreeIds();
    opening();
    if (auto* backlight = content_->findChild<QGroupBox*>(QStringLiteral("FrameBacklight")))
        backlight->setVisible(!spec_->backlightShown || spec_->backlightShown(record()));
}

void UnitDialogFrame::Form_Activate() { activation(); }

void UnitDialogFrame::Form_Unload()
{
    for (const QPointer<QTimer>& t : std::exchange(polls_, {}))
        if (t)
            t->stop();
    onClosing();
    returnToConfigWindow();
}

void UnitDialogFrame::buildFrameControls()
{
    QWidget* c = content_;
    GaugeID = ui::displayBox(c, "GaugeID", QStringLiteral("----"));
    BoxGaugename = ui::displayBox(c, spec_->nameBoxName, QString::fromUtf8(spec_->nameBoxText));
    // The type name shows whole, however long.
    ui::fitText(BoxGaugename, BoxGaugename->text());
    connect(BoxGaugename, &QLineEdit::textChanged, BoxGaugename, [box = BoxGaugename](const QString& t) { ui::fitText(box, t); });
    NewGaugeID = editableList(c, "NewGaugeID");
    NewGaugeID->setToolTip(FrameText::NewIdToolTip);
    CmdSetNewGaugeID = nullptr;
    if (spec_->setIdButton) {
        CmdSetNewGaugeID = newButton(c, "CmdSetNewGaugeID", QStringLiteral("Set"));
        connect(CmdSetNewGaugeID, &QPushButton::clicked, this, &UnitDialogFrame::CmdSetNewGaugeID_Click);
    }
    applyButton = newButton(c, spec_->applyName, QString::fromUtf8(spec_->applyCaption));
    if (spec_->applyToolTip)
        applyButton->setToolTip(FrameText::ApplyToolTip);
    CmdUninstall = newButton(c, "CmdUninstall", QStringLiteral("Uninstall"));
    CmdUninstall->setToolTip(FrameText::UninstallToolTip);
    closeButton = newButton(c, spec_->closeName, QString::fromUtf8(spec_->closeCaption));
    connect(applyButton, &QPushButton::clicked, this, &UnitDialogFrame::Apply_Click);
    connect(CmdUninstall, &QPushButton::clicked, this, &UnitDialogFrame::CmdUninstall_Click);
    connect(closeButton, &QPushButton::clicked, this, &UnitDialogFrame::CmdClose_Click);
}

QLabel* UnitDialogFrame::typeLabel()
{
    if (!spec_->typeLabel)
        return nullptr;
    auto* label = new QLabel(QString::fromUtf8(spec_->typeLabel));
    label->setBuddy(BoxGaugename);
    return label;
}

void UnitDialogFrame::addIdRows(QGridLayout* grid)
{
    grid->addWidget(new QLabel(QStringLiteral("Gauge ID:")), 0, 0);
    grid->addWidget(GaugeID, 0, 1);
    if (QLabel* type = typeLabel()) {
        grid->addWidget(type, 0, 2);
        grid->addWidget(BoxGaugename, 0, 3);
    } else {
        grid->addWidget(BoxGaugename, 0, 2, 1, 2);
    }
    grid->addWidget(new QLabel(QStringLiteral("New ID:")), 1, 0);
    grid->addWidget(NewGaugeID, 1, 1);
    if (CmdSetNewGaugeID)
        grid->addWidget(CmdSetNewGaugeID, 1, 2, Qt::AlignLeft);
}

QLayout* UnitDialogFrame::buttonRow()
{
    auto* row = new QHBoxLayout;
    row->addWidget(applyButton);
    row->addWidget(CmdUninstall);
    row->addStretch(1);
    row->addWidget(closeButton);
    return row;
}

void UnitDialogFrame::addBindingRows(QGridLayout* g, FreeBinding* b)
{
    g->addWidget(new QLabel(QStringLiteral("Assign to:")), 2, 0);
    g->addWidget(new QLabel(QStringLiteral("Category:")), 3, 0);
    g->addWidget(b->ComboClass, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Function:")), 3, 2);
    g->addWidget(b->GaugeFunction, 3, 3);
    g->addWidget(new QLabel(QStringLiteral("Nr:")), 4, 0);
    g->addWidget(b->ComboSeqNr, 4, 1);
    g->addWidget(new QLabel(QStringLiteral("Plate type:")), 4, 2);
    g->addWidget(b->ComboPlate, 4, 3);
    g->addWidget(new QLabel(QStringLiteral("Desciption:")), 5, 0);
    g->addWidget(b->Description, 5, 1, 1, 3);
    g->addWidget(b->Calibrate, 6, 3, Qt::AlignRight);
    g->setColumnMinimumWidth(3, 220);
}

QGroupBox* UnitDialogFrame::rotationOptions(QWidget* parent)
{
    auto* rotation = new QGroupBox(QStringLiteral("Rotation"), parent);
    auto* l = new QHBoxLayout(rotation);
    for (int ccw : {0, 1}) {
        auto* b = named(new QRadioButton(ccw ? QStringLiteral("CCW") : QStringLiteral("CW"), rotation),
                        ccw ? "Option4" : "Option3");
        l->addWidget(b);
        connect(b, &QRadioButton::toggled, this, [this, ccw](bool on) {
            if (on)
                send(4, ccw);
        });
    }
    return rotation;
}

int UnitDialogFrame::editedId() const
{
    if (!GaugeID)
        return 0;
    bool ok = false;
    const int id = GaugeID->text().trimmed().toInt(&ok);
    return ok && id >= 0 && id <= GaugeStoredLast ? id : 0;
}

GaugeEntry& UnitDialogFrame::record() const { return T.GaugeRecord[size_t(editedId())]; }

bool UnitDialogFrame::send(int command, double value)
{
    const int id = editedId();
    if (id < 1)
        return false;
    return ComposeGaugeCmd(id, command, value);
}

std::optional<QByteArray> UnitDialogFrame::readBack()
{
    const int id = editedId();
    if (id < 1)
        return std::nullopt;
    QPointer<UnitDialogFrame> self(this);
    std::optional<QByteArray> block = ReadBackFor(id);
    if (!self || !isFormLoaded())
        return std::nullopt;
    return block;
}

std::optional<uint64_t> UnitDialogFrame::ask(int command, double value)
{
    const uint64_t mark = ReplyBlockNumber();
    if (!send(command, value))
        return std::nullopt;
    return mark;
}

std::optional<QByteArray> UnitDialogFrame::answerSince(uint64_t mark) const
{
    const int id = editedId();
    if (id < 1)
        return std::nullopt;
    return ReplyBlockSince(id, mark);
}

QTimer* UnitDialogFrame::startPoll(int intervalMs, std::function<void()> tick)
{
    auto* timer = new QTimer(content_);
    auto guard = std::make_shared<ReentryGuard>();
    timer->setInterval(intervalMs);
    QPointer<UnitDialogFrame> self(this);
    connect(timer, &QTimer::timeout, this, [self, guard, tick = std::move(tick)] {
        if (!self || !self->isFormLoaded() || guard->busy())
            return;
        ReentryGuard::Scope busy(*guard);
        tick();
    });
    polls_.append(timer);
    timer->start();
    return timer;
}

void UnitDialogFrame::fillFreeIds()
{
    QStringList ids;
    for (int id = 1; id <= GaugeStoredLast; ++id)
        if (T.GaugeRecord[id].GaugeType == 0)
            ids << QString::number(id);
    refill(NewGaugeID, ids);
}

void UnitDialogFrame::closeDialog() { Forms::unloadForm(this); }

std::optional<int> UnitDialogFrame::reAddressTarget()
{
    const QString text = NewGaugeID->currentText().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int id = text.toInt(&ok);
    // Only a free ID: the record must never land on another unit's.
    if (!ok || id < 1 || id > GaugeStoredLast || T.GaugeRecord[id].GaugeType != 0 || id == editedId()) {
        MsgBox(WrongGaugeIdMessage);
        return std::nullopt;
    }
    return id;
}

bool UnitDialogFrame::reAddress(int newId)
{
    const int old = editedId();
    if (old < 1)
        return false;
    const bool checked = spec_->reAddress != UnitDialogRow::ReAddress::Unchecked;
    if (checked && T.GaugeRecord[old].GaugeStatus != 2) {
        MsgBox(spec_->reAddressMessage ? QString::fromUtf8(spec_->reAddressMessage) : FrameText::NotConnected);
        return false;
    }
    QPointer<UnitDialogFrame> self(this);
    if (!ComposeSetIdCmd(old, newId))
        return false;
    if (spec_->reAddress == UnitDialogRow::ReAddress::Checked) {
        T.GaugeRecord[old].GaugeStatus = 1;
        T.GaugeRecord[newId].GaugeStatus = 2;
    }
    if (self && spec_->reAddressTakesId)
        GaugeID->setText(QString::number(newId));
    return true;
}

void UnitDialogFrame::Apply_Click()
{
    if (applying_.busy())
        return;
    ReentryGuard::Scope busy(applying_);
    if (!validate())
        return;
    // Everything is computed and checked before the first change and the first frame.
    const int id = editedId();
    const std::optional<std::vector<FieldWrite>> writes = writtenFields();
    if (id < 1 || !writes) {
        MsgBox(FrameText::AssignmentIncorrect);
        return;
    }
    QPointer<UnitDialogFrame> self(this);
    int target = id;
    if (const std::optional<int> newId = reAddressTarget())
        if (reAddress(*newId) && spec_->reAddressTakesId)
            target = *newId;
    if (!self)
        return;

    GaugeEntry& from = T.GaugeRecord[size_t(id)];
    const GaugeEntry kept = from;
    for (uint16_t bit = 1; bit <= FPlate2; bit = uint16_t(bit << 1))
        if ((FIdentity | spec_->cleared) & bit)
            setGaugeField(from, GaugeField(bit), 0);
    GaugeEntry& to = T.GaugeRecord[size_t(target)];
    copyGaugeFields(kept, to, FIdentity);
    for (const FieldWrite& w : *writes)
        setGaugeField(to, w.field, w.value);

    afterApply();
    if (self && isFormLoaded())
        closeDialog();
}

void UnitDialogFrame::CmdSetNewGaugeID_Click()
{
    if (NewGaugeID->currentText().trimmed().isEmpty())
        return;
    const int old = editedId();
    const std::optional<int> newId = reAddressTarget();
    if (old < 1 || !newId)
        return;
    QPointer<UnitDialogFrame> self(this);
    if (!reAddress(*newId))
        return;
    // The record goes with the unit, so a later Apply finds it at the new ID.
    if (spec_->reAddressTakesId) {
        GaugeEntry& from = T.GaugeRecord[size_t(old)];
        copyGaugeFields(from, T.GaugeRecord[size_t(*newId)], FAll);
        copyGaugeFields(GaugeEntry{}, from, FAll);
    }
    if (self && isFormLoaded())
        fillFreeIds();
}

void UnitDialogFrame::CmdUninstall_Click()
{
    if (spec_->uninstallAsks && !MsgBoxYesNo(FrameText::UninstallQuestion, DefaultAnswer::No))
        return;
    const int id = editedId();
    if (id >= 1) {
        GaugeEntry& g = T.GaugeRecord[size_t(id)];
        for (GaugeField f : spec_->zeroes)
            setGaugeField(g, f, 0);
    }
    closeDialog();
}

void UnitDialogFrame::CmdClose_Click() { closeDialog(); }

void onSliderMoves(QSlider* slider, QObject* context, std::function<void(int)> moved)
{
    auto pressed = std::make_shared<int>(0);
    QObject::connect(slider, &QSlider::valueChanged, context, moved);
    QObject::connect(slider, &QSlider::sliderPressed, context, [slider, pressed] { *pressed = slider->value(); });
    QObject::connect(slider, &QSlider::sliderReleased, context, [slider, pressed, moved] {
        if (slider->value() != *pressed)
            moved(slider->value());
    });
}

// ---------------------------------------------------------------------------------------
// Free binding

FreeBinding::FreeBinding(UnitDialogFrame& dialog, QWidget* parent, Names names, Options options)
    : QObject(parent), dialog_(dialog), options_(options)
{
    ComboClass = editableList(parent, names.classBox);
    ComboClass->setToolTip(QStringLiteral(
        "Selected category will  show the  available functions belonging to that category in the box aside"));
    GaugeFunction = editableList(parent, names.function);
    GaugeFunction->setToolTip(QStringLiteral("Select the function to which the gauge will be connected"));
    ComboSeqNr = editableList(parent, names.seqNr);
    ComboSeqNr->setToolTip(QStringLiteral("Select engine number(1-4)  or Left(1) or Right(2) as appropriate"));
    ComboPlate = named(new QComboBox(parent), names.plate);
    ComboPlate->setToolTip(QStringLiteral("Select the plate according the aircraft type and/or appropriate function"));
    // Shows the chosen function's full name; nothing reads it back.
    Description = ui::displayBox(parent, names.description);
    Calibrate = newButton(parent, names.calibrate, QStringLiteral("Calibrate"));
    Calibrate->setToolTip(QStringLiteral("Calibrate the gauge plate (advanced option) "));
    afterCategoryPick = [&dialog] { dialog.Form_Activate(); };

    connect(ComboClass, &QComboBox::currentIndexChanged, this, &FreeBinding::classPicked);
    connect(GaugeFunction, &QComboBox::currentIndexChanged, this, &FreeBinding::functionPicked);
    connect(Calibrate, &QPushButton::clicked, this, &FreeBinding::calibrateClicked);
}

GaugeField FreeBinding::field(int k) const
{
    static const GaugeField one[] = {FClass1, FFunction1, FSeqNr1, FPlate1};
    static const GaugeField two[] = {FClass2, FFunction2, FSeqNr2, FPlate2};
    return options_.needle == 2 ? two[k] : one[k];
}

int FreeBinding::storedFunction() const { return gaugeField(dialog_.record(), field(1)); }

int FreeBinding::chosen(const QComboBox* c)
{
    const QString text = c->currentText();
    const int at = c->currentIndex();
    if (at >= 0 && c->itemText(at) == text)
        return at;
    return c->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void FreeBinding::fillLists()
{
    QStringList classes;
    for (int k = 0; k <= 11; ++k)
        classes << T.FunctionClassName[size_t(k)];
    refill(ComboClass, classes);
    refill(ComboSeqNr, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
}

bool FreeBinding::selectStoredCategory()
{
    const int c = gaugeField(dialog_.record(), field(0));
    ComboClass->setCurrentIndex(c <= 11 ? c : -1);
    return c <= 11;
}

void FreeBinding::clearFunctions()
{
    emptyList(GaugeFunction);
    functionOfItem_.clear();
    Description->clear();
}

void FreeBinding::fillFunctions(int category)
{
    QStringList items;
    functionOfItem_.clear();
    for (int f = 0; category >= 0 && f <= FunctionStoredLast; ++f) {
        const FunctionEntry& e = T.FunctionTable[size_t(f)];
        if (e.FunctionClass != category || (e.FunctionKind != 4 && e.FunctionKind != 6))
            continue;
        items << UnitWords::numberedItem(f, e.FunctionShortName);
        functionOfItem_.push_back(int16_t(f));
    }
    refill(GaugeFunction, items);
}

void FreeBinding::classPicked(int index)
{
    clearFunctions();
    if (options_.guard255 && storedFunction() == 255)
        return;
    fillFunctions(index);
    if (index >= 0)
        setGaugeField(dialog_.record(), field(0), index);
    if (afterCategoryPick)
        afterCategoryPick();
}

void FreeBinding::functionPicked(int index)
{
    if (index < 0 || index >= functionOfItem_.size())
        return;
    const FunctionEntry& e = T.FunctionTable[size_t(functionOfItem_[index])];
    showFromStart(Description, e.FunctionFullName);
    if (e.FunctionKind == 6)
        ComboPlate->setCurrentIndex(-1);
}

void FreeBinding::rebuildPlates()
{
    const QSignalBlocker quiet(ComboPlate);
    ComboPlate->clear();
    const QString category = ComboClass->currentText();
    const int stored = gaugeField(dialog_.record(), field(3));
    int select = -1;
    for (int p = 0; p < T.PlateCount && p < int(T.PlateTable.size()); ++p) {
        const PlateEntry& plate = T.PlateTable[size_t(p)];
        const double c = roundHalfEven(plate.PlateValue[0]);
        if (!(c >= 0 && c <= FunctionClassLast) || T.FunctionClassName[size_t(c)] != category)
            continue;
        if (p == stored)
            select = ComboPlate->count();
        ComboPlate->addItem(UnitWords::numberedItem(p, plate.PlateName), p);
    }
    ComboPlate->setCurrentIndex(select);
}

void FreeBinding::initialize()
{
    selectStoredCategory();
    clearFunctions();
    if (storedFunction() == 255)
        return;
    showStoredFunction();
    rebuildPlates();
}

bool FreeBinding::showStoredFunction()
{
    const GaugeEntry& g = dialog_.record();
    const int fn = gaugeField(g, field(1));
    clearFunctions();
    fillFunctions(ComboClass->currentIndex());
    // A stored function that is not listed selects nothing.
    GaugeFunction->setCurrentIndex(int(functionOfItem_.indexOf(int16_t(fn))));
    showFromStart(Description, fn >= 0 && fn <= FunctionStoredLast ? T.FunctionTable[size_t(fn)].FunctionFullName : QString());
    const int seq = gaugeField(g, field(2));
    ComboSeqNr->setCurrentIndex(seq >= 1 && seq <= 4 ? seq - 1 : -1);
    return seq <= 4;
}

bool FreeBinding::validate()
{
    if (ComboClass->currentText().isEmpty() || GaugeFunction->currentText().isEmpty() || chosen(ComboClass) < 0
        || chosen(GaugeFunction) < 0) {
        MsgBox(FrameText::NoCategoryOrFunction);
        return false;
    }
    if (ComboPlate->currentText().isEmpty()) {
        MsgBox(FrameText::NoPlate);
        return false;
    }
    return true;
}

std::optional<std::vector<FieldWrite>> FreeBinding::written() const
{
    const int category = chosen(ComboClass);
    const int item = chosen(GaugeFunction);
    if (category < 0 || item < 0 || item >= functionOfItem_.size() || ComboPlate->currentIndex() < 0)
        return std::nullopt;
    int seq = 0;
    if (!ComboSeqNr->currentText().isEmpty()) {
        const int at = chosen(ComboSeqNr);
        if (at < 0)
            return std::nullopt;
        seq = at + 1;
    }
    const int plate = ComboPlate->currentData().toInt();
    return std::vector<FieldWrite>{
        {field(0), category}, {field(1), functionOfItem_[item]}, {field(2), seq}, {field(3), plate}};
}

void FreeBinding::calibrateClicked()
{
    if (GaugeFunction->currentText().isEmpty() || ComboClass->currentText().isEmpty()) {
        MsgBox(FrameText::CalibrateUnassigned);
        return;
    }
    CalNeedle = int16_t(options_.needle);
    CalFunctionName = GaugeFunction->currentText();
    CalCategoryName = ComboClass->currentText();
    CalSeqNr = toInt16(leadingNumberOr0(ComboSeqNr->currentText())).value_or(0);
    CalPlate = ComboPlate->currentIndex() >= 0 ? int16_t(ComboPlate->currentData().toInt()) : int16_t(0);
    CalFunction = toInt16(leadingNumberOr0(GaugeFunction->currentText().left(3))).value_or(0);
    if (options_.handoverWritesPlate)
        setGaugeField(dialog_.record(), field(3), CalPlate);
    CalReturnDialog = &dialog_;
    Forms::show<frmCalibrate>();
}

// ---------------------------------------------------------------------------------------
// Test slider and end-stop warning

bool EndStopWarning::allows(int v, int sliderLast, const QString& question)
{
    const std::optional<int> threshold = UnitWords::endStopThreshold(sliderLast);
    if (!armed || !threshold || v <= *threshold)
        return true;
    armed = false;
    if (!MsgBoxYesNo(question))
        return false;
    centre = int16_t(UnitWords::centreAfterWarning(sliderLast));
    MsgBox(FrameText::centreMessage(centre));
    return true;
}

NeedleTestSlider::NeedleTestSlider(UnitDialogFrame& dialog, QWidget* parent, Names names, int command,
                                   EndStopWarning* warning, QString question)
    : QObject(parent), dialog_(dialog), command_(command), warning_(warning),
      question_(question.isEmpty() ? FrameText::EndStopQuestion : std::move(question))
{
    slider = named(new QSlider(Qt::Horizontal, parent), names.slider);
    slider->setRange(0, UnitWords::LowResLast);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setTickInterval(50);
    slider->setTickPosition(QSlider::TicksBelow);
    box = ui::displayBox(parent, names.box, QStringLiteral("0"));
    centre = newButton(parent, names.centre, QStringLiteral("Center"));
    connect(slider, &QSlider::valueChanged, this, &NeedleTestSlider::moved);
    connect(slider, &QSlider::sliderPressed, this, [this] { pressValue_ = slider->value(); });
    // The final position goes out once more when a drag ends elsewhere.
    connect(slider, &QSlider::sliderReleased, this, [this] {
        if (slider->value() != pressValue_)
            moved(slider->value());
    });
    connect(centre, &QPushButton::clicked, this, [this] {
        if (warning_)
            slider->setValue(warning_->centre);
    });
}

void NeedleTestSlider::setLast(int last) { slider->setMaximum(last); }

void NeedleTestSlider::moved(int v)
{
    box->setText(QString::number(v));
    if (warning_ && !warning_->allows(v, slider->maximum(), question_))
        return;
    dialog_.send(command_, v);
}

// ---------------------------------------------------------------------------------------
// Lights, backlight, speed

LightsPair::LightsPair(UnitDialogFrame& dialog, QWidget* parent) : QObject(parent), dialog_(dialog)
{
    frame = new QGroupBox(QStringLiteral("Backlight"), parent);
    LightOn = named(new QRadioButton(QStringLiteral("On"), frame), "LightOn");
    LightOff = named(new QRadioButton(QStringLiteral("Off"), frame), "LightOff");
    LightOff->setChecked(true);
    auto* l = new QHBoxLayout(frame);
    l->addWidget(LightOn);
    l->addWidget(LightOff);
    const UnitDialogRow& spec = dialog.spec();
    auto lights = [this, &dialog, &spec](int value) {
        dialog.send(8, value + (displaysOn && displaysOn() ? spec.displayBit : 0));
    };
    connect(LightOn, &QRadioButton::toggled, this, [lights, &spec](bool on) {
        if (on)
            lights(spec.lightsOn);
    });
    connect(LightOff, &QRadioButton::toggled, this, [lights, &spec](bool on) {
        if (on)
            lights(spec.lightsOff);
    });
}

void LightsPair::sendLights()
{
    const UnitDialogRow& spec = dialog_.spec();
    const int lights = LightOn->isChecked() ? spec.lightsOn : spec.lightsOff;
    dialog_.send(8, lights + (displaysOn && displaysOn() ? spec.displayBit : 0));
}

BacklightFrame::BacklightFrame(UnitDialogFrame& dialog, QWidget* parent) : QObject(parent)
{
    FrameBacklight = named(new QGroupBox(QString::fromUtf8(dialog.spec().backlightTitle), parent), "FrameBacklight");
    SliderBacklight = named(new QSlider(Qt::Horizontal, FrameBacklight), "SliderBacklight");
    SliderBacklight->setRange(0, 15);
    SliderBacklight->setValue(15);
    CheckSetDefault = named(new QCheckBox(QStringLiteral("Set as default"), FrameBacklight), "CheckSetDefault");
    auto* power = FrameLightMode =
        named(new QGroupBox(QStringLiteral("Light Status at Power On"), FrameBacklight), "FrameLightMode");
    OptionAlwaysOn = named(new QRadioButton(QStringLiteral("Always On"), power), "OptionAlwaysOn");
    OptionOnAtPowerOn = named(new QRadioButton(QStringLiteral("On"), power), "OptionOnAtPowerOn");
    OptionOffAtPowerOn = named(new QRadioButton(QStringLiteral("Off"), power), "OptionOffAtPowerOn");
    auto* pl = new QHBoxLayout(power);
    pl->addWidget(OptionAlwaysOn);
    pl->addWidget(OptionOnAtPowerOn);
    pl->addWidget(OptionOffAtPowerOn);
    CmdSetBacklight = newButton(FrameBacklight, "CmdSetBacklight", QStringLiteral("Set "));
    auto* l = new QGridLayout(FrameBacklight);
    l->addWidget(SliderBacklight, 0, 0);
    l->addWidget(CheckSetDefault, 0, 1);
    l->addWidget(power, 1, 0);
    l->addWidget(CmdSetBacklight, 1, 1);
    connect(CmdSetBacklight, &QPushButton::clicked, this, [this, &dialog] { dialog.send(8, word()); });
}

int16_t BacklightFrame::word() const
{
    using P = UnitWords::PowerOn;
    const P p = OptionAlwaysOn->isChecked()     ? P::AlwaysOn
                : OptionOnAtPowerOn->isChecked() ? P::On
                : OptionOffAtPowerOn->isChecked() ? P::Off
                                                  : P::None;
    return UnitWords::backlightWord(SliderBacklight->value(), CheckSetDefault->isChecked(), p,
                                    displaysOn && displaysOn());
}

void BacklightFrame::clearPowerOn()
{
    // Radio buttons in one parent are exclusive: "none selected" needs that off for a moment.
    for (QRadioButton* b : {OptionAlwaysOn, OptionOnAtPowerOn, OptionOffAtPowerOn}) {
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
}

SpeedSlider::SpeedSlider(UnitDialogFrame& dialog, QWidget* parent, const char* boxName, const QString& caption,
                         int design)
    : QObject(parent), dialog_(dialog)
{
    panel = new QWidget(parent);
    SliderSpeed = named(new QSlider(Qt::Horizontal, panel), "SliderSpeed");
    SliderSpeed->setRange(0, 100);
    SliderSpeed->setSingleStep(5);
    SliderSpeed->setPageStep(10);
    SliderSpeed->setValue(design);
    SliderSpeed->setToolTip(FrameText::SpeedToolTip);
    auto* l = new QGridLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(caption, panel), 0, 0, 1, 2);
    l->addWidget(new QLabel(QStringLiteral("Slow"), panel), 1, 0);
    l->addWidget(SliderSpeed, 1, 1);
    l->addWidget(new QLabel(QStringLiteral("Fast"), panel), 1, 2);
    if (boxName) {
        BoxSpeed = ui::displayBox(panel, boxName, QString::number(design));
        BoxSpeed->setMaximumWidth(50);
        l->addWidget(BoxSpeed, 1, 3);
    }
    connect(SliderSpeed, &QSlider::valueChanged, this, &SpeedSlider::moved);
    connect(SliderSpeed, &QSlider::sliderPressed, this, [this] { pressValue_ = SliderSpeed->value(); });
    connect(SliderSpeed, &QSlider::sliderReleased, this, [this] {
        if (SliderSpeed->value() != pressValue_)
            moved(SliderSpeed->value());
    });
}

void SpeedSlider::moved(int s)
{
    if (BoxSpeed)
        BoxSpeed->setText(QString::number(s));
    if (dialog_.spec().speed)
        dialog_.send(3, dialog_.spec().speed(s));
}
