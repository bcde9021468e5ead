#pragma once
// "Gaugeplate calibration": the plates of a needle's category, a 21-row working copy of
// one plate, the needle slider that drives the handed-over needle, and the assignment of
// a plate to the needle.

#include "configui/PlateGrid.h"
#include "platform/ui/Forms.h"

#include <QColor>
#include <QVector>
#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSlider;

class frmCalibrate : public KForm {
    Q_OBJECT
public:
    explicit frmCalibrate(QWidget* parent = nullptr);

    void Form_Load() override;
    void Form_Unload() override;

    // Window state kept across openings.
    PlateGrid Grid;
    int16_t PlateCategory = 0;
    int16_t FunctionNr = 0;

    // The plate number of the selected list line; -1 without a selection.
    int selectedPlate() const;

    std::array<QLineEdit*, PlateRows> Curve1{};
    std::array<QLineEdit*, PlateRows> boxLinearStep{};
    std::array<QPushButton*, PlateRows> boxValue{};
    std::array<QPushButton*, PlateRows> SetStep{};
    std::array<QLabel*, PlateRows> LabelCalibrationPoint{};
    std::array<QRadioButton*, 5> OptionScale{};
    QGroupBox* Frame1 = nullptr;
    QLabel* CalibrationAction = nullptr;
    QListWidget* ListPlates = nullptr;
    QSlider* SliderMoveNeedle = nullptr;
    QScrollBar* UpDown1 = nullptr;

public slots:
    void CmdCreateNewPlate_Click();
    void cmdSetNewName_Click();
    void CmdCalibrateNewPlate_Click();
    void CmdSaveNewPlate_Click();
    void cmdCancelAdd_Click();
    void CmdRenamePlate_Click();
    void CmdUpdatePlate_Click();
    void cmdLoadPlate_Click();
    void cmdSavePlate_Click();
    void CmdCancel2_Click();
    void cmdSetValue_Click();
    void cmdLinearVal_Click();
    void cmdResetVal_Click();
    void cmdLinearSteps_Click();
    void cmdClearStep_Click();
    void cmdSetCheck_Click();
    void boxValue_Click(int Index);
    void CmdCalValuePlus_Click();
    void CmdCalValMin_Click();
    void CmdSetMinimum_Click();
    void CmdMaximum_Click();
    void cmdUpdateMinMax_Click();
    void CmdClose_Click();
    void ListPlates_Click();

    void SliderMoveNeedle_Scroll(int position);
    void SliderMoveNeedle_Change();
    void cmdSliderMin_Click();
    void cmdSliderPlus_Click();
    void SetStep_Click(int Index);
    void UpDown1_Change();
    void cmdSetPlateToGauge_Click();
    void cmdShowFunction_Click();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void loadWindow();
    void pullGrid();
    // Runs one grid operation on the boxes and shows its message, if any.
    void applyToGrid(QString (PlateGrid::*operation)());
    void pushGrid();
    void setRowEnabled(int k, bool on);
    void highlight(std::array<QLineEdit*, PlateRows>& column, int k);
    void setStatus(const QString& text, const QColor& colour);
    void setNameBoxEditable(QLineEdit* box, bool editable);
    void addToTransfer(double sign);
    QGroupBox* FrameNewPlate = nullptr;
    QGroupBox* FrameCurrentPlate = nullptr;
    QGroupBox* FrameFunction = nullptr;
    QLineEdit* BoxNameNewPlate = nullptr;
    QLineEdit* boxNewPlateNumber = nullptr;
    QLineEdit* boxCurrentPlateNr = nullptr;
    QLineEdit* CurrentPlateName = nullptr;
    QLineEdit* BoxValueToTransfer = nullptr;
    QLineEdit* CaliCategoryName = nullptr;
    QLineEdit* CaliFunctionName = nullptr;
    QLineEdit* CalMinimumValue = nullptr;
    QLineEdit* CalMaximumValue = nullptr;
    QLineEdit* boxGaugeID = nullptr;
    QLineEdit* boxGaugeType = nullptr;
    QLineEdit* BoxNeedleNr = nullptr;
    QLineEdit* boxCurrentFunction = nullptr;
    QLineEdit* boxCurrentCategory = nullptr;
    QLineEdit* BoxSeqNr = nullptr;
    QLineEdit* boxSliderNeedle = nullptr;
    QPushButton* CmdCreateNewPlate = nullptr;
    QPushButton* cmdSetNewName = nullptr;
    QPushButton* CmdCalibrateNewPlate = nullptr;
    QPushButton* CmdSaveNewPlate = nullptr;
    QPushButton* cmdCancelAdd = nullptr;
    // Plate number of each list line: numbers of four digits don't fit the line's
    // three-character prefix.
    QVector<int> linePlates_;
    // The plate the grid was last loaded from.
    int shownPlate_ = -1;
    // The line loaded since the last mouse press on the list; -1 when none.
    int loadedSincePress_ = -1;
};
