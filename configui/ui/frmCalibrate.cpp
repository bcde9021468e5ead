#include "configui/ui/frmCalibrate.h"

#include "platform/ui/Controls.h"

#include "config/Tables.h"
#include "config/UnitTypes.h"
#include "configui/CalHandover.h"
#include "configui/NeedleMove.h"
#include "configui/ui/frmTestFunction.h"
#include "gaugebus/Serial.h"
#include "iomodules/ui/frmStatusEC.h"
#include "platform/MsgBox.h"
#include "platform/Num.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("Gaugeplate calibration");
const QString StatusCurrent = QStringLiteral("Current Plate Calibration Settings");
const QString StatusUpdating = QStringLiteral("Updating Current Plate Calibration");
const QString StatusCreating = QStringLiteral("Creating New Plate Calibration");
const QString UpdatePlateQuestion = QStringLiteral("This will update the current plate settings. Continue?");
const QString PlateNameMissing = QStringLiteral("Plate name missing or incorrect");
const QString PlatenameMissing = QStringLiteral("Platename missing");
const QString ModifyFunctionQuestion = QStringLiteral("This will modify the function definition\r\nAre you sure?");
const QString EngineClusterPlate =
    QStringLiteral("Plate selection in Engine Cluster can only be changed in the Engine Cluster Config page.");
const QString TransferNotNumber = QStringLiteral("Value to Transfer is not a number");
const QString NoRoomForPlate = QStringLiteral("No room for another plate");

const QColor Red(192, 0, 0);
const QColor Navy(0, 0, 128);
const QColor Grey(128, 128, 128);
const QColor LightYellow(255, 255, 192);
const QColor White(255, 255, 255);

const std::array<const char*, 5> ScaleCaptions = {"100", "10 ", "1", "0.1", "0.01"};
const std::array<double, 5> ScaleUnits = {100, 10, 1, 0.1, 0.01};

using ui::button;
using ui::named;

QLineEdit* box(QWidget* parent, const char* name, bool locked = false)
{
    return locked ? ui::displayBox(parent, name) : ui::box(parent, name);
}

void setTextColour(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

void setBase(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}

QString singleText(float v)
{
    return QString::number(double(v), 'g', 7);
}

// A box with its caption above it, in grid cells (row, col) and (row + 1, col).
void addCaptioned(QGridLayout* g, int row, int col, const QString& caption, QWidget* box, int span = 1)
{
    g->addWidget(new QLabel(caption, g->parentWidget()), row, col, 1, span);
    g->addWidget(box, row + 1, col, 1, span);
}

// "Nr" and "Name" with their boxes on one line.
QHBoxLayout* numberAndName(QWidget* frame, QLineEdit* number, QLineEdit* name)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Nr"), frame));
    row->addWidget(number);
    row->addWidget(new QLabel(QStringLiteral("Name"), frame));
    row->addWidget(name, 1);
    number->setMaximumWidth(number->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 14);
    return row;
}

}  // namespace

