#pragma once
// "Configure Boeing Clock ": the airliner clock (type 104). Stores its synchronisation
// mode, seconds-needle source and time mode; sets its date and time from the PC, its
// brightness, backlight, displays and needle speed; calibrates its needle and reads its
// date and times back.

#include "dialogs/needle/ClockDialog.h"

class ConfigBoeingClock : public ClockDialog {
    Q_OBJECT
public:
    explicit ConfigBoeingClock(QWidget* parent = nullptr);

    QRadioButton* OptionSecondsElapsedTime = nullptr;
    QRadioButton* OptionSecondsRealTime = nullptr;
    QRadioButton* OptionShowLocalTime = nullptr;
    QRadioButton* OptionShowUTC = nullptr;
    QLineEdit* boxdate = nullptr;
    QLineEdit* boxRealTime = nullptr;
    QLineEdit* boxElapsedTime = nullptr;
    QSlider* Slider2 = nullptr;
    QLineEdit* boxDisplayBrightness = nullptr;
    QSlider* Slider1 = nullptr;
    QLineEdit* Needledelta = nullptr;
    BacklightFrame* backlight = nullptr;

public slots:
    void cmdSetTime_Click();
    void CmdReadAirPress_Click();
    void cmdBrightnessDay_Click();
    void CmdBrightnessNight_Click();
    void Nudge_Click(int k);
    void cmdSetCalibration_Click();
    void cmdResetCalibration_Click();

protected:
    void buildControls(QWidget* content) override;
    void clockActivation() override;
    std::optional<std::vector<FieldWrite>> writtenFields() override;

private:
    void setNeedledeltaBackground(const QColor& c);
};
