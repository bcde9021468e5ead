#pragma once
// "Configure Single needle Gauge": binds a single-needle gauge (types 1 and 4) freely to a
// function and plate, moves and sets up its needle, and on model 2 calibrates it in the unit.

#include "dialogs/UnitDialogFrame.h"

#include <array>

class ConfigGaugeSN : public UnitDialogFrame {
    Q_OBJECT
public:
    explicit ConfigGaugeSN(QWidget* parent = nullptr);

    // Dialog state, kept from one loading to the next.
    EndStopWarning warning;

    FreeBinding* binding = nullptr;
    NeedleTestSlider* test = nullptr;
    QLineEdit* boxCalibrationValue = nullptr;
    QGroupBox* Frame52mmModel = nullptr;
    QGroupBox* FrameCommands = nullptr;

    static const QString HighResolutionResetMessage;
    static const QString CalibrationNoNumberMessage;

public slots:
    void GaugeSNInitialize();
    void cmdSetHigh_Click();
    void CmdLowRes_Click();
    void Nudge_Click(int k);
    void cmdSetCalibration_Click();
    void CmdTestCalibration_Click();
    void cmdResetCalibration_Click();

protected:
    void buildControls(QWidget* content) override;
    void opening() override;
    void activation() override;
    bool validate() override;
    std::optional<std::vector<FieldWrite>> writtenFields() override;

private:
    std::optional<double> calibrationBox();
};