frmCalibrate::frmCalibrate(QWidget* parent) : KForm(parent)
{
    setObjectName(QStringLiteral("frmCalibrate"));
    setWindowTitle(Caption);

    Frame1 = named(new QGroupBox(QStringLiteral("Gauge Calibration"), this), QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(Frame1);
    grid->setVerticalSpacing(2);  // 21 rows: keeps the window within a 768-pixel screen
    for (int k = 0; k < PlateRows; ++k) {
        const QString label = k == 0 ? QStringLiteral("Min") : k == 20 ? QStringLiteral("Max") : QString::number(k);
        LabelCalibrationPoint[k] = named(new QLabel(label, Frame1), QStringLiteral("LabelCalibrationPoint(%1)").arg(k));
        Curve1[k] = named(new QLineEdit(Frame1), QStringLiteral("Curve1(%1)").arg(k));
        boxValue[k] = named(new QPushButton(QStringLiteral("->"), Frame1), QStringLiteral("boxValue(%1)").arg(k));
        boxLinearStep[k] = named(new QLineEdit(Frame1), QStringLiteral("boxLinearStep(%1)").arg(k));
        SetStep[k] = named(new QPushButton(QStringLiteral("<-"), Frame1), QStringLiteral("SetStep(%1)").arg(k));
        grid->addWidget(LabelCalibrationPoint[k], k, 0);
        grid->addWidget(boxValue[k], k, 1);
        grid->addWidget(Curve1[k], k, 2);
        grid->addWidget(boxLinearStep[k], k, 3);
        grid->addWidget(SetStep[k], k, 4);
        connect(boxValue[k], &QPushButton::clicked, this, [this, k] { boxValue_Click(k); });
        connect(SetStep[k], &QPushButton::clicked, this, [this, k] { SetStep_Click(k); });
    }
    auto* rowOps = new QHBoxLayout;
    const std::pair<const char*, const char*> ops[] = {{"cmdSetValue", "Range"},      {"cmdLinearVal", "Divide"},
                                                      {"cmdResetVal", "Clear"},       {"cmdLinearSteps", "Divide"},
                                                      {"cmdClearStep", "Clear"},      {"cmdSetCheck", "Check Plate"}};
    void (frmCalibrate::*opSlots[])() = {&frmCalibrate::cmdSetValue_Click,    &frmCalibrate::cmdLinearVal_Click,
                                         &frmCalibrate::cmdResetVal_Click,    &frmCalibrate::cmdLinearSteps_Click,
                                         &frmCalibrate::cmdClearStep_Click,   &frmCalibrate::cmdSetCheck_Click};
    for (size_t i = 0; i < std::size(ops); ++i) {
        QPushButton* b = button(Frame1, ops[i].first, QString::fromLatin1(ops[i].second));
        rowOps->addWidget(b);
        connect(b, &QPushButton::clicked, this, opSlots[i]);
    }
    grid->addLayout(rowOps, PlateRows, 0, 1, 5);

    // Needle slider and row selector.
    auto* needle = new QGroupBox(QStringLiteral("Move Needle"), this);
    SliderMoveNeedle = named(new QSlider(Qt::Horizontal, needle), QStringLiteral("SliderMoveNeedle"));
    SliderMoveNeedle->setRange(0, 1079);
    SliderMoveNeedle->setTracking(false);   // a drag sends once, at its end
    // Shows the slider's position; the slider alone moves the needle.
    boxSliderNeedle = box(needle, "boxSliderNeedle", true);
    auto* cmdSliderMin = button(needle, "cmdSliderMin", QStringLiteral("-1"));
    auto* cmdSliderPlus = button(needle, "cmdSliderPlus", QStringLiteral("+1"));
    UpDown1 = named(new QScrollBar(Qt::Vertical, needle), QStringLiteral("UpDown1"));
    UpDown1->setRange(0, 1);
    UpDown1->setValue(0);
    auto* n = new QGridLayout(needle);
    n->addWidget(new QLabel(QStringLiteral("0"), needle), 0, 0);
    n->addWidget(new QLabel(QStringLiteral("945"), needle), 0, 1);
    n->addWidget(new QLabel(QStringLiteral("1079"), needle), 0, 2);
    n->addWidget(new QLabel(QStringLiteral("Minimum"), needle), 1, 0);
    n->addWidget(new QLabel(QStringLiteral("standard (315 dgr)"), needle), 1, 1);
    n->addWidget(new QLabel(QStringLiteral("Maximum  (360 dgr)"), needle), 1, 2);
    n->addWidget(SliderMoveNeedle, 2, 0, 1, 3);
    n->addWidget(cmdSliderMin, 3, 0);
    n->addWidget(boxSliderNeedle, 3, 1);
    n->addWidget(cmdSliderPlus, 3, 2);
    n->addWidget(UpDown1, 0, 3, 4, 1);
    connect(SliderMoveNeedle, &QSlider::sliderMoved, this, &frmCalibrate::SliderMoveNeedle_Scroll);
    connect(SliderMoveNeedle, &QSlider::valueChanged, this, &frmCalibrate::SliderMoveNeedle_Change);
    connect(cmdSliderMin, &QPushButton::clicked, this, &frmCalibrate::cmdSliderMin_Click);
    connect(cmdSliderPlus, &QPushButton::clicked, this, &frmCalibrate::cmdSliderPlus_Click);
    connect(UpDown1, &QScrollBar::valueChanged, this, &frmCalibrate::UpDown1_Change);

    // New plate.
    FrameNewPlate = named(new QGroupBox(QStringLiteral("Create New Plate"), this), QStringLiteral("FrameNewPlate"));
    BoxNameNewPlate = box(FrameNewPlate, "BoxNameNewPlate", true);
    boxNewPlateNumber = box(FrameNewPlate, "boxNewPlateNumber", true);
    boxNewPlateNumber->setText(QStringLiteral("----"));
    CmdCreateNewPlate = button(FrameNewPlate, "CmdCreateNewPlate", QStringLiteral("Create"));
    cmdSetNewName = button(FrameNewPlate, "cmdSetNewName", QStringLiteral("Plate Name"));
    CmdCalibrateNewPlate = button(FrameNewPlate, "CmdCalibrateNewPlate", QStringLiteral("Calibrate"));
    CmdSaveNewPlate = button(FrameNewPlate, "CmdSaveNewPlate", QStringLiteral("Save"));
    cmdCancelAdd = button(FrameNewPlate, "cmdCancelAdd", QStringLiteral("Cancel"));
    cmdSetNewName->setEnabled(false);
    CmdCalibrateNewPlate->setEnabled(false);
    CmdSaveNewPlate->setEnabled(false);
    auto* np = new QGridLayout(FrameNewPlate);
    np->addLayout(numberAndName(FrameNewPlate, boxNewPlateNumber, BoxNameNewPlate), 0, 0, 1, 5);
    np->addWidget(CmdCreateNewPlate, 1, 0);
    np->addWidget(cmdSetNewName, 1, 1);
    np->addWidget(CmdCalibrateNewPlate, 1, 2);
    np->addWidget(CmdSaveNewPlate, 1, 3);
    np->addWidget(cmdCancelAdd, 1, 4);
    connect(CmdCreateNewPlate, &QPushButton::clicked, this, &frmCalibrate::CmdCreateNewPlate_Click);
    connect(cmdSetNewName, &QPushButton::clicked, this, &frmCalibrate::cmdSetNewName_Click);
    connect(CmdCalibrateNewPlate, &QPushButton::clicked, this, &frmCalibrate::CmdCalibrateNewPlate_Click);
    connect(CmdSaveNewPlate, &QPushButton::clicked, this, &frmCalibrate::CmdSaveNewPlate_Click);
    connect(cmdCancelAdd, &QPushButton::clicked, this, &frmCalibrate::cmdCancelAdd_Click);

    // Current plate.
    FrameCurrentPlate = named(new QGroupBox(QStringLiteral("Current Plate"), this), QStringLiteral("FrameCurrentPlate"));
    boxCurrentPlateNr = box(FrameCurrentPlate, "boxCurrentPlateNr", true);
    CurrentPlateName = box(FrameCurrentPlate, "CurrentPlateName", true);
    auto* cp = new QGridLayout(FrameCurrentPlate);
    QHBoxLayout* plateRow = numberAndName(FrameCurrentPlate, boxCurrentPlateNr, CurrentPlateName);
    cp->addLayout(plateRow, 0, 0, 1, 5);
    const std::pair<const char*, const char*> cur[] = {{"CmdRenamePlate", "Rename"}, {"CmdUpdatePlate", "Update"},
                                                      {"cmdLoadPlate", "Reload"},    {"cmdSavePlate", "Save"},
                                                      {"CmdCancel2", "Cancel"},      {"cmdSetPlateToGauge", "-> Gauge"}};
    void (frmCalibrate::*curSlots[])() = {&frmCalibrate::CmdRenamePlate_Click, &frmCalibrate::CmdUpdatePlate_Click,
                                          &frmCalibrate::cmdLoadPlate_Click,   &frmCalibrate::cmdSavePlate_Click,
                                          &frmCalibrate::CmdCancel2_Click,     &frmCalibrate::cmdSetPlateToGauge_Click};
    for (size_t i = 0; i < std::size(cur); ++i) {
        QPushButton* b = button(FrameCurrentPlate, cur[i].first, QString::fromLatin1(cur[i].second));
        // "-> Gauge" sends the plate named beside it; the other five line up under those of
        // the new plate, and a row of six would not fit a 1024-pixel screen beside the grid.
        if (i + 1 == std::size(cur))
            plateRow->addWidget(b);
        else
            cp->addWidget(b, 1, int(i));
        connect(b, &QPushButton::clicked, this, curSlots[i]);
    }

    auto* plates = new QGroupBox(QStringLiteral("Available Plates"), this);
    ListPlates = named(new QListWidget(plates), QStringLiteral("ListPlates"));
    ListPlates->setMinimumHeight(ListPlates->fontMetrics().lineSpacing() * 3 + 6);
    ListPlates->setMaximumHeight(ListPlates->fontMetrics().lineSpacing() * 4 + 6);
    (new QVBoxLayout(plates))->addWidget(ListPlates);
    // A line chosen by keyboard loads as a click does; a click that chose a new line has
    // loaded it on the press.
    ListPlates->installEventFilter(this);
    ListPlates->viewport()->installEventFilter(this);
    connect(ListPlates, &QListWidget::currentRowChanged, this, [this](int row) {
        ListPlates_Click();
        loadedSincePress_ = row;
    });
    connect(ListPlates, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (ListPlates->row(item) != loadedSincePress_)
            ListPlates_Click();
    });

    // Value to transfer.
    auto* transfer = new QGroupBox(QStringLiteral("Value to Transfer"), this);
    BoxValueToTransfer = box(transfer, "BoxValueToTransfer");
    BoxValueToTransfer->setText(QStringLiteral("0"));
    auto* tl = new QGridLayout(transfer);
    tl->addWidget(BoxValueToTransfer, 0, 0, 1, 2);
    auto* plus = button(transfer, "CmdCalValuePlus", QStringLiteral("+"));
    auto* minus = button(transfer, "CmdCalValMin", QStringLiteral("-"));
    tl->addWidget(plus, 0, 2);
    tl->addWidget(minus, 0, 3);
    auto* scale = new QGroupBox(QStringLiteral("Add / Subtract Unit"), transfer);
    auto* sl = new QHBoxLayout(scale);
    for (size_t i = 0; i < OptionScale.size(); ++i) {
        OptionScale[i] = named(new QRadioButton(QString::fromLatin1(ScaleCaptions[i]), scale),
                               QStringLiteral("OptionScale(%1)").arg(i));
        sl->addWidget(OptionScale[i]);
    }
    OptionScale[2]->setChecked(true);
    tl->addWidget(scale, 1, 0, 1, 4);
    auto* copyMax = button(transfer, "CmdMaximum", QStringLiteral("Copy Maximum"));
    auto* copyMin = button(transfer, "CmdSetMinimum", QStringLiteral("Copy Minimum"));
    tl->addWidget(copyMax, 2, 0, 1, 2);
    tl->addWidget(copyMin, 2, 2, 1, 2);
    connect(plus, &QPushButton::clicked, this, &frmCalibrate::CmdCalValuePlus_Click);
    connect(minus, &QPushButton::clicked, this, &frmCalibrate::CmdCalValMin_Click);
    connect(copyMax, &QPushButton::clicked, this, &frmCalibrate::CmdMaximum_Click);
    connect(copyMin, &QPushButton::clicked, this, &frmCalibrate::CmdSetMinimum_Click);

    // Simulator function.
    FrameFunction = named(new QGroupBox(QStringLiteral("Simulator Function Nr: "), this), QStringLiteral("FrameFunction"));
    CaliCategoryName = box(FrameFunction, "CaliCategoryName", true);
    CaliFunctionName = box(FrameFunction, "CaliFunctionName", true);
    CalMinimumValue = box(FrameFunction, "CalMinimumValue");
    CalMaximumValue = box(FrameFunction, "CalMaximumValue");
    auto* updMinMax = button(FrameFunction, "cmdUpdateMinMax", QStringLiteral("Update Min/Max in Function"));
    auto* showFn = button(FrameFunction, "cmdShowFunction", QStringLiteral("Show  Function"));
    auto* fl = new QGridLayout(FrameFunction);
    // Captions beside the boxes: a row fewer than above them, for a 768-pixel screen.
    const std::pair<const char*, QLineEdit*> functionBoxes[] = {
        {"Category", CaliCategoryName}, {"Function", CaliFunctionName}, {"Minimum", CalMinimumValue}, {"Maximum", CalMaximumValue}};
    for (int i = 0; i < 4; ++i) {
        fl->addWidget(new QLabel(QString::fromLatin1(functionBoxes[i].first), FrameFunction), i / 2, (i % 2) * 2);
        fl->addWidget(functionBoxes[i].second, i / 2, (i % 2) * 2 + 1);
    }
    fl->addWidget(updMinMax, 2, 0, 1, 2);
    fl->addWidget(showFn, 2, 2, 1, 2);
    connect(updMinMax, &QPushButton::clicked, this, &frmCalibrate::cmdUpdateMinMax_Click);
    connect(showFn, &QPushButton::clicked, this, &frmCalibrate::cmdShowFunction_Click);

    // Active gauge.
    auto* active = new QGroupBox(QStringLiteral("Active Gauge"), this);
    boxGaugeID = box(active, "boxGaugeID", true);
    boxGaugeType = box(active, "boxGaugeType", true);
    BoxNeedleNr = box(active, "BoxNeedleNr", true);
    boxCurrentFunction = box(active, "boxCurrentFunction", true);
    boxCurrentCategory = box(active, "boxCurrentCategory", true);
    BoxSeqNr = box(active, "BoxSeqNr", true);
    auto* al = new QGridLayout(active);
    const std::pair<const char*, QLineEdit*> activeBoxes[] = {{"ID", boxGaugeID},           {"Type", boxGaugeType},
                                                              {"Needle", BoxNeedleNr},      {"Function", boxCurrentFunction},
                                                              {"Category", boxCurrentCategory}, {"Seq#", BoxSeqNr}};
    int col = 0;
    for (const auto& [caption, b] : activeBoxes)
        addCaptioned(al, 0, col++, QString::fromLatin1(caption), b);
    // Numbers are short; the type and function names get the room.
    for (QLineEdit* b : {boxGaugeID, BoxNeedleNr, BoxSeqNr})
        b->setMaximumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 14);
    al->setColumnStretch(1, 3);
    al->setColumnStretch(3, 3);
    al->setColumnStretch(4, 2);

    CalibrationAction = named(new QLabel(this), QStringLiteral("CalibrationAction"));
    auto* close = button(this, "CmdClose", QStringLiteral("Close"));
    connect(close, &QPushButton::clicked, this, &frmCalibrate::CmdClose_Click);

    auto* left = new QVBoxLayout;
    left->setSpacing(3);
    left->addWidget(Frame1);
    left->addWidget(new QLabel(QStringLiteral("Use Update or Create Plate to enable"), this));
    left->addWidget(FrameFunction);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->setSpacing(3);
    right->addWidget(CalibrationAction);
    right->addWidget(active);
    right->addWidget(FrameNewPlate);
    right->addWidget(FrameCurrentPlate);
    right->addWidget(plates);
    right->addWidget(needle);
    right->addWidget(transfer);
    right->addStretch(1);
    right->addWidget(close);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left);
    top->addLayout(right);

    // A key pressed at once picks no plate and edits no number.
    setFirstFocus(ListPlates);
    Frame1->setEnabled(false);
    setStatus(StatusCurrent, Navy);
    setNameBoxEditable(BoxNameNewPlate, false);
    setNameBoxEditable(CurrentPlateName, false);
}

