#pragma once
// "Configure VOR1 / VOR2": the VOR indicators (type 106 with glide slope and GS flag,
// type 107 without). Fixed function 31, an option in GaugePlate1, needle and flag-disk
// tests and calibrations, speeds, and the course the OBS knob is set to.

#include "dialogs/needle/IndicatorPanels.h"

#include <array>

class ConfigGaugeVOR : public UnitDialogFrame {
    Q_OBJECT
public:
    explicit ConfigGaugeVOR(QWidget* parent = nullptr);

    // Dialog state, kept from one loading to the next.
    int32_t centreOffset = 0;    // sent last by a "Set ... Needle" button
    int diskPosition = 0;        // of the last flag-disk calibration step
    int flags = 0;               // sent last by CmdSetIndicators

    QCheckBox* CheckBlockWriteToSim = nullptr;
    QLineEdit* boxCourse = nullptr;
    CoursePoll* poll = nullptr;
    EchoSlider* loc = nullptr;   // SliderValue1
    EchoSlider* gs = nullptr;    // SliderValue2
    QSlider* SliderSpeed = nullptr;
    QSlider* Slider1 = nullptr;
    QSlider* Sliderindicator = nullptr;
    QLineEdit* boxindicatorvalue = nullptr;
    std::array<QRadioButton*, 3> SetToFromFlag{};
    std::array<QRadioButton*, 2> setGSflag{};

public slots:
    void cmdCenterLOC_Click();
    void Command1_Click();
    void cmdCenterLocNeedle_Click();
    void cmdCenterGSneedle_Click();
    void cmdClearCal_Click();
    void cmdRecalibrate_Click();
    void Sliderindicator_Scroll(int value);
    void cmdRestCalibrateDisk_Click();
    void cmdCalibrateDisk_Click();
    void CmdSetIndicators_Click();

protected:
    void buildControls(QWidget* content) override;
    void opening() override;
    void activation() override;
    std::optional<std::vector<FieldWrite>> writtenFields() override;

private:
    bool isVor1() const;
};
