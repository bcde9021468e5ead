#pragma once
// What the digital and the three-needle altimeter dialogs share: the fixed altitude
// binding and the settings they keep in the record (inHg or mBar, master or slave, the
// pressure knob through the simulator), the option words, the test altitude, the
// pressure write and its read-back, and Apply's unit word.

#include "dialogs/UnitDialogFrame.h"

class AltimeterDialog : public UnitDialogFrame {
    Q_OBJECT
public:
    static const QString PressureMessage;

    QRadioButton* Option1 = nullptr;   // inHg
    QRadioButton* Option2 = nullptr;   // mBar
    QRadioButton* Master = nullptr;
    QRadioButton* Slave = nullptr;
    QCheckBox* PressEffectsAlt = nullptr;
    QSlider* SliderValue1 = nullptr;
    QLineEdit* BoxtestValue1 = nullptr;
    QPushButton* CmdPlus = nullptr;
    QPushButton* cmdsetzero = nullptr;
    QLineEdit* boxAirPress = nullptr;
    QCheckBox* CheckPressViaFS = nullptr;
    QLineEdit* BoxPressRotation = nullptr;
    QGroupBox* FrameTestKnob = nullptr;
    QGroupBox* FramePressureControl = nullptr;
    QLineEdit* Needledelta = nullptr;
    LightsPair* lights = nullptr;
    SpeedSlider* speed = nullptr;

public slots:
    void cmdWriteAirPress_Click();
    virtual void CmdReadAirPress_Click() = 0;

protected:
    struct Texts {
        int altitudeFirst, altitudeLast;
        const char* plusCaption;
        int speedDesign;
        const char* pressureFrame;
        const char* pressureToolTip;
        const char* viaSimLabel;
        const char* functionToolTip;   // "" for none
        const char* modeToolTip;
    };
    AltimeterDialog(UnitDialog which, Texts texts, QWidget* parent);

    // Builds the shared controls (before the member lays them out).
    void buildShared(QWidget* c);
    QGroupBox* assignmentFrame(QWidget* c, const char* fixedLabel);
    QGroupBox* modeFrame() const { return modeFrame_; }
    QGroupBox* functionFrame() const { return functionFrame_; }
    QGroupBox* airPressureRow() const { return pressureRow_; }
    // "<<" "<" Needledelta ">" ">>" in a row of a grid; a click calls nudged with 0..3.
    void addNudgeRow(QWidget* parent, QGridLayout* grid, int row, std::function<void(int)> nudged);
    // The member's two columns above Apply, Uninstall and Cancel; each entry of a column
    // is a row of frames side by side.
    using Column = QList<QList<QWidget*>>;
    void layOut(QWidget* c, const Column& left, const Column& right);

    // The shared opening: the mode, then master or slave and the knob check box. Their
    // click handling runs where a selection changes.
    void opening() override;
    void showMode();
    void showFunctionAndKnob();
    std::optional<std::vector<FieldWrite>> writtenFields() override;
    void afterApply() override;
    // GaugePlate1 as Apply writes it.
    virtual int plate1() const = 0;

    // Shows a reply block's pressure, knob mode and rotation.
    void showPressure(const QByteArray& block);
    bool inHg() const;

private:
    void modeClicked(bool mbar);

    Texts texts_;
    QGroupBox* modeFrame_ = nullptr;
    QGroupBox* functionFrame_ = nullptr;
    QGroupBox* pressureRow_ = nullptr;
};
