#pragma once
// What the two clock dialogs share: they follow the configuration window to another clock
// of their type at every activation, store a synchronisation mode, switch backlight and
// displays with one lights value, and send times as seconds counts.

#include "dialogs/UnitDialogFrame.h"

#include <QStringList>
#include <initializer_list>
#include <utility>

class ClockDialog : public UnitDialogFrame {
    Q_OBJECT
public:
    ClockDialog(UnitDialog which, UnitType type, QStringList syncModes, QWidget* parent = nullptr);

    QComboBox* ComboClockSyncMode = nullptr;
    LightsPair* lights = nullptr;
    QRadioButton* DisplayOn = nullptr;
    QRadioButton* DisplayOff = nullptr;

    static const QString NotANumberMessage;
    static const QString OutOfRangeMessage;

protected:
    // Creates the shared controls and the assignment frame (IDs, the fixed-function note
    // and the synchronisation mode, rows 0 to 3); the member lays out the rest.
    void buildClockControls(QWidget* content, const QString& displayCaption);
    QGroupBox* assignFrame = nullptr;
    QGridLayout* assignGrid = nullptr;
    QGroupBox* displayFrame = nullptr;

    // Named controls.
    static QRadioButton* option(QWidget* parent, const char* name, const QString& caption);
    static QPushButton* button(QWidget* parent, const char* name, const QString& caption);
    static QLineEdit* box(QWidget* parent, const char* name, const QString& text = {});

    // The take-over of the current unit, the free IDs and the stored mode; the member's
    // own settings follow in clockActivation().
    void activation() final;
    virtual void clockActivation() {}
    // The binding every clock gets, with its settings in GaugePlate1.
    std::vector<FieldWrite> clockBinding(int plate1) const;
    // The selected mode; 0 when none is.
    int syncMode() const;

    // Commands in order; stops when one is not queued or the dialog closed meanwhile.
    bool sendInOrder(std::initializer_list<std::pair<int, int32_t>> commands);
    // A seconds count as its command value, or a message when it has none.
    std::optional<int32_t> secondsValue(int64_t count);
    // The code of the reply character at a 1-based position.
    static int replyCode(const QByteArray& block, int position);

private:
    UnitType type_;
    QStringList syncModes_;
};
