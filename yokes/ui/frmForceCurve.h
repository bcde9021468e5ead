#pragma once
// The force profile editor: eleven points of force over airspeed per surface, dragged
// with the mouse on a drawing area measured in twips. Mouse positions convert at
// 15 twips per pixel. One profile pair serves both yokes.

#include "platform/ui/Forms.h"

#include <QLineF>
#include <array>
#include <cstdint>

class QLabel;
class QPainter;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

class frmForceCurve : public KForm {
    Q_OBJECT
public:
    static constexpr int TwipsPerPixel = 15;
    // The drawing area in twips: airspeed to the right, force upwards.
    static constexpr int AreaLeft = 800, AreaRight = 10800, AreaTop = 500, AreaBottom = 5500;

    frmForceCurve();

    // Columns 1 (X) and 2 (Y) of rows 0..10 are the points, (1, 12) the slider value.
    std::array<std::array<float, 13>, 3> ProfileWork{};
    int16_t PickedPoint = 0;
    bool Dragging = false;

    std::array<QWidget*, 11> Calibrationpoint{};   // 1..10
    std::array<QLineF, 10> CalLine{};              // in twips
    std::array<QLabel*, 11> Labelspeed{};
    QSlider* SliderAirspeed = nullptr;
    QLineEdit* boxAirspeed = nullptr;
    QLineEdit* BoxForce = nullptr;
    QRadioButton* OptionAilerons = nullptr;
    QRadioButton* OptionElevator = nullptr;
    QLabel* LabelForceSelection = nullptr;
    QPushButton* cmdRedraw = nullptr;
    QPushButton* cmdLinear = nullptr;
    QPushButton* CmdSaveCurve = nullptr;
    QPushButton* CmdReload = nullptr;
    QPushButton* CmdClose = nullptr;

    void Form_Load() override;
    void Form_Activate() override;
    void OptionAilerons_Click();
    void OptionElevator_Click();
    void SliderAirspeed_Scroll();
    void cmdRedraw_Click();
    void cmdLinear_Click();
    void CmdSaveCurve_Click();
    void CmdReload_Click();
    void CmdClose_Click();
    // x and y in twips of the window; button and shift are not used.
    void Form_MouseDown(int button, int shift, float x, float y);
    void Form_MouseMove(int button, int shift, float x, float y);
    void Form_MouseUp(int button, int shift, float x, float y);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void drawProfile(QPainter& p) const;
    // A press or move in twips of the window's face.
    QPointF twipsAt(const QMouseEvent* e) const;
    void loadSurface(const std::array<std::array<float, 13>, 3>& profile);
    void placeMarker(int k);
    void drawLines();
    void colourMarker(int k, bool picked);
    // The slider value for a stored maximum airspeed: whole, within 1..20.
    static int sliderValueFor(float stored);

    QWidget* canvas_ = nullptr;
};
