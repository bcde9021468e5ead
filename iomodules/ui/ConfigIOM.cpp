#include "iomodules/ui/ConfigIOM.h"

#include "config/Tables.h"
#include "configui/ui/FrmMainConfigure.h"
#include "gaugebus/Serial.h"
#include "iomodules/ui/ConfigAnalogue.h"
#include "iomodules/ui/ConfigOutput.h"
#include "iomodules/ui/ConfigSwitch.h"
#include "iomodules/IomDialogWords.h"
#include "iomodules/IomLink.h"
#include "iomodules/IomTable.h"
#include "iomodules/ui/frmStatusIOM.h"
#include "iomodules/ui/frmstatusIOM2.h"
#include "platform/ui/Controls.h"
#include "platform/MsgBox.h"
#include "platform/ui/TypedCombo.h"
#include "simlink/Keystrokes.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QColor FreeBack(0, 64, 64);
const QColor FreeText(255, 255, 192);
const QColor PointBack(128, 255, 128);
const QColor ActiveBack(255, 0, 0);
const QColor ActiveFreeBack(192, 192, 192);
const QColor InactiveBack(0, 255, 0);
const QColor InactiveFreeBack(64, 64, 64);
const QColor DarkRed(192, 0, 0);
const QColor LedOffBack(0, 128, 0);
const QColor LedOnBack(255, 0, 0);

using ui::named;

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    return named(new QPushButton(caption, parent), QLatin1String(name));
}

QLineEdit* valueBox(QWidget* parent, const char* name, int index)
{
    auto* b = named(new QLineEdit(parent), QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index));
    b->setReadOnly(true);
    b->setFixedWidth(44);
    b->setAlignment(Qt::AlignRight);
    return b;
}

void setButtonBack(QPushButton* b, const std::optional<QColor>& back)
{
    QPalette p = QApplication::palette(b);
    if (back)
        p.setColor(QPalette::Button, *back);
    b->setPalette(p);
}

// Loads and shows a point editor, then fills its label; the caller runs its initializer.
template <class E>
E* openEditor(const QString& label)
{
    E* e = Forms::get<E>();
    Forms::showForm(e);
    e->SwitchLabel->setText(label);
    return e;
}

} // namespace

const QString ConfigIOM::NotUsedText = QStringLiteral("Not used");
const QString ConfigIOM::NotConnectedMessage =
    QStringLiteral("Gauge is not connected; Search/Check connections\r\nNew GaugeID cannot be written to Gauge");
const QString ConfigIOM::UninstallQuestion =
    QStringLiteral("This will delete this gauge from the current configuration!\r\nContinue anyway?");

IomCell::IomCell(QWidget* parent) : QLabel(parent)
{
    setAutoFillBackground(true);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::Box);
    // As wide as its column: a long name in one cell widens the whole column.
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

// 84 by 20 pixels, wider where a function's name needs it: a name keeps clear of the lines.
QSize IomCell::sizeHint() const
{
    const int pad = 3;
    const int need = fontMetrics().horizontalAdvance(text()) + 2 * (frameWidth() + pad);
    return {qMax(84, need), 20};
}

QSize IomCell::minimumSizeHint() const { return sizeHint(); }

void IomCell::paint(const QColor& back, const QColor& text)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::WindowText, text);
    setPalette(p);
}

void IomCell::paintBack(const QColor& back)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, back);
    setPalette(p);
}

QColor IomCell::back() const { return palette().color(QPalette::Window); }

void IomCell::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit clicked();
    QLabel::mousePressEvent(e);
}

void IomCell::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && !e->isAutoRepeat()) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(e);
}

void IomCell::paintEvent(QPaintEvent* e)
{
    QLabel::paintEvent(e);
    if (!hasFocus())
        return;
    // The cell the keys act on, drawn in the cell's own text colour so it shows on every
    // background.
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    p.drawRect(rect().adjusted(2, 2, -3, -3));
}

