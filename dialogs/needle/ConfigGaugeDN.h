#pragma once
// "Configure Gauges": binds the two needles of a dual-needle gauge (types 3, 5 and 6)
// freely to functions and plates, and moves, turns and lights them for testing.

#include "dialogs/UnitDialogFrame.h"

class ConfigGaugeDN : public UnitDialogFrame {
    Q_OBJECT
public:
    explicit ConfigGaugeDN(QWidget* parent = nullptr);

    // Dialog state, kept from one loading to the next: one warning serves both needles.
    EndStopWarning warning;

    FreeBinding* needle1 = nullptr;
    FreeBinding* needle2 = nullptr;
    NeedleTestSlider* test1 = nullptr;
    NeedleTestSlider* test2 = nullptr;
    QRadioButton* Needle1CW = nullptr;
    QRadioButton* Needle1CCW = nullptr;
    QRadioButton* Needle2CW = nullptr;
    QRadioButton* Needle2CCW = nullptr;

    static const QString NoFunctionNeedle1;
    static const QString NoFunctionNeedle2;
    static const QString NoPlateNeedle1;
    static const QString NoPlateNeedle2;

public slots:
    void GaugeDNInitialize();
    void cmdSetDirection_Click();

protected:
    void buildControls(QWidget* content) override;
    void opening() override;
    void activation() override;
    bool validate() override;
    std::optional<std::vector<FieldWrite>> writtenFields() override;
};
