#pragma once
// The frame every unit dialog stands on: the edited ID, re-addressing, Apply, Uninstall,
// Cancel and the ways out, plus the panels several dialogs share (free binding, test
// slider with its end-stop warning, lights, backlight, speed).
//
// Adding a dialog:
//   1. a row in unitDialogRows() (dialogs/needle/UnitDialogRows.cpp): title, Apply
//      button, cleared fields, re-address mode, uninstall question and zero list, lights,
//      speed formula;
//   2. a row in the opener table (dialogs/UnitDialogs.cpp);
//   3. a class derived from UnitDialogFrame that builds its own controls in
//      buildControls() (frame controls and shared panels are made by the frame's
//      helpers, every control named as the dialog's own) and overrides the hooks it
//      needs: opening(), activation(), validate(), writtenFields(), afterApply(),
//      onClosing().
// Controls are built afresh at every loading, so they start from their design values;
// the dialog's own variables are plain members and keep their values until the program
// ends.

#include "dialogs/UnitDialogRow.h"
#include "dialogs/needle/UnitWords.h"
#include "platform/ui/Forms.h"
#include "platform/Wait.h"

#include <QByteArray>
#include <QPointer>
#include <QVector>
#include <functional>
#include <optional>
#include <vector>

class FreeBinding;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimer;

class UnitDialogFrame : public KForm {
    Q_OBJECT
public:
    explicit UnitDialogFrame(UnitDialog which, QWidget* parent = nullptr);

    const UnitDialogRow& spec() const { return *spec_; }

    void Form_Load() final;
    void Form_Activate() final;
    void Form_Unload() final;

    // The edited ID: the number in GaugeID, read afresh; 0 when it holds none.
    int editedId() const;
    GaugeEntry& record() const;
    // One command to the edited unit; false when it was not queued.
    bool send(int command, double value);
    // Asks the edited unit for its reply block; none when it did not answer (the user
    // has been told) or the dialog was closed meanwhile. Blocks of other units neither
    // end the wait nor come back.
    std::optional<QByteArray> readBack();
    // Asks without waiting: sends the command and returns the mark that answerSince takes,
    // so only the edited unit's blocks that arrive after this request count. None when
    // the command was not sent.
    std::optional<uint64_t> ask(int command, double value);
    std::optional<QByteArray> answerSince(uint64_t mark) const;

    // A poll timer that lives with the controls: stopped at every way out, and a tick
    // never starts while the previous one still waits.
    QTimer* startPoll(int intervalMs, std::function<void()> tick);

    // Frame controls (rebuilt at every loading).
    QLineEdit* GaugeID = nullptr;
    QLineEdit* BoxGaugename = nullptr;   // or the member's fixed text box
    QComboBox* NewGaugeID = nullptr;
    QPushButton* CmdSetNewGaugeID = nullptr;
    QPushButton* applyButton = nullptr;   // CmdApply, Command6 or CmdAssign
    QPushButton* CmdUninstall = nullptr;
    QPushButton* closeButton = nullptr;   // CmdClose or Command5

public slots:
    void Apply_Click();
    void CmdSetNewGaugeID_Click();
    void CmdUninstall_Click();
    void CmdClose_Click();

protected:
    // The member lays out its controls in content, using the frame's helpers.
    virtual void buildControls(QWidget* content) = 0;
    // Opening step 4: the member's own controls from the record of the edited ID.
    virtual void opening() {}
    virtual void activation() {}
    // Apply step 1; false (after its message) ends Apply with nothing written.
    virtual bool validate() { return true; }
    // What Apply writes at the (new) ID, computed before anything changes; none when a
    // value is wrong ("Assignment incorrect or incomplete").
    virtual std::optional<std::vector<FieldWrite>> writtenFields() { return std::vector<FieldWrite>{}; }
    virtual void afterApply() {}
    // Every way out passes here once: stop timers, switch test modes off.
    virtual void onClosing() {}

    // Helpers for buildControls.
    // Rows 0 and 1 of an assignment grid: "Gauge ID:", the name box with its label,
    // "New ID:" and Set.
    void addIdRows(QGridLayout* grid);
    // The type box's label of this dialog, tied to the box; none where it has no label.
    QLabel* typeLabel();
    // Apply, Uninstall and Cancel in a row.
    QLayout* buttonRow();
    // Rows 2 to 6 of an assignment grid: one needle's binding lists, description, Calibrate.
    static void addBindingRows(QGridLayout* grid, FreeBinding* binding);
    // "Rotation": Option3 (CW) and Option4 (CCW) send command 4 with 0 or 1.
    QGroupBox* rotationOptions(QWidget* parent);

    // Lists the free IDs 1..255 in NewGaugeID, its text empty and nothing selected.
    void fillFreeIds();
    void closeDialog();

private:
    void buildFrameControls();
    // The typed target of a re-address: none for an empty text or a text that is not a
    // free ID 1..255 (then after the wrong-ID message).
    std::optional<int> reAddressTarget();
    // The member's re-address to newId; true when the unit was told its new ID.
    bool reAddress(int newId);

    const UnitDialogRow* spec_;
    QPointer<QWidget> content_;
    ReentryGuard applying_;
    QList<QPointer<QTimer>> polls_;
};

// A slider's moves: moved(v) at every change of its value, and once more with the final
// value when a drag ends away from where it began.
void onSliderMoves(QSlider* slider, QObject* context, std::function<void(int)> moved);