namespace {

// The cells of one grid are one Tab stop: the arrow keys move the focus among them and the
// stop stays with the cell last focused, so Tab comes back to it.
class CellGrid : public QObject {
public:
    template <size_t N>
    CellGrid(const std::array<IomCell*, N>& cells, int columns)
        : QObject(cells[0]->parentWidget()), cells_(cells.begin(), cells.end()), columns_(columns)
    {
        for (IomCell* c : cells_) {
            c->setFocusPolicy(c == cells_.front() ? Qt::StrongFocus : Qt::ClickFocus);
            c->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn)
            makeStop(static_cast<IomCell*>(o));
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* cell = static_cast<IomCell*>(o);
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier)
            return false;
        const int i = int(cells_.indexOf(cell));
        int to = -1;
        switch (key->key()) {
        case Qt::Key_Left: to = i % columns_ > 0 ? i - 1 : -1; break;
        case Qt::Key_Right: to = i % columns_ < columns_ - 1 ? i + 1 : -1; break;
        case Qt::Key_Up: to = i - columns_; break;
        case Qt::Key_Down: to = i + columns_; break;
        default: return false;
        }
        if (to >= 0 && to < cells_.size()) {
            makeStop(cells_[to]);
            cells_[to]->setFocus(Qt::OtherFocusReason);
        }
        return true;
    }

private:
    // The cell takes the grid's place in the Tab order.
    void makeStop(IomCell* cell)
    {
        for (IomCell* c : cells_) {
            if (c == cell || !(c->focusPolicy() & Qt::TabFocus))
                continue;
            QWidget::setTabOrder(c, cell);
            c->setFocusPolicy(Qt::ClickFocus);
            cell->setFocusPolicy(Qt::StrongFocus);
        }
    }

    QList<IomCell*> cells_;
    int columns_;
};

}  // namespace

ConfigIOM::ConfigIOM()
{
    setObjectName(QStringLiteral("ConfigIOM"));
    setWindowTitle(QStringLiteral("Configure IO Module"));
    new QVBoxLayout(this);
}

KForm* ConfigIOM::openForCurrentModule()
{
    if (auto* d = Forms::existing<ConfigIOM>(); d && d->isFormLoaded() && d->moduleId() != T.CurrentGaugeID)
        d->CmdClose_Click();
    return Forms::show<ConfigIOM>();
}

