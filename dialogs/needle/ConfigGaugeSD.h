#pragma once
// "Configure Single Needle Gauge with Display": binds a single-needle gauge with a digit
// display (type 2) freely to a function and plate, and tests needle and display together.

#include "dialogs/UnitDialogFrame.h"

class ConfigGaugeSD : public UnitDialogFrame {
    Q_OBJECT
public:
    explicit ConfigGaugeSD(QWidget* parent = nullptr);

    FreeBinding* binding = nullptr;
    QSlider* SliderValue1 = nullptr;
    QLineEdit* BoxtestValue1 = nullptr;
    QLineEdit* MinValDisp = nullptr;
    QLineEdit* MaxValDisp = nullptr;
    QLineEdit* ActValDisp = nullptr;
    QRadioButton* DisplayOn = nullptr;
    QRadioButton* DisplayOff = nullptr;

public slots:
    void GaugeSDinitialize();
    void cmdCentre_Click();

protected:
    void buildControls(QWidget* content) override;
    void opening() override;
    void activation() override;
    bool validate() override;
    std::optional<std::vector<FieldWrite>> writtenFields() override;

private:
    // A position the needle takes while the slider is dragged.
    void dragged(int s);
    // A position the slider settled on: the needle, then the display.
    void settled(int s);
    void showDisplay(int s);
    // The limits rule: a limit below 0 becomes "0", one above 999 becomes "999".
    static void holdLimit(QLineEdit* box);

    LightsPair* lights_ = nullptr;
    int pressValue_ = 0;
};