void frmCalibrate::Form_Load()
{
    loadWindow();
}

void frmCalibrate::Form_Unload()
{
    // Back to the dialog that handed the needle over: its activation shows the stored plate.
    if (KForm* back = qobject_cast<KForm*>(CalReturnDialog.data())) {
        CalReturnDialog = nullptr;
        if (back->isFormLoaded())
            Forms::activate(back);
    }
}

int frmCalibrate::selectedPlate() const
{
    const int row = ListPlates->currentRow();
    if (row < 0 || row >= linePlates_.size())
        return -1;
    return linePlates_[row];
}

void frmCalibrate::loadWindow()
{
    boxGaugeType->setText(T.CurrentGaugeTypeName);
    boxGaugeID->setText(QString::number(T.CurrentGaugeID));
    for (int k = 1; k <= 11; ++k)
        if (T.FunctionClassName[k] == CalCategoryName)
            PlateCategory = int16_t(k);
    boxCurrentCategory->setText(CalCategoryName);
    boxCurrentFunction->setText(CalFunctionName);
    // The names show whole, however long.
    for (QLineEdit* b : {boxGaugeType, boxCurrentCategory, boxCurrentFunction})
        ui::fitText(b, b->text());
    BoxNeedleNr->setText(QString::number(CalNeedle));
    FrameFunction->setTitle(QStringLiteral("Simulator Function Nr: ") + QString::number(CalFunction));
    CaliCategoryName->setText(CalCategoryName);
    if (CalFunction >= 0 && CalFunction <= FunctionLast) {
        const FunctionEntry& f = T.FunctionTable[size_t(CalFunction)];
        CaliFunctionName->setText(f.FunctionShortName);
        CalMinimumValue->setText(singleText(f.FunctionMinimum));
        CalMaximumValue->setText(singleText(f.FunctionMaximum));
    } else {
        CaliFunctionName->clear();
        CalMinimumValue->clear();
        CalMaximumValue->clear();
    }
    FunctionNr = CalFunction;
    BoxSeqNr->setText(QString::number(CalSeqNr));

    if (T.PlateCount == 0)
        return;
    // The lines are listed, and the handed plate loaded, as the load does, once.
    const QSignalBlocker listing(ListPlates);
    ListPlates->clear();
    linePlates_.clear();
    for (int p = 0; p < T.PlateCount; ++p) {
        const PlateEntry& plate = T.PlateTable[size_t(p)];
        const auto cat = toInt16(plate.PlateValue[0]);
        if (!cat || *cat < 0 || *cat > FunctionClassLast || T.FunctionClassName[size_t(*cat)] != CalCategoryName)
            continue;
        ListPlates->addItem(Format(p, QStringLiteral("000")) + QStringLiteral(".   ") + plate.PlateName);
        linePlates_.append(p);
        if (p == CalPlate) {
            ListPlates->setCurrentRow(int(linePlates_.size() - 1));
            ListPlates_Click();
        }
    }
    // Without the handed plate no line is chosen, also once the list takes the focus (where
    // it would make its first line current unseen).
    if (ListPlates->currentRow() < 0)
        ListPlates->setCurrentIndex(QModelIndex());
    cmdLoadPlate_Click();
}

