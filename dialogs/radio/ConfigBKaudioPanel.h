#pragma once
// "Configure Bendix/King Audio Panel" (type 125): binds the panel to functions 38 and 180,
// tests its marker lamps and reads its selector and ten buttons back.

#include "dialogs/radio/RadioDialog.h"

class ConfigBKaudioPanel : public RadioDialog {
    Q_OBJECT
public:
    explicit ConfigBKaudioPanel(QWidget* parent = nullptr);

    QCheckBox* CheckOuterMarker = nullptr;
    QCheckBox* CheckMiddleMarker = nullptr;
    QCheckBox* CheckInnerMarker = nullptr;
    QLineEdit* boxRotary = nullptr;

public slots:
    void CmdSetMarkers_Click();

protected:
    int radioClass() const override { return 5; }
    void buildControls(QWidget* content) override;
    std::vector<FieldWrite> radioFields() override;
    void decode(const QByteArray& block) override;

private:
    // The ten indicator boxes by reply character (7 or 8) and bit.
    struct Indicator {
        QLineEdit* box;
        int position;
        int bit;
    };
    std::vector<Indicator> indicators_;
};
