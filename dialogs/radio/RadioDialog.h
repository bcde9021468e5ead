#pragma once
// What the radio and avionics dialogs add to the unit dialog frame: the radio Apply
// (class 8 and the member's fields, then the member's settings send to the ID now in
// GaugeID), the radio number, the standby flag, the lights and displays pairs, the
// backlight word, day/night, the read button and the version gates of the Bendix/King
// units. Members build their controls with the helpers and decode their own replies.

#include "dialogs/UnitDialogFrame.h"
#include "dialogs/radio/RadioWords.h"

#include <QRadioButton>
#include <array>

class RadioDialog : public UnitDialogFrame {
    Q_OBJECT
public:
    explicit RadioDialog(UnitDialog which, QWidget* parent = nullptr);

    // Family controls (those the member has; rebuilt at every loading).
    QRadioButton* OptionRadio1 = nullptr;
    QRadioButton* OptionRadio2 = nullptr;
    QCheckBox* CheckSendStandby = nullptr;
    LightsPair* lights = nullptr;
    QRadioButton* DisplaysOn = nullptr;
    QRadioButton* DisplaysOff = nullptr;
    BacklightFrame* backlight = nullptr;
    QSlider* SliderLightIntensity = nullptr;
    QPushButton* readButton = nullptr;

public slots:
    void cmdSetDaymode_Click();
    void cmdSetNight_Click();
    void Read_Click();
    // The member's settings send ("Write settings to radio"); refused as a whole, with
    // its message, when a box holds a value the unit cannot take.
    virtual void cmdWriteSettings_Click();

protected:
    // The class Apply stores in GaugeClass1.
    virtual int radioClass() const { return 8; }
    // The member's fields besides GaugeClass1 (GaugeModel included).
    virtual std::vector<FieldWrite> radioFields() = 0;
    // The member's settings send, computed from its boxes; none for members without one.
    virtual std::optional<RadioWords::Sends> settings() { return std::nullopt; }
    // The member's decoding of a reply block.
    virtual void decode(const QByteArray& block) { (void)block; }

    bool validate() override;
    std::optional<std::vector<FieldWrite>> writtenFields() final;
    void afterApply() override;

    // Helpers for buildControls.
    // The ID rows with the member's caption beside the new ID ("Fixed Function module").
    QGridLayout* idRows(QWidget* parent, const QString& caption = QStringLiteral("Fixed Function module"));
    QGroupBox* makeRadioNumber(QWidget* parent, const QString& title = QStringLiteral("Number"));
    QCheckBox* makeStandby(QWidget* parent, const QString& caption = QStringLiteral("Transfer Standby frequency."));
    // "Backlight" and " Displays" side by side.
    QWidget* makeLights(QWidget* parent);
    QGroupBox* makeBacklight(QWidget* parent);
    // "Display brightness " slider with "Set day" and "Set night".
    QWidget* makeDayNight(QWidget* parent);
    QPushButton* makeReadButton(QWidget* parent, const char* name = "CmdReadRadio",
                                const QString& caption = QStringLiteral("Read"));
    QPushButton* makeWriteSettings(QWidget* parent);
    // "Displays Intensity" holding the day/night panel.
    QGroupBox* makeIntensity(QWidget* parent);
    // The settings column beside the test column, their widths in the given ratio, and
    // the dialog's buttons below them.
    void layOutColumns(QWidget* content, QWidget* settings, int settingsStretch, QWidget* test, int testStretch);
    // The note beside "Write settings to radio".
    static QLabel* writeOnlyNote(QWidget* parent);

    // Opening steps.
    void openRadioNumber();   // from GaugeSeqNr1
    void openStandby();       // from GaugePlate2
    void openVersionGates();  // by GaugeVersion

    // The active and standby frequency of a radio module's reply, by the type the unit
    // reports in character 4; other types leave the boxes alone.
    static void showModuleFrequencies(const QByteArray& block, QLineEdit* active, QLineEdit* standby);
    // Apply's fields of a radio module: the type, its functions, the radio number and the
    // standby flag.
    std::vector<FieldWrite> moduleFields(int radioType) const;
    // An "External On/Off" box (LocalOnOff).
    QCheckBox* makeLocalOnOff(QWidget* parent, const QString& caption);
    QCheckBox* LocalOnOff = nullptr;