bool frmCalibrate::eventFilter(QObject* o, QEvent* e)
{
    if (o == ListPlates->viewport() && e->type() == QEvent::MouseButtonPress)
        loadedSincePress_ = -1;
    if (o == ListPlates && e->type() == QEvent::KeyPress) {
        // Return and Space load the current line, as a click on it does.
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            ListPlates_Click();
            return true;
        }
    }
    return KForm::eventFilter(o, e);
}

void frmCalibrate::ListPlates_Click()
{
    cmdLoadPlate_Click();
    const int p = selectedPlate();
    if (p < 0)
        return;
    CurrentPlateName->setText(T.PlateTable[size_t(p)].PlateName);
    boxCurrentPlateNr->setText(QString::number(p));
}

void frmCalibrate::pullGrid()
{
    for (int k = 0; k < PlateRows; ++k) {
        Grid.value[k] = Curve1[k]->text();
        Grid.step[k] = boxLinearStep[k]->text();
    }
}

void frmCalibrate::pushGrid()
{
    for (int k = 0; k < PlateRows; ++k) {
        Curve1[k]->setText(Grid.value[k]);
        boxLinearStep[k]->setText(Grid.step[k]);
        setRowEnabled(k, Grid.enabled[k]);
    }
}

void frmCalibrate::setRowEnabled(int k, bool on)
{
    Curve1[k]->setEnabled(on);
    const QColor base = on ? palette().color(QPalette::Active, QPalette::Base) : Grey;
    setBase(Curve1[k], base);
    setBase(boxLinearStep[k], base);
    boxValue[k]->setVisible(on);
    SetStep[k]->setVisible(on);
}

