#pragma once
// What the two radio magnetic indicator dialogs share: compass card, two bearing needles,
// DME displays and their settings words, lights and backlight, bearings with their source,
// the needle-source read-back and the calibration of card and needles, whose offset lives
// as long as the program. Each model names its needles, bearing buttons and flags itself.

#include "dialogs/needle/RmiWords.h"
#include "dialogs/UnitDialogFrame.h"

#include <array>

class RmiDialog : public UnitDialogFrame {
    Q_OBJECT
public:
    static const QString BearingNoNumberMessage;

    // Dialog state, kept from one loading to the next.
    int16_t calibrationOffset = 0;
    int calibrationElement = 0;

    QRadioButton* OptionHasDME = nullptr;
    QRadioButton* OptionNoDME = nullptr;
    QRadioButton* OptionShowIfADFYes = nullptr;
    QRadioButton* OptionShowIfADFNo = nullptr;
    QRadioButton* OptionCompass = nullptr;
    QRadioButton* OptionHDG = nullptr;
    QGroupBox* FrameDME1 = nullptr;
    QGroupBox* FrameDME2 = nullptr;
    QGroupBox* Frame737 = nullptr;
    QRadioButton* OptionDisplaysOn = nullptr;
    QRadioButton* OptionCalibrateCompass = nullptr;
    std::array<QPushButton*, 4> nudges{};   // NL1, NL10, NR1, NR10
    LightsPair* lights = nullptr;

public slots:
    void CmdReadNeedleSelection_Click();
    void cmdResetCalibration_Click();
    void cmdSetCalibration_Click();
    void Nudge_Click(RmiWords::Nudge n);
    void Bearing_Click(int k);

public:
    // What the models name differently.
    struct Bearing {
        const char* button;
        const char* caption;
        const char* box;
        const char* signal;   // "Signal Good" check box; nullptr on a model without
        int sourceBits;
    };
    struct Variant {
        int (*cardSpeed)(int);
        int (*needleSpeed)(int);
        // The green slider and box test one needle, the yellow ones the other.
        const char* greenLabel;
        const char* yellowLabel;
        int greenBits;
        int yellowBits;
        const char* selectionFrame;
        const char* greenSelectionLabel;
        const char* yellowSelectionLabel;
        std::array<Bearing, 4> bearings;
        // Calibration options for element 2 and 3: name and caption.
        std::array<std::pair<const char*, const char*>, 2> calibrateNeedles;
    };

protected:
    RmiDialog(UnitDialog which, const Variant& variant, QWidget* parent);

    void buildControls(QWidget* content) override;
    void opening() override;
    std::optional<std::vector<FieldWrite>> writtenFields() override;

    // The model's own parts: the frame of its record choices (in the assignment frame),
    // the flags frame, and what they open with and Apply writes.
    virtual QGroupBox* buildSourcesFrame(QWidget* parent) = 0;
    virtual QGroupBox* buildFlagsFrame(QWidget* parent) = 0;
    virtual void showSources(const GaugeEntry& g) = 0;
    virtual bool frame737Shown(const GaugeEntry& g) const = 0;
    // GaugePlate1 bits beyond the shared three; the other fields Apply writes.
    virtual int moreSettingsBits() const = 0;
    virtual std::vector<FieldWrite> modelFields() const = 0;

private:
    QGroupBox* buildAssignment(QWidget* c, QWidget*& lightsAndSpeeds);
    QGroupBox* buildTest(QWidget* c);
    QGroupBox* buildCalibration(QWidget* c);
    void showDme(bool has);

    const Variant& variant_;
    std::array<QRadioButton*, 3> calibrateOptions_{};
};