    // Text boxes used as lamps: red when lit, light grey when not.
    static QLineEdit* makeLamp(QWidget* parent, const char* name, const QString& text);
    static void setLamp(QLineEdit* lamp, bool lit);

    // 1 when OptionRadio1 is selected, else 2.
    int radioNumber() const;
    int standbyFlag() const;
    bool displaysOn() const { return DisplaysOn && DisplaysOn->isChecked(); }

private:
    void sendAll(const RadioWords::Sends& s);
    std::optional<RadioWords::Sends> pending_;
};

// The radio type options, limits and knob boxes of the radio modules, the defaults
// buttons and the fast-rotate slider. The radio type itself is the dialog's.
class RadioFrequencySettings : public QObject {
    Q_OBJECT
public:
    struct Captions {
        const char* comm = "COMM";
        const char* defaults = "Defaults";
        const char* upper = "Delta F upper knob:";
        const char* lower = "Delta F lower knob: ";
        const char* fastRotate = "ADF fast rotate";
    };
    RadioFrequencySettings(QWidget* parent, int& radioType, Captions captions);

    QGroupBox* typeFrame = nullptr;
    QGroupBox* frequencyFrame = nullptr;   // the limits, their button and the standby box
    std::array<QRadioButton*, RadioWords::RadioTypeCount> options{};
    QLineEdit* BoxMinimumFreq = nullptr;
    QLineEdit* BoxMaximumFreq = nullptr;
    QLineEdit* BoxDefaultFreq = nullptr;
    QPushButton* cmdSetDefaultFreq = nullptr;
    QLineEdit* boxUpperKnobDelta = nullptr;
    QLineEdit* boxLowerKnobDelta = nullptr;
    QSlider* SliderFastRotate = nullptr;
    QPushButton* CmdSetKnobs = nullptr;
    // Grid rows of the knob boxes, the slider and CmdSetKnobs, for the member's frame.
    void addKnobRows(QGridLayout* grid, int row);

    // What CmdSetKnobs resets besides the knobs; typeSelected tells whether an option was.
    std::function<void(bool typeSelected)> knobsExtra;

    // The first selected option in the order COMM, NAV, ADF 100-999.9, ADF 100-1700.
    int selectedType() const;
    // Selects the stored type's option (its click action runs); others select nothing.
    void selectStored(int model);
    void cmdSetDefaultFreq_Click();
    void CmdSetKnobs_Click();
    // The boxes a settings send reads.
    void fill(RadioWords::ModuleSettings& s) const;

private:
    int& radioType_;
    QString upperCaption_, lowerCaption_, fastCaption_;
};

// The radio modules (generic and CTL30): the radio type with its frequency and knob
// settings, the radio number, the standby flag, the settings send and the two frequencies
// read back.
class RadioModuleDialog : public RadioDialog {
    Q_OBJECT
public:
    using RadioDialog::RadioDialog;

    // Dialog state: 0 COMM, 1 NAV, 2 ADF 100-999.9, 3 ADF 100-1700.
    int radioType = 0;

    RadioFrequencySettings* frequencies = nullptr;
    QLineEdit* boxActiveFrequency = nullptr;
    QLineEdit* boxStandbyFrequency = nullptr;

protected:
    // "Radio Assignment and Settings": the ID rows with their caption, the radio type, the
    // frequency settings with the standby box, "Knobs and Displays" (the knob rows, then the
    // member's own rows from grid row 4), the radio number and the settings send.
    QGroupBox* makeModuleSettings(QWidget* parent, const QString& idCaption, RadioFrequencySettings::Captions captions,
                                  const std::function<void(QWidget* knobs, QGridLayout* grid)>& ownKnobRows);
    // The frequencies read back, "Active" and "Stand by" in rows 0 and 1 of the frame's
    // grid; the member adds the rest.
    QGroupBox* makeFrequencies(QWidget* parent, const QString& title);
    std::vector<FieldWrite> radioFields() override;
    // What every module's settings send reads: the frequency and knob boxes and the version.
    RadioWords::ModuleSettings moduleSettings() const;
    void decode(const QByteArray& block) override;
};
