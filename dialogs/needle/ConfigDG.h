#pragma once
// "Configure Directional Giro": the heading indicator (type 105). Fixed functions for disk
// and bug, the pilot's preferences as bits of GaugePlate2, tests, knob switches,
// calibration offsets of disk and bug kept in the unit, and the read-back of both.

#include "dialogs/needle/IndicatorPanels.h"

class ConfigDG : public UnitDialogFrame {
    Q_OBJECT
public:
    explicit ConfigDG(QWidget* parent = nullptr);

    // Dialog state, kept from one loading to the next: the calibration offsets in steps.
    int16_t diskOffset = 0;
    int16_t bugOffset = 0;

    QCheckBox* UseSwitch1 = nullptr;
    QCheckBox* UseSwitch2 = nullptr;
    QCheckBox* CheckUseGyroDrift = nullptr;
    QRadioButton* OptionShowCompass = nullptr;
    QRadioButton* OptionShowHeading = nullptr;
    QCheckBox* CheckReversCompassDirection = nullptr;
    QCheckBox* CheckUseHeadingBug = nullptr;
    QLabel* LabelHeadingLeft = nullptr;
    QLabel* LabelHeadingRight = nullptr;
    QLineEdit* boxCurrentHeading = nullptr;
    QLineEdit* boxCurrentBug = nullptr;
    EchoSlider* disk = nullptr;
    EchoSlider* bug = nullptr;

public slots:
    void UseSwitch_Click();
    void CheckReversCompassDirection_Click();
    void DiskNudge_Click(int step);
    void BugNudge_Click(int step);
    void SetDisk_Click();
    void SetBug_Click();
    void ResetCalibration_Click();
    void cmdRecalibrate_Click();
    void cmdReadStatus_Click();

protected:
    void buildControls(QWidget* content) override;
    void opening() override;
    void activation() override;
    std::optional<std::vector<FieldWrite>> writtenFields() override;
    void afterApply() override;

private:
    int knobWord() const;
};
