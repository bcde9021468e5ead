#pragma once
// "Configure Motorized Trimwheel": a trim wheel (type 140) serves the elevator trim
// (function 17) or the rudder trim (function 19); the dialog also sets the wheel's motor
// mode, speeds and deadband, drives it to a test position and reads its position back.

#include "dialogs/UnitDialogFrame.h"

class ConfigMTW : public UnitDialogFrame {
    Q_OBJECT
public:
    explicit ConfigMTW(QWidget* parent = nullptr);

    static constexpr int PollMs = 50;
    static constexpr int ElevatorTrim = 17;
    static constexpr int RudderTrim = 19;
    static const QString DeadbandTooLargeMessage;

    QRadioButton* OptionElevatorTrim = nullptr;
    QRadioButton* OptionRudderTrim = nullptr;
    QSlider* SliderSpeed = nullptr;
    QLineEdit* BoxSpeed = nullptr;
    QLineEdit* boxDeadBand = nullptr;
    QSlider* SliderWheelPosition = nullptr;
    QLineEdit* BoxtestValue1 = nullptr;
    QLineEdit* boxActualPosition = nullptr;
    // Created by the first "Read"; lives with the controls.
    QPointer<QTimer> TimerReadPosition;

public slots:
    void Command1_Click();
    void CmdSetManal_Click();
    void cmdSetDeadband_Click();
    void cmdCentre_Click();
    void CmdReadPosition_Click();
    void CmdStopRead_Click();
    void TimerReadPosition_Timer();

protected:
    void buildControls(QWidget* content) override;
    void opening() override;
    void activation() override;
    std::optional<std::vector<FieldWrite>> writtenFields() override;

private:
    void trimOptionFromRecord();
    void wheelMoved(int s);
    // The wheel's speed (4100 at "Slow" .. 100 at "Fast") on the given command.
    void sendSpeed(int command);

    int pressValue_ = 0;
};
