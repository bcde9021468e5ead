#pragma once
// "Configure and Test 737 Radio Magnetic Indicator": type 130, model 3. Left and right
// needle; one or two VOR and ADF receivers; bearings that can be sent without a good
// signal; HDG, left and right flags.

#include "dialogs/needle/RmiDialog.h"

class ConfigStdRMI737 : public RmiDialog {
    Q_OBJECT
public:
    explicit ConfigStdRMI737(QWidget* parent = nullptr);

    QRadioButton* OptionVORSingle = nullptr;
    QRadioButton* OptionVORDual = nullptr;
    QRadioButton* OptionADFsingle = nullptr;
    QRadioButton* OptionADFdual = nullptr;

protected:
    QGroupBox* buildSourcesFrame(QWidget* parent) override;
    QGroupBox* buildFlagsFrame(QWidget* parent) override;
    void showSources(const GaugeEntry& g) override;
    bool frame737Shown(const GaugeEntry&) const override { return true; }
    int moreSettingsBits() const override;
    std::vector<FieldWrite> modelFields() const override;
};
