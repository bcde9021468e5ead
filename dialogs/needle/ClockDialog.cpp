#include "dialogs/needle/ClockDialog.h"

#include "config/Tables.h"
#include "platform/MsgBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

const QString ClockDialog::NotANumberMessage = QStringLiteral("The value is not a number; nothing was sent.");
const QString ClockDialog::OutOfRangeMessage = QStringLiteral("The value is out of range; nothing was sent.");

ClockDialog::ClockDialog(UnitDialog which, UnitType type, QStringList syncModes, QWidget* parent)
    : UnitDialogFrame(which, parent), type_(type), syncModes_(std::move(syncModes))
{
}

void ClockDialog::buildClockControls(QWidget* c, const QString& displayCaption)
{
    assignFrame = new QGroupBox(QStringLiteral("Gauge Assignment and Settings"), c);
    assignGrid = new QGridLayout(assignFrame);
    addIdRows(assignGrid);
    GaugeID->setMaximumWidth(80);
    NewGaugeID->setMinimumWidth(80);
    BoxGaugename->setMinimumWidth(150);
    assignGrid->addWidget(new QLabel(QStringLiteral("Assigned  to Clock (fixed function gauge)")), 2, 0, 1, 4);
    auto* syncFrame = new QGroupBox(QStringLiteral("Clock Synchronization "), assignFrame);
    ComboClockSyncMode = new QComboBox(syncFrame);
    ComboClockSyncMode->setObjectName(QStringLiteral("ComboClockSyncMode"));
    ComboClockSyncMode->addItems(syncModes_);
    ComboClockSyncMode->setCurrentIndex(-1);
    auto* sl = new QVBoxLayout(syncFrame);
    sl->addWidget(ComboClockSyncMode);
    assignGrid->addWidget(syncFrame, 3, 0, 1, 4);

    lights = new LightsPair(*this, c);
    displayFrame = new QGroupBox(displayCaption, c);
    DisplayOn = option(displayFrame, "DisplayOn", QStringLiteral("On"));
    DisplayOff = option(displayFrame, "DisplayOff", QStringLiteral("Off"));
    DisplayOn->setChecked(true);
    auto* dl = new QHBoxLayout(displayFrame);
    dl->addWidget(DisplayOn);
    dl->addWidget(DisplayOff);
    // One lights value for all four options: the backlight's plus the display bit.
    lights->displaysOn = [this] { return DisplayOn && DisplayOn->isChecked(); };
    for (QRadioButton* b : {DisplayOn, DisplayOff})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                lights->sendLights();
        });
}

QRadioButton* ClockDialog::option(QWidget* parent, const char* name, const QString& caption)
{
    auto* o = new QRadioButton(caption, parent);
    o->setObjectName(QLatin1String(name));
    return o;
}

QPushButton* ClockDialog::button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLineEdit* ClockDialog::box(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QLineEdit(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

void ClockDialog::activation()
{
    // Only another clock of this type is taken over: any other unit keeps its own dialog.
    const int current = T.CurrentGaugeID;
    if (current >= 1 && current <= GaugeStoredLast && T.GaugeRecord[size_t(current)].GaugeType == uint8_t(type_)) {
        GaugeID->setText(QString::number(current));
        BoxGaugename->setText(T.CurrentGaugeTypeName);
    }
    fillFreeIds();
    const int mode = record().GaugePlate1 & 15;
    ComboClockSyncMode->setCurrentIndex(mode < ComboClockSyncMode->count() ? mode : -1);
    clockActivation();
}

std::vector<FieldWrite> ClockDialog::clockBinding(int plate1) const
{
    return {{FClass1, 8}, {FFunction1, 10}, {FSeqNr1, 1}, {FPlate1, plate1}};
}

int ClockDialog::syncMode() const { return std::max(ComboClockSyncMode->currentIndex(), 0); }

bool ClockDialog::sendInOrder(std::initializer_list<std::pair<int, int32_t>> commands)
{
    QPointer<ClockDialog> self(this);
    for (const auto& [command, value] : commands) {
        if (!self || !isFormLoaded() || !send(command, value))
            return false;
    }
    return true;
}

std::optional<int32_t> ClockDialog::secondsValue(int64_t count)
{
    const std::optional<int32_t> v = UnitWords::clockSecondsValue(count);
    if (!v)
        MsgBox(OutOfRangeMessage);
    return v;
}

int ClockDialog::replyCode(const QByteArray& block, int position)
{
    return position >= 1 && position <= block.size() ? uint8_t(block.at(position - 1)) : 0;
}
