#pragma once
// "Configure ADF Direction Gauge": the ADF indicator (type 108). Fixed function 32, the
// pointer's test, speed and calibration, and the course of the hand-set compass card.

#include "dialogs/needle/IndicatorPanels.h"

class ConfigADF : public UnitDialogFrame {
    Q_OBJECT
public:
    explicit ConfigADF(QWidget* parent = nullptr);

    QLineEdit* Needledelta = nullptr;   // the pointer calibration offset
    QLineEdit* boxCourse = nullptr;
    CoursePoll* poll = nullptr;
    EchoSlider* pointer = nullptr;      // SliderValue1

    static const QString OffsetNoNumberMessage;

public slots:
    void PointerNudge_Click(int step);
    void cmdSetPointerCalibration_Click();
    void cmdResetCalibrationPointer_Click();
    void cmdTestPointerCalibration_Click();

protected:
    void buildControls(QWidget* content) override;
    void activation() override;
    std::optional<std::vector<FieldWrite>> writtenFields() override;

private:
    std::optional<double> offset();
};
