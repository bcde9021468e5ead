#pragma once
// "Configure Cessna Enginecluster": the eight-meter engine-cluster gauge on the bus
// (type 8). One calibration plate per meter, packed into the record; test sliders, needle
// speed and backlight; each meter can be handed to the calibration editor.

#include "dialogs/UnitDialogFrame.h"

#include <array>

class ConfigCessnaEngineCluster : public UnitDialogFrame {
    Q_OBJECT
public:
    explicit ConfigCessnaEngineCluster(QWidget* parent = nullptr);

    static constexpr int Meters = 8;
    std::array<QComboBox*, Meters> ComboPlate{};
    std::array<QSlider*, Meters> SliderValue1{};
    SpeedSlider* speed = nullptr;
    LightsPair* lights = nullptr;

    // The plate number of a meter's list; 0 without a selection.
    int plateOf(int meter) const;

public slots:
    void cmdCalibrate_Click(int meter);

protected:
    void buildControls(QWidget* content) override;
    void activation() override;
    std::optional<std::vector<FieldWrite>> writtenFields() override;
};