void ConfigIOM::build(QWidget* c)
{
    const QString pointHint = QStringLiteral("Click on Input  (A1-F8)  to configure ");
    // Digital Inputs
    auto* inputs = new QGroupBox(QStringLiteral("Digital Inputs"), c);
    auto* ig = new QGridLayout(inputs);
    ig->setSpacing(2);
    for (int k = 0; k < 8; ++k)
        ig->addWidget(new QLabel(QString::number(k + 1), inputs), 0, k + 1, Qt::AlignCenter);
    for (int i = 0; i < 48; ++i) {
        if (i % 8 == 0)
            ig->addWidget(new QLabel(QString(QChar(u'A' + i / 8)), inputs), 1 + i / 8, 0);
        auto* cell = named(new IomCell(inputs), QStringLiteral("IOMSwitch(%1)").arg(i));
        cell->setToolTip(QStringLiteral("Shows actual state of input; Green=Not active, Red=Active"));
        connect(cell, &IomCell::clicked, this, [this, i] { IOMSwitch_Click(i); });
        IOMSwitch[size_t(i)] = cell;
        ig->addWidget(cell, 1 + i / 8, 1 + i % 8);
    }
    ig->addWidget(new QLabel(pointHint, inputs), 7, 0, 1, 9);

    // Digital Outputs
    auto* outputs = new QGroupBox(QStringLiteral("Digital Outputs"), c);
    auto* og = new QGridLayout(outputs);
    og->setSpacing(2);
    for (int k = 0; k < 8; ++k)
        og->addWidget(new QLabel(QString::number(k + 1), outputs), 0, k + 2, Qt::AlignCenter);
    og->addWidget(new QLabel(QStringLiteral("Connector 1"), outputs), 1, 0, 2, 1);
    og->addWidget(new QLabel(QStringLiteral("Connector 2"), outputs), 3, 0, 2, 1);
    for (int i = 0; i < 32; ++i) {
        if (i % 8 == 0)
            og->addWidget(new QLabel(QString(QChar(u'A' + i / 8)), outputs), 1 + i / 8, 1);
        auto* cell = named(new IomCell(outputs), QStringLiteral("BoxDout(%1)").arg(i));
        cell->setToolTip(QStringLiteral("Shows the actual value of the output; Green=Off, Red=On"));
        connect(cell, &IomCell::clicked, this, [this, i] { BoxDout_Click(i); });
        BoxDout[size_t(i)] = cell;
        og->addWidget(cell, 1 + i / 8, 2 + i % 8);
    }
    CmdTestLeds = button(outputs, "CmdTestLeds", QStringLiteral("Test"));
    CmdPauseLedTest = button(outputs, "CmdPauseLedTest", QStringLiteral("Pause"));
    auto* outRow = new QHBoxLayout;
    outRow->addWidget(new QLabel(QStringLiteral("Click on Output to configure"), outputs));
    outRow->addStretch();
    outRow->addWidget(CmdTestLeds);
    outRow->addWidget(CmdPauseLedTest);
    og->addLayout(outRow, 5, 0, 1, 10);

    // Analogue Inputs
    auto* analogue = new QGroupBox(QStringLiteral("Analogue Inputs"), c);
    auto* ag = new QGridLayout(analogue);
    ag->setSpacing(2);
    ag->addWidget(new QLabel(QStringLiteral("Assigned to:"), analogue), 0, 1);
    const char* heads[] = {" Value", "Min", "Cross", "Max"};
    for (int h = 0; h < 4; ++h)
        ag->addWidget(new QLabel(QLatin1String(heads[h]), analogue), 0, 2 + h);
    for (int ch = 0; ch < 8; ++ch) {
        const size_t s = size_t(ch);
        ag->addWidget(new QLabel(QString::number(ch + 1), analogue), 1 + ch, 0);
        AInput[s] = named(new IomCell(analogue), QStringLiteral("AInput(%1)").arg(ch));
        AInput[s]->setMinimumWidth(110);
        connect(AInput[s], &IomCell::clicked, this, [this, ch] { AInput_Click(ch); });
        boxADC[s] = valueBox(analogue, "boxADC", ch);
        BoxMin[s] = valueBox(analogue, "BoxMin", ch);
        BoxCentre[s] = valueBox(analogue, "BoxCentre", ch);
        BoxMax[s] = valueBox(analogue, "BoxMax", ch);
        ag->addWidget(AInput[s], 1 + ch, 1);
        ag->addWidget(boxADC[s], 1 + ch, 2);
        ag->addWidget(BoxMin[s], 1 + ch, 3);
        ag->addWidget(BoxCentre[s], 1 + ch, 4);
        ag->addWidget(BoxMax[s], 1 + ch, 5);
    }
    ag->addWidget(new QLabel(QStringLiteral("Click on Input to configure"), analogue), 9, 0, 1, 6);
    new CellGrid(IOMSwitch, 8);
    new CellGrid(BoxDout, 8);
    new CellGrid(AInput, 1);

    // Addressing of a bus module
    FrameAddressing = named(new QGroupBox(QStringLiteral("Addressing"), c), QStringLiteral("FrameAddressing"));
    auto* fa = new QGridLayout(FrameAddressing);
    GaugeID = named(new QLineEdit(FrameAddressing), QStringLiteral("GaugeID"));
    GaugeID->setReadOnly(true);
    NewGaugeID = named(typedComboBox(FrameAddressing), QStringLiteral("NewGaugeID"));
    CmdSetNewGaugeID = button(FrameAddressing, "CmdSetNewGaugeID", QStringLiteral("Set"));
    CmdUninstall = button(FrameAddressing, "CmdUninstall", QStringLiteral("Uninstall"));
    fa->addWidget(new QLabel(QStringLiteral("Current ID:"), FrameAddressing), 0, 0);
    fa->addWidget(GaugeID, 0, 1);
    fa->addWidget(new QLabel(QStringLiteral("New ID:"), FrameAddressing), 1, 0);
    fa->addWidget(NewGaugeID, 1, 1);
    fa->addWidget(CmdSetNewGaugeID, 1, 2);
    fa->addWidget(CmdUninstall, 2, 0, 1, 3);

    // Addressing of a stand-alone module
    FrameStandAloneAddress =
        named(new QGroupBox(QStringLiteral("Addressing"), c), QStringLiteral("FrameStandAloneAddress"));
    auto* fs = new QGridLayout(FrameStandAloneAddress);
    ComPortNr = named(new QLineEdit(FrameStandAloneAddress), QStringLiteral("ComPortNr"));
    ComPortNr->setReadOnly(true);
    BoxModel = named(new QLineEdit(QStringLiteral("---"), FrameStandAloneAddress), QStringLiteral("BoxModel"));
    BoxModel->setReadOnly(true);
    fs->addWidget(new QLabel(QStringLiteral("Stand Alone IO Module"), FrameStandAloneAddress), 0, 0, 1, 2);
    fs->addWidget(new QLabel(QStringLiteral("Com Port #: "), FrameStandAloneAddress), 1, 0);
    fs->addWidget(ComPortNr, 1, 1);
    fs->addWidget(new QLabel(QStringLiteral("Model: "), FrameStandAloneAddress), 2, 0);
    fs->addWidget(BoxModel, 2, 1);

    // Test and Info
    auto* info = new QGroupBox(QStringLiteral("Test and Info"), c);
    auto* ti = new QGridLayout(info);
    cmdTest = button(info, "cmdTest", QStringLiteral("Test"));
    cmdStop = button(info, "cmdStop", QStringLiteral("Stop"));
    cmdShowPCB = button(info, "cmdShowPCB", QStringLiteral("Show PCB"));
    CmdClose = button(info, "CmdClose", QStringLiteral("Close"));
    ti->addWidget(cmdTest, 0, 0);
    ti->addWidget(cmdStop, 0, 1);
    ti->addWidget(cmdShowPCB, 1, 0);
    ti->addWidget(CmdClose, 1, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(inputs);
    left->addWidget(outputs);
    auto* right = new QVBoxLayout;
    right->addWidget(analogue);
    auto* lower = new QHBoxLayout;
    lower->addWidget(FrameAddressing);
    lower->addWidget(FrameStandAloneAddress);
    lower->addWidget(info);
    right->addLayout(lower);
    right->addStretch();
    auto* all = new QHBoxLayout(c);
    all->addLayout(left);
    all->addLayout(right);

    TimerGetInputs = named(new QTimer(c), QStringLiteral("TimerGetInputs"));
    TimerGetInputs->setInterval(20);
    TimerTestLeds = named(new QTimer(c), QStringLiteral("TimerTestLeds"));
    TimerTestLeds->setInterval(100);

    connect(CmdSetNewGaugeID, &QPushButton::clicked, this, &ConfigIOM::CmdSetNewGaugeID_Click);
    connect(CmdUninstall, &QPushButton::clicked, this, &ConfigIOM::CmdUninstall_Click);
    connect(CmdClose, &QPushButton::clicked, this, &ConfigIOM::CmdClose_Click);
    connect(cmdShowPCB, &QPushButton::clicked, this, &ConfigIOM::cmdShowPCB_Click);
    connect(cmdTest, &QPushButton::clicked, this, &ConfigIOM::cmdTest_Click);
    connect(cmdStop, &QPushButton::clicked, this, &ConfigIOM::cmdStop_Click);
    connect(CmdTestLeds, &QPushButton::clicked, this, &ConfigIOM::CmdTestLeds_Click);
    connect(CmdPauseLedTest, &QPushButton::clicked, this, &ConfigIOM::CmdPauseLedTest_Click);
    connect(TimerGetInputs, &QTimer::timeout, this, &ConfigIOM::TimerGetInputs_Timer);
    connect(TimerTestLeds, &QTimer::timeout, this, &ConfigIOM::TimerTestLeds_Timer);
}

void ConfigIOM::Form_Load()
{
    build(replaceContent(this, content_));

    GaugeID->setText(QString::number(T.CurrentGaugeID));
    const bool bus = T.CurrentGaugeID <= 999;
    FrameAddressing->setVisible(bus);
    FrameStandAloneAddress->setVisible(!bus);
    // A key pressed at once starts nothing. A bus module is opened from the unit list by a
    // key press, and that key may still be held and repeating: it opens on its new ID, where
    // Return does nothing, not on A1, where Return opens the switch editor. Tab goes on round
    // the window as it reads, the grids before the buttons. A stand-alone module is opened by
    // a button, which acts when its key is let go: it opens on its inputs.
    setFirstFocus(bus ? static_cast<QWidget*>(NewGaugeID) : IOMSwitch[0]);
    if (T.CurrentGaugeID == 1000) {
        ComPortNr->setText(QString::number(T.ComPortIOM1));
        Forms::get<frmStatusIOM>()->OpenCommPort();
    } else if (T.CurrentGaugeID == 2000) {
        ComPortNr->setText(QString::number(T.ComPortIOM2));
        Forms::get<frmstatusIOM2>()->OpenCommPort();
    }
    ShowAssignments();
    DebounceTime = 3;
    Forms::get<frmStatusIOM>();
    Forms::get<frmstatusIOM2>();
}

void ConfigIOM::Form_Activate()
{
    ShowAssignments();
    NewGaugeID->clear();
    for (int id = 1; id <= GaugeStoredLast; ++id)
        if (T.GaugeRecord[size_t(id)].GaugeType == 0)
            NewGaugeID->addItem(QString::number(id));
    NewGaugeID->setCurrentIndex(-1);
    NewGaugeID->setEditText(QString());
}

void ConfigIOM::Form_Unload()
{
    // The window goes, and both tests with it (a running LED walk ends without command 8).
    TimerGetInputs->stop();
    TimerTestLeds->stop();
    // The editors hold row numbers that the compaction has made void.
    Forms::unload<ConfigSwitch>();
    Forms::unload<ConfigOutput>();
    Forms::unload<ConfigAnalogue>();
    returnToConfigWindow();
}

int ConfigIOM::moduleId() const { return GaugeID ? GaugeID->text().trimmed().toInt() : 0; }

void ConfigIOM::ShowAssignments()
{
    for (int ch = 0; ch < 8; ++ch) {
        AInput[size_t(ch)]->setText(NotUsedText);
        AInput[size_t(ch)]->paint(FreeBack, FreeText);
        BoxMin[size_t(ch)]->setText(QStringLiteral("0"));
        BoxCentre[size_t(ch)]->setText(QStringLiteral("512"));
        BoxMax[size_t(ch)]->setText(QStringLiteral("1023"));
    }
    for (IomCell* cell : IOMSwitch) {
        cell->setText(NotUsedText);
        cell->paint(FreeBack, FreeText);
    }
    for (IomCell* cell : BoxDout) {
        cell->setText(NotUsedText);
        cell->paint(FreeBack, FreeText);
    }
    SwitchRow.fill(0);
    OutputRow.fill(0);
    AnalogueRow.fill(0);
    if (T.IomCount < 1)
        return;

    const QColor text = QApplication::palette().color(QPalette::WindowText);
    const auto shortName = [](int f) {
        return f >= 0 && f <= FunctionStoredLast ? T.FunctionTable[size_t(f)].FunctionShortName : QString();
    };
    // Rows in rising order: a later row for the same cell wins.
    for (int r : iomRowsOf(moduleId())) {
        const IomRow& row = T.IomTable[size_t(r)];
        const size_t i = size_t(row.IomIndex);
        switch (row.IomKind) {
        case IomSwitch:
            if (row.IomSeqNr == IomKeystrokeSeqNr) {
                ConvertKeytoName(uint16_t(row.IomKeyOn) & 0xFF);
                IOMSwitch[i]->setText(QLatin1Char('<') + KeyNameScratch + QLatin1Char('>'));
            } else {
                IOMSwitch[i]->setText(shortName(row.IomFunction));
            }
            IOMSwitch[i]->paint(PointBack, text);
            SwitchRow[i] = int16_t(r);
            break;
        case IomAnalogue:
            AInput[i]->setText(shortName(row.IomFunction));
            AInput[i]->paint(PointBack, text);
            BoxMin[i]->setText(QString::number(row.IomOnValue));
            BoxCentre[i]->setText(QString::number(row.IomOffValue));
            BoxMax[i]->setText(QString::number(row.IomSwitchType));
            AnalogueRow[i] = int16_t(r);
            break;
        case IomLed:
            BoxDout[i]->setText(shortName(row.IomFunction));
            BoxDout[i]->paint(PointBack, text);
            OutputRow[i] = int16_t(r);
            break;
        default:
            break;
        }
    }
}

void ConfigIOM::IOMSwitch_Click(int Index)
{
    if (Index < 0 || Index >= IomSwitchInputs)
        return;
    CurrentIoIndex = int16_t(Index);
    CurrentIoName = iomPointName(IomSwitch, Index);
    CurrentIoRow = SwitchRow[size_t(Index)];
    openEditor<ConfigSwitch>(CurrentIoName)->SwitchInitialize();
}

void ConfigIOM::BoxDout_Click(int Index)
{
    if (Index < 0 || Index >= IomLedOutputs)
        return;
    CurrentIoIndex = int16_t(Index);
    CurrentIoName = iomPointName(IomLed, Index);
    CurrentIoRow = OutputRow[size_t(Index)];
    openEditor<ConfigOutput>(CurrentIoName)->OutputInitialize();
}

void ConfigIOM::AInput_Click(int Index)
{
    if (Index < 0 || Index >= IomAnalogueChannels)
        return;
    CurrentIoIndex = int16_t(Index);
    CurrentIoRow = AnalogueRow[size_t(Index)];
    openEditor<ConfigAnalogue>(QString::number(Index + 1))->AnalogueInitialize();
}

void ConfigIOM::CmdSetNewGaugeID_Click()
{
    const QString typed = NewGaugeID->currentText().trimmed();
    if (typed.isEmpty())
        return;
    const int oldId = moduleId();
    if (oldId < 1 || oldId > GaugeStoredLast || T.GaugeRecord[size_t(oldId)].GaugeStatus != 2) {
        MsgBox(NotConnectedMessage);
        return;
    }
    // Only a free ID 1..255 is taken; anything else would overwrite another unit's record.
    bool ok = false;
    const int newId = typed.toInt(&ok);
    if (!ok || newId < 1 || newId > GaugeStoredLast || T.GaugeRecord[size_t(newId)].GaugeType != 0) {
        MsgBox(WrongGaugeIdMessage);
        return;
    }
    // The tables follow only when the module was told its new ID.
    if (!ComposeSetIdCmd(oldId, newId))
        return;
    GaugeEntry& from = T.GaugeRecord[size_t(oldId)];
    GaugeEntry& to = T.GaugeRecord[size_t(newId)];
    const uint8_t type = from.GaugeType, model = from.GaugeModel, version = from.GaugeVersion;
    from.GaugeType = 0;
    from.GaugeModel = 0;
    from.GaugeVersion = 0;
    from.GaugeStatus = 1;
    GaugeID->setText(QString::number(newId));
    to.GaugeStatus = 2;
    for (int r = 1; r < T.IomCount && size_t(r) < T.IomTable.size(); ++r)
        if (T.IomTable[size_t(r)].IomOwner == oldId)
            T.IomTable[size_t(r)].IomOwner = int16_t(newId);
    to.GaugeType = type;
    to.GaugeModel = model;
    to.GaugeVersion = version;
    // The editors and the LED test address the module where it now lives.
    T.CurrentGaugeID = int16_t(newId);
}

void ConfigIOM::CmdUninstall_Click()
{
    if (!MsgBoxYesNo(UninstallQuestion, DefaultAnswer::No))
        return;
    const int id = moduleId();
    if (id >= 1 && id <= GaugeStoredLast) {
        GaugeEntry& g = T.GaugeRecord[size_t(id)];
        g.GaugeType = 0;
        g.GaugeModel = 0;
        g.GaugeVersion = 0;
        g.GaugeClass1 = 0;
        g.GaugeFunction1 = 0;
        g.GaugeSeqNr1 = 0;
        g.GaugePlate1 = 0;
        for (int r = 1; r < T.IomCount && size_t(r) < T.IomTable.size(); ++r)
            if (T.IomTable[size_t(r)].IomOwner == id)
                T.IomTable[size_t(r)].IomOwner = 0;
    }
    CmdClose_Click();
}

void ConfigIOM::CmdClose_Click()
{
    if (T.IomCount < 1) {
        TimerGetInputs->stop();
        Forms::unloadForm(this);
        return;
    }
    compactIomTable();
    TimerGetInputs->stop();
    Forms::unload<frmStatusIOM>();
    Forms::unload<frmstatusIOM2>();
    Forms::unloadForm(this);
}

void ConfigIOM::cmdShowPCB_Click() { Forms::show<frmConnectorPinsIOM>(); }

// ---- live test ----

void ConfigIOM::cmdTest_Click()
{
    const QByteArray prime = IomWords::primeReport();
    const int id = moduleId();
    if (id < 256) {
        ReplyReceived = 1;
        InString = prime;
    } else if (id == 1000 || id == 2000) {
        IomLink& link = IomLinkOf(id / 1000);
        link.ReplyReceived = 1;
        link.InBuf = prime;
    }
    TimerGetInputs->start();
}

void ConfigIOM::cmdStop_Click() { TimerGetInputs->stop(); }

void ConfigIOM::showReport(const QByteArray& report)
{
    const IomWords::LiveReport l = IomWords::decodeLiveReport(report);
    for (int i = 0; i < IomSwitchInputs; ++i) {
        IomCell* cell = IOMSwitch[size_t(i)];
        const bool unused = cell->text() == NotUsedText;
        if (l.active[size_t(i)])
            cell->paintBack(unused ? ActiveFreeBack : ActiveBack);
        else
            cell->paintBack(unused ? InactiveFreeBack : InactiveBack);
    }
    for (int c = 0; c < IomAnalogueChannels; ++c)
        boxADC[size_t(c)]->setText(QString::number(l.channel[size_t(c)]));
}

void ConfigIOM::TimerGetInputs_Timer()
{
    // A tick that finds the previous one still waiting to send its poll is skipped.
    if (inputsTick_.busy())
        return;
    ReentryGuard::Scope scope(inputsTick_);
    const int id = moduleId();
    if (id < 256) {
        if (ReplyReceived != 1)
            return;
        showReport(InString);
        ComposeGaugeCmd(id, 6, 1);
        ReplyReceived = 0;
    } else if (id == 1000 || id == 2000) {
        IomLink& link = IomLinkOf(id / 1000);
        if (link.ReplyReceived != 1)
            return;
        const QByteArray report = link.InBuf;
        if (report.size() > 10)
            BoxModel->setText(QString::number(uint8_t(report[3])));
        showReport(report);
        link.ComposeCmd(id, 6, 1);
        link.ReplyReceived = 0;
    }
}

bool ConfigIOM::ledTestPaused() const { return CmdPauseLedTest->palette().color(QPalette::Button) == DarkRed; }

void ConfigIOM::CmdTestLeds_Click()
{
    QPointer<ConfigIOM> self(this);
    ComposeGaugeCmd(T.CurrentGaugeID, 8, 192);
    if (!self || !isFormLoaded())
        return;
    if (!TimerTestLeds->isActive()) {
        TimerTestLeds->start();
        LedTestTick = 0;
        LedTestIndex = 0;
        setButtonBack(CmdTestLeds, DarkRed);
    } else {
        TimerTestLeds->stop();
        ShowAssignments();
        setButtonBack(CmdTestLeds, std::nullopt);
        setButtonBack(CmdPauseLedTest, std::nullopt);
    }
}

void ConfigIOM::CmdPauseLedTest_Click()
{
    setButtonBack(CmdPauseLedTest, ledTestPaused() ? std::nullopt : std::optional<QColor>(DarkRed));
}

void ConfigIOM::TimerTestLeds_Timer()
{
    if (ledsTick_.busy())
        return;
    ReentryGuard::Scope scope(ledsTick_);
    const IomWords::LedWalkStep s = IomWords::ledWalkTick(LedTestTick, LedTestIndex, ledTestPaused());
    BoxDout[size_t(LedTestIndex)]->paintBack(s.on ? LedOnBack : LedOffBack);
    ComposeGaugeCmd(T.CurrentGaugeID, 10, s.value);
}

// ---- pin-out ----

namespace {

enum Pin { In, Gnd, V5, Led, M1, M2, NC };
const QColor PinColour[] = {{255, 255, 0}, {0, 0, 0}, {255, 0, 0}, {0, 192, 0}, {0, 0, 255}, {0, 192, 192}, {160, 160, 160}};

QLabel* swatch(QWidget* parent, Pin p, int size = 12)
{
    auto* s = new QLabel(parent);
    s->setFixedSize(size, size);
    s->setAutoFillBackground(true);
    QPalette pal = s->palette();
    pal.setColor(QPalette::Window, PinColour[p]);
    s->setPalette(pal);
    s->setFrameShape(QFrame::Box);
    return s;
}

// A two-row header with the pin locator mark at pin 1.
QGroupBox* connector(QWidget* parent, const QString& caption, const std::vector<Pin>& pins)
{
    auto* f = new QGroupBox(caption, parent);
    auto* g = new QGridLayout(f);
    g->setSpacing(3);
    auto* locator = new QLabel(QStringLiteral("\u25B2"), f);
    g->addWidget(locator, 0, 0);
    for (size_t i = 0; i < pins.size(); ++i)
        g->addWidget(swatch(f, pins[i]), int(i % 2), 1 + int(i / 2));
    return f;
}

std::vector<Pin> pinsOf(std::initializer_list<std::pair<Pin, int>> runs)
{
    std::vector<Pin> v;
    for (const auto& [p, n] : runs)
        v.insert(v.end(), size_t(n), p);
    return v;
}

} // namespace

frmConnectorPinsIOM::frmConnectorPinsIOM()
{
    setObjectName(QStringLiteral("frmConnectorPinsIOM"));
    setWindowTitle(QStringLiteral("Kavix Control Program"));

    const std::vector<Pin> inputs = pinsOf({{In, 16}, {Gnd, 2}, {NC, 2}});
    const std::vector<Pin> outputs = pinsOf({{Led, 16}, {M1, 1}, {M2, 1}, {V5, 1}, {Gnd, 1}});
    auto* board = new QGroupBox(QStringLiteral("Input/Ouput Module"), this);
    auto* bg = new QGridLayout(board);
    bg->addWidget(connector(board, QStringLiteral(" Digital Input Connector 1"), inputs), 0, 0);
    bg->addWidget(connector(board, QStringLiteral("Digital Input Connector2"), inputs), 0, 1);
    bg->addWidget(connector(board, QStringLiteral("Digital Input Connector 3"), inputs), 0, 2);
    bg->addWidget(connector(board, QStringLiteral("Digital output connector 1 "), outputs), 1, 0);
    bg->addWidget(connector(board, QStringLiteral("Digital output connector 2"), outputs), 1, 1);
    bg->addWidget(connector(board, QStringLiteral("Analogue Input Connector"), pinsOf({{In, 8}, {V5, 1}, {Gnd, 1}})), 1, 2);
    bg->addWidget(connector(board, QStringLiteral("Bus"), pinsOf({{V5, 2}, {In, 2}, {Gnd, 2}})), 2, 0);
    bg->addWidget(connector(board, QStringLiteral("USB"), pinsOf({{V5, 1}, {In, 2}, {Gnd, 1}})), 2, 1);

    auto* legend = new QGroupBox(this);
    auto* lg = new QGridLayout(legend);
    const std::pair<Pin, const char*> entries[] = {{In, "Input pin"},     {Gnd, "Ground"},     {V5, "+ 5 Volts"},
                                                   {Led, "Output (LED)"}, {M1, "Master 1"},    {M2, "Master 2"},
                                                   {NC, "Not Connected"}};
    int row = 0;
    for (const auto& [pin, text] : entries) {
        lg->addWidget(swatch(legend, pin), row, 0);
        lg->addWidget(new QLabel(QLatin1String(text), legend), row++, 1);
    }
    lg->addWidget(new QLabel(QStringLiteral("\u25B2"), legend), row, 0);
    lg->addWidget(new QLabel(QStringLiteral(" Pin Locator"), legend), row, 1);

    const char* notes[] = {
        "Depending on model the IO module can be either a Bus type OR direct USB. ",
        "LEDs don't need a resistor.The outputs are current controlled (max 15 mA). Two LEDS can be connectied in "
        "series on each output as long as the total forward voltage remains below 4 Volts.",
        "Analogue inputs have a range of 0 Volt to +5Volts. Connect e.g. a potentiometer (minimal 5K) between ground "
        "and +5 Volts.   ",
        "Input pins have an internal Pull Up Resistor. An input  is active when it is connected to ground.  ",
    };
    auto* noteBox = new QVBoxLayout;
    for (int n = 0; n < 4; ++n) {
        auto* l = named(new QLabel(QString::fromLatin1(notes[n]), this), QStringLiteral("Note%1").arg(n + 1));
        l->setWordWrap(true);
        l->setMaximumWidth(560);
        noteBox->addWidget(l);
    }
    cmdClose = button(this, "cmdClose", QStringLiteral("Close"));
    connect(cmdClose, &QPushButton::clicked, this, &frmConnectorPinsIOM::cmdClose_Click);

    auto* top = new QHBoxLayout;
    top->addWidget(board);
    top->addWidget(legend);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addLayout(noteBox);
    v->addWidget(cmdClose, 0, Qt::AlignRight);
}

void frmConnectorPinsIOM::cmdClose_Click() { Forms::unloadForm(this); }