void frmCalibrate::highlight(std::array<QLineEdit*, PlateRows>& column, int k)
{
    const QColor text = palette().color(QPalette::Active, QPalette::Text);
    for (int i = 0; i < PlateRows; ++i)
        setTextColour(column[i], i == k ? Red : text);
}

void frmCalibrate::setStatus(const QString& text, const QColor& colour)
{
    CalibrationAction->setText(text);
    setTextColour(CalibrationAction, colour);
}

void frmCalibrate::setNameBoxEditable(QLineEdit* b, bool editable)
{
    b->setReadOnly(!editable);
    setBase(b, editable ? LightYellow : White);
}

void frmCalibrate::cmdLoadPlate_Click()
{
    const int p = selectedPlate();
    if (p < 0)
        return;
    Grid.loadPlate(T.PlateTable[size_t(p)]);
    shownPlate_ = p;
    pushGrid();
    cmdSetValue_Click();
    UpDown1->setRange(0, Grid.LastPoint);
    UpDown1->setValue(Grid.LastPoint);
}

void frmCalibrate::applyToGrid(QString (PlateGrid::*operation)())
{
    pullGrid();
    const QString message = (Grid.*operation)();
    pushGrid();
    if (!message.isEmpty())
        MsgBox(message);
}

void frmCalibrate::cmdSetValue_Click() { applyToGrid(&PlateGrid::range); }

