#pragma once
// "Configure Radio Magnetic Indicator": type 130, every model but the 737 one. Green and
// yellow needle each follow VOR1 or VOR2; an INOP flag.

#include "dialogs/needle/RmiDialog.h"

class ConfigRMI : public RmiDialog {
    Q_OBJECT
public:
    explicit ConfigRMI(QWidget* parent = nullptr);

    QRadioButton* OptionVOR1Yel = nullptr;
    QRadioButton* OptionVOR2Yel = nullptr;
    QRadioButton* OptionVOR1Grn = nullptr;
    QRadioButton* OptionVOR2Grn = nullptr;

protected:
    QGroupBox* buildSourcesFrame(QWidget* parent) override;
    QGroupBox* buildFlagsFrame(QWidget* parent) override;
    void showSources(const GaugeEntry& g) override;
    bool frame737Shown(const GaugeEntry& g) const override { return g.GaugeModel == 2; }
    int moreSettingsBits() const override { return 0; }
    std::vector<FieldWrite> modelFields() const override;
};