// Free binding of one needle: category, function, sequence number and plate lists, the
// description box and the calibration hand-over. Each binding keeps its own function map.
class FreeBinding : public QObject {
    Q_OBJECT
public:
    struct Names {
        const char* classBox = "ComboClass";
        const char* function = "GaugeFunction";
        const char* seqNr = "ComboSeqNr";
        const char* plate = "ComboPlate";
        const char* description = "functionFullName";
        const char* calibrate = "cmdAdvanced";
    };
    struct Options {
        int needle = 1;
        // A category pick fills and writes nothing while the stored function is 255.
        bool guard255 = true;
        // The hand-over writes the plate into the record.
        bool handoverWritesPlate = true;
    };

    FreeBinding(UnitDialogFrame& dialog, QWidget* parent, Names names, Options options);

    QComboBox* ComboClass = nullptr;
    QComboBox* GaugeFunction = nullptr;
    QComboBox* ComboSeqNr = nullptr;
    QComboBox* ComboPlate = nullptr;
    QLineEdit* Description = nullptr;
    QPushButton* Calibrate = nullptr;

    // Runs after a category pick that filled the lists (the member's activation step).
    std::function<void()> afterCategoryPick;

    // Category and sequence lists (opening).
    void fillLists();
    // Selects the stored category at the opening (its pick follows); false when the stored
    // category is none of the list's (nothing is selected then).
    bool selectStoredCategory();
    // Empties the function list and the description box.
    void clearFunctions();
    // Fills the function list for the chosen category and shows the stored function and
    // sequence number; a stored function that is not listed selects nothing. False when
    // the stored sequence number is none of the list's.
    bool showStoredFunction();
    // Plate list of the chosen category, the stored plate selected (activation).
    void rebuildPlates();
    // Shows the stored binding (the public initializers).
    void initialize();
    // Apply's check, with its messages.
    bool validate();
    // The binding fields Apply writes; none when a choice is no item of its list.
    std::optional<std::vector<FieldWrite>> written() const;
    // The list position of the combo's text among its items; -1 when it is none.
    static int chosen(const QComboBox* c);

public slots:
    void classPicked(int index);
    void functionPicked(int index);
    void calibrateClicked();

private:
    GaugeField field(int k) const;   // 0 class, 1 function, 2 sequence, 3 plate
    int storedFunction() const;
    void fillFunctions(int category);

    UnitDialogFrame& dialog_;
    Options options_;
    // Function number of each function list item.
    QVector<int16_t> functionOfItem_;
};

// The end-stop warning of the test sliders, and the centre their "Center" buttons use.
// Dialog state: it lives as long as the dialog, not its controls.
struct EndStopWarning {
    bool armed = true;
    int16_t centre = UnitWords::Centre315;
    void arm(int16_t c = UnitWords::Centre315)
    {
        armed = true;
        centre = c;
    }
    // Whether a move of a slider ending at sliderLast to v may go out; asks when needed.
    bool allows(int v, int sliderLast, const QString& question);
};

// A needle test slider: the value box echoes it, the command goes out unless the
// warning stops it; the centre button moves it to the warning's centre.
class NeedleTestSlider : public QObject {
    Q_OBJECT
public:
    struct Names {
        const char* slider = "SliderValue1";
        const char* box = "BoxtestValue1";
        const char* centre = "cmdCentre";
    };
    NeedleTestSlider(UnitDialogFrame& dialog, QWidget* parent, Names names, int command, EndStopWarning* warning,
                     QString question = {});

    QSlider* slider = nullptr;
    QLineEdit* box = nullptr;
    QPushButton* centre = nullptr;

    void setLast(int last);

private:
    void moved(int v);

    UnitDialogFrame& dialog_;
    int command_;
    EndStopWarning* warning_;
    QString question_;
    int pressValue_ = 0;
};

// "Backlight": LightOn / LightOff send the member's lights values.
class LightsPair : public QObject {
    Q_OBJECT
public:
    LightsPair(UnitDialogFrame& dialog, QWidget* parent);
    QGroupBox* frame = nullptr;
    QRadioButton* LightOn = nullptr;
    QRadioButton* LightOff = nullptr;
    // Added to the value while the member's displays are on.
    std::function<bool()> displaysOn;
    // The lights command for the options as they stand (members with a display pair send
    // it when a display option changes).
    void sendLights();

private:
    UnitDialogFrame& dialog_;
};

// "Backlight Mode and Intensity": the backlight word on CmdSetBacklight.
class BacklightFrame : public QObject {
    Q_OBJECT
public:
    // Captioned and shown as the dialog's row says.
    BacklightFrame(UnitDialogFrame& dialog, QWidget* parent);
    QGroupBox* FrameBacklight = nullptr;
    QSlider* SliderBacklight = nullptr;
    QCheckBox* CheckSetDefault = nullptr;
    QRadioButton* OptionAlwaysOn = nullptr;
    QRadioButton* OptionOnAtPowerOn = nullptr;
    QRadioButton* OptionOffAtPowerOn = nullptr;
    QGroupBox* FrameLightMode = nullptr;   // "Light Status at Power On"
    QPushButton* CmdSetBacklight = nullptr;
    std::function<bool()> displaysOn;

    int16_t word() const;
    // No power-on option selected.
    void clearPowerOn();
};

// "Needle Speed": command 3 with the member's speed formula.
class SpeedSlider : public QObject {
    Q_OBJECT
public:
    // design: the slider's value at every loading (sends nothing).
    SpeedSlider(UnitDialogFrame& dialog, QWidget* parent, const char* boxName = nullptr,
                const QString& caption = QStringLiteral("Needle Speed"), int design = 100);
    QSlider* SliderSpeed = nullptr;
    QLineEdit* BoxSpeed = nullptr;   // where the member has one
    QWidget* panel = nullptr;

private:
    void moved(int s);
    UnitDialogFrame& dialog_;
    int pressValue_ = 0;
};