void frmCalibrate::cmdLinearVal_Click() { applyToGrid(&PlateGrid::divideValues); }

void frmCalibrate::cmdLinearSteps_Click() { applyToGrid(&PlateGrid::divideSteps); }

void frmCalibrate::cmdResetVal_Click()
{
    pullGrid();
    Grid.clearValues();
    pushGrid();
    highlight(Curve1, 0);
    Curve1[0]->setFocus();
}

void frmCalibrate::cmdClearStep_Click()
{
    pullGrid();
    Grid.clearSteps();
    pushGrid();
}

void frmCalibrate::cmdSetCheck_Click()
{
    pullGrid();
    const PlateGrid::Check c = Grid.check();
    pushGrid();
    MsgBox(c.message);
}

void frmCalibrate::cmdSavePlate_Click()
{
    pullGrid();
    const PlateGrid::Check c = Grid.check();
    pushGrid();
    MsgBox(c.message);
    // A plate that fails the check would mislead the needle: it is not stored.
    if (!c.ok)
        return;
    const int p = selectedPlate();
    if (p < 0 || p != shownPlate_)
        return;
    QString problem;
    const auto plate = Grid.toPlate(T.PlateTable[size_t(p)], false, &problem);
    if (!plate) {
        MsgBox(problem);
        return;
    }
    Frame1->setEnabled(false);
    setStatus(StatusCurrent, Navy);
    if (!MsgBoxYesNo(UpdatePlateQuestion, DefaultAnswer::No))
        return;
    setNameBoxEditable(CurrentPlateName, false);
    PlateEntry& target = T.PlateTable[size_t(p)];
    target = *plate;
    target.PlateName = CurrentPlateName->text();
    loadWindow();
}

