#pragma once
// "Configure Gauges": the digital altimeter (type 101, any version but 5). Fixed to the
// altitude function; keeps its digit mode beside the altimeters' shared settings, and
// sets up display intensities, lights, backlight and the needle offset.

#include "dialogs/needle/AltimeterDialog.h"

class ConfigGaugeAD : public AltimeterDialog {
    Q_OBJECT
public:
    explicit ConfigGaugeAD(QWidget* parent = nullptr);

    QRadioButton* OptionAltDigits3 = nullptr;
    QRadioButton* OptionAltDigits5 = nullptr;
    QRadioButton* DisplayOn = nullptr;
    QRadioButton* DisplayOff = nullptr;
    QGroupBox* FrameIntensity = nullptr;
    QSlider* SliderIntensityAlt = nullptr;
    QSlider* SliderPressIntensity = nullptr;
    BacklightFrame* backlight = nullptr;

public slots:
    void CmdReadAirPress_Click() override;
    void cmdSetDay_Click();
    void cmdSetNight_Click();
    void Nudge_Click(int k);
    void Command1_Click();
    void Command2_Click();

protected:
    void buildControls(QWidget* content) override;
    void opening() override;
    int plate1() const override;
};
