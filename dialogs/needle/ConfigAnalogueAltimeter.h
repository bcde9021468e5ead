#pragma once
// "Configure and Test Analogue Altimeter": the three-needle altimeter (type 101, version 5).
// The altimeters' shared settings, a status poll showing whether the needles still move,
// and the calibration of each needle against an absolute offset.

#include "dialogs/needle/AltimeterDialog.h"

#include <optional>

class ConfigAnalogueAltimeter : public AltimeterDialog {
    Q_OBJECT
public:
    explicit ConfigAnalogueAltimeter(QWidget* parent = nullptr);

    static const QString BusyText;
    static const QString ReadyText;

    QLineEdit* boxStatus = nullptr;
    QCheckBox* CheckBlockReset = nullptr;
    QRadioButton* Option100Feet = nullptr;
    QRadioButton* Option1000Feet = nullptr;
    QRadioButton* Option10000feet = nullptr;
    QTimer* TimerScan = nullptr;

public slots:
    void CmdReadAirPress_Click() override;
    void TimerScan_Timer();
    void Nudge_Click(int k);
    void Command1_Click();
    void Command2_Click();

protected:
    void buildControls(QWidget* content) override;
    void opening() override;
    int plate1() const override { return 0; }

private:
    void showStatus(bool busy);

    // Marks of the last requests: only the unit's own blocks that came after them count.
    std::optional<uint64_t> pollAsked_;
    std::optional<uint64_t> readAsked_;
};