void frmCalibrate::CmdCancel2_Click()
{
    setNameBoxEditable(CurrentPlateName, false);
    Frame1->setEnabled(false);
    setStatus(StatusCurrent, Navy);
    loadWindow();
}

void frmCalibrate::CmdRenamePlate_Click()
{
    setNameBoxEditable(CurrentPlateName, true);
}

void frmCalibrate::CmdUpdatePlate_Click()
{
    Frame1->setEnabled(true);
    setStatus(StatusUpdating, Red);
}

void frmCalibrate::CmdCreateNewPlate_Click()
{
    setNameBoxEditable(BoxNameNewPlate, true);
    boxNewPlateNumber->setText(QString::number(T.PlateCount));
    cmdSetNewName->setEnabled(true);
    cmdCancelAdd->setEnabled(true);
    FrameCurrentPlate->setEnabled(false);
}

void frmCalibrate::cmdSetNewName_Click()
{
    if (BoxNameNewPlate->text().isEmpty()) {
        MsgBox(PlateNameMissing);
        return;
    }
    CmdCreateNewPlate->setEnabled(false);
    CmdCalibrateNewPlate->setEnabled(true);
    cmdSetNewName->setEnabled(false);
    setNameBoxEditable(BoxNameNewPlate, false);
}

void frmCalibrate::CmdCalibrateNewPlate_Click()
{
    Frame1->setEnabled(true);
    setStatus(StatusCreating, Red);
    setNameBoxEditable(BoxNameNewPlate, false);
    cmdSetNewName->setEnabled(false);
    CmdSaveNewPlate->setEnabled(true);
    CmdSetMinimum_Click();
}

void frmCalibrate::CmdSaveNewPlate_Click()
{
    const QString name = BoxNameNewPlate->text();
    if (name.isEmpty()) {
        MsgBox(PlatenameMissing);
        return;
    }
    pullGrid();
    const PlateGrid::Check c = Grid.check();
    pushGrid();
    if (!c.ok) {
        MsgBox(c.message);
        return;
    }
    if (T.PlateCount >= MaxPlateCount) {
        MsgBox(NoRoomForPlate);
        return;
    }
    PlateEntry base;
    base.PlateValue[0] = PlateCategory;
    QString problem;
    const auto plate = Grid.toPlate(base, true, &problem);
    if (!plate) {
        MsgBox(problem);
        return;
    }
    const int c0 = T.PlateCount;
    T.PlateTable.resize(size_t(c0) + 2);
    T.PlateTable[size_t(c0)] = *plate;
    T.PlateTable[size_t(c0)].PlateName = name;
    T.PlateCount = int16_t(c0 + 1);
    CalPlate = int16_t(c0);
    CurrentPlateName->setText(name);

    BoxNameNewPlate->clear();
    setNameBoxEditable(BoxNameNewPlate, false);
    boxNewPlateNumber->setText(QStringLiteral("---"));
    setStatus(StatusCurrent, Navy);
    CmdCreateNewPlate->setEnabled(true);
    cmdSetNewName->setEnabled(false);
    CmdCalibrateNewPlate->setEnabled(false);
    CmdSaveNewPlate->setEnabled(false);
    FrameCurrentPlate->setEnabled(true);
    loadWindow();
}

void frmCalibrate::cmdCancelAdd_Click()
{
    BoxNameNewPlate->clear();
    setNameBoxEditable(BoxNameNewPlate, false);
    boxNewPlateNumber->setText(QStringLiteral("---"));
    Frame1->setEnabled(false);
    setStatus(StatusCurrent, Navy);
    CmdCreateNewPlate->setEnabled(true);
    cmdSetNewName->setEnabled(false);
    CmdCalibrateNewPlate->setEnabled(false);
    CmdSaveNewPlate->setEnabled(false);
    FrameCurrentPlate->setEnabled(true);
    loadWindow();
}

void frmCalibrate::boxValue_Click(int Index)
{
    if (Index < 0 || Index >= PlateRows)
        return;
    Curve1[Index]->setText(BoxValueToTransfer->text());
    highlight(Curve1, Index);
}

void frmCalibrate::addToTransfer(double sign)
{
    const auto v = strictNumber(BoxValueToTransfer->text());
    if (!v) {
        MsgBox(TransferNotNumber);
        return;
    }
    double unit = 1;
    for (size_t i = 0; i < OptionScale.size(); ++i)
        if (OptionScale[i]->isChecked())
            unit = ScaleUnits[i];
    BoxValueToTransfer->setText(plainNumber(*v + sign * unit));
}

