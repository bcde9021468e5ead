#pragma once
// Editor of one analogue channel of an I/O module: the function it drives and how the raw
// reading 0..1023 maps onto the function's range.

#include "iomodules/ui/ConfigIomEditor.h"

class QComboBox;
class QLineEdit;
class QSlider;

class ConfigAnalogue : public IomPointEditor {
    Q_OBJECT
public:
    ConfigAnalogue();

    static const QString RangeMessage;
    static const QString DeadbandMessage;

    // Loads the point CurrentIoRow into the controls.
    void AnalogueInitialize();

    QComboBox* AnFunction = nullptr;
    QSlider* SliderMin = nullptr;
    QSlider* SliderCentre = nullptr;
    QSlider* SliderMax = nullptr;
    QLineEdit* BoxMin = nullptr;
    QLineEdit* BoxCentre = nullptr;
    QLineEdit* BoxMax = nullptr;
    QLineEdit* boxOffsetLow = nullptr;
    QLineEdit* boxOffsetCentre = nullptr;
    QLineEdit* boxOffsetHigh = nullptr;
    QLineEdit* boxDeadBand = nullptr;

public slots:
    void ComboClass_Click();
    void AnFunction_Click();
    void AnFunction_Change();
    void SliderMin_Scroll();
    void SliderCentre_Scroll();
    void SliderMax_Scroll();
    void CmdSet_Click() override;

protected:
    void build(QWidget* c) override;

private:
    // The loading's steps; false at the first value a control refuses.
    bool load(const IomRow& r);
    // A raw-reading slider 0..1023.
    static QSlider* slider(QWidget* p, const char* name, int value);
};
