#pragma once
// Editor of one LED output of an I/O module: the function that lights it, the conditions,
// invert, the master inputs that govern it, and an on/off test.

#include "iomodules/ui/ConfigIomEditor.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSlider;

class ConfigOutput : public IomPointEditor {
    Q_OBJECT
public:
    ConfigOutput();

    static const QString FreeValueMessage;
    static const QString NoConditionMessage;

    void OutputInitialize();

    QComboBox* OutFunction = nullptr;
    QSlider* Slider1 = nullptr;
    QLineEdit* boxCrossoverPercentage = nullptr;
    QLineEdit* boxSliderValue = nullptr;
    QCheckBox* LedOnAtMinimum = nullptr;
    QCheckBox* LedOnAtMaximum = nullptr;
    QCheckBox* LedOnAtCrossover = nullptr;
    QCheckBox* LedOnFreeValue = nullptr;
    QLineEdit* boxFreeValue = nullptr;
    QRadioButton* OutNormal = nullptr;
    QRadioButton* OutInvert = nullptr;
    QCheckBox* Master1 = nullptr;
    QCheckBox* Master2 = nullptr;
    QRadioButton* OptionLedOn = nullptr;
    QRadioButton* OptionLedOff = nullptr;

public slots:
    void ComboClass_Click();
    void OutFunction_Click();
    void OutFunction_Change();
    void Slider1_Scroll();
    void OptionLedOn_Click();
    void OptionLedOff_Click();
    void CmdSet_Click() override;

protected:
    void build(QWidget* c) override;

private:
    bool load(const IomRow& r);
    bool ShowFunctionDetails();
    // The value of one slider step, (Max - Min) / 100.
    double step_ = 0;
};