void frmCalibrate::CmdCalValuePlus_Click() { addToTransfer(1); }
void frmCalibrate::CmdCalValMin_Click() { addToTransfer(-1); }
void frmCalibrate::CmdSetMinimum_Click() { BoxValueToTransfer->setText(CalMinimumValue->text()); }
void frmCalibrate::CmdMaximum_Click() { BoxValueToTransfer->setText(CalMaximumValue->text()); }

void frmCalibrate::cmdUpdateMinMax_Click()
{
    if (!MsgBoxYesNo(ModifyFunctionQuestion, DefaultAnswer::No))
        return;
    const auto lo = strictNumber(CalMinimumValue->text());
    const auto hi = strictNumber(CalMaximumValue->text());
    if (!lo || !hi || FunctionNr < 0 || FunctionNr > FunctionLast) {
        MsgBox(PlateText::MinMaxMissing);
        return;
    }
    FunctionEntry& f = T.FunctionTable[size_t(FunctionNr)];
    f.FunctionMinimum = float(*lo);
    f.FunctionMaximum = float(*hi);
}

void frmCalibrate::CmdClose_Click()
{
    Forms::unload<frmCalibrate>();
}

void frmCalibrate::SliderMoveNeedle_Scroll(int position)
{
    boxSliderNeedle->setText(QString::number(position));
}

void frmCalibrate::SliderMoveNeedle_Change()
{
    const int position = SliderMoveNeedle->value();
    boxSliderNeedle->setText(QString::number(position));
    const int id = T.CurrentGaugeID;
    const int type = id >= 0 && id <= GaugeLast ? T.GaugeRecord[size_t(id)].GaugeType : 0;
    const auto needle = toInt16(lenientNumber(BoxNeedleNr->text()));
    if (!needle)
        return;
    const auto move = needleMoveFor(id, type, *needle, position);
    if (!move)
        return;
    if (move->kind == NeedleMove::EngineCluster)
        Forms::get<frmStatusEC>()->MoveSingleNeedle(move->needle, move->value);
    else
        ComposeGaugeCmd(move->busID, move->command, move->value);
}

void frmCalibrate::cmdSliderMin_Click()
{
    SliderMoveNeedle->setValue(SliderMoveNeedle->value() - 1);
}

void frmCalibrate::cmdSliderPlus_Click()
{
    SliderMoveNeedle->setValue(SliderMoveNeedle->value() + 1);
}

void frmCalibrate::SetStep_Click(int Index)
{
    if (Index < 0 || Index >= PlateRows)
        return;
    boxLinearStep[Index]->setText(QString::number(SliderMoveNeedle->value()));
    highlight(boxLinearStep, Index);
}

void frmCalibrate::UpDown1_Change()
{
    UpDown1->setRange(0, std::clamp<int>(Grid.LastPoint, 0, PlateRows - 1));
    const int r = UpDown1->value();
    const auto stepValue = strictInt16(boxLinearStep[r]->text());
    if (!stepValue)
        return;
    SliderMoveNeedle->setValue(*stepValue);
    const QColor text = palette().color(QPalette::Active, QPalette::Text);
    for (int k = 0; k < PlateRows; ++k) {
        const QColor c = k == r ? Red : text;
        setTextColour(Curve1[k], c);
        setTextColour(boxLinearStep[k], c);
        setTextColour(LabelCalibrationPoint[k], c);
    }
}

void frmCalibrate::cmdSetPlateToGauge_Click()
{
    const auto id = toInt16(lenientNumber(boxGaugeID->text()));
    const bool validId = id && *id >= 0 && *id <= GaugeLast;
    // The engine-cluster gauge packs two plates into each plate word: only its own
    // dialog stores them.
    if (T.CurrentGaugeID == 0
        || (validId && T.GaugeRecord[size_t(*id)].GaugeType == uint8_t(UnitType::EngineClusterGauge))) {
        MsgBox(EngineClusterPlate);
        return;
    }
    const int p = selectedPlate();
    if (p < 0 || !validId)
        return;
    GaugeEntry& g = T.GaugeRecord[size_t(*id)];
    const QString needle = BoxNeedleNr->text();
    if (needle == QLatin1String("1"))
        g.GaugePlate1 = int16_t(p);
    else if (needle == QLatin1String("2"))
        g.GaugePlate2 = int16_t(p);
}

void frmCalibrate::cmdShowFunction_Click()
{
    if (FunctionNr <= 0)
        return;
    Forms::show<frmTestFunction>()->StartScan(FunctionNr, 0);
}
