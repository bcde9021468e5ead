#include "yokes/ui/frmForceCurve.h"

#include "config/Tables.h"
#include "platform/Num.h"
#include "yokes/YokeView.h"
#include "yokes/ui/YokeWidgets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace {

constexpr int px(double twips) { return int(twips / frmForceCurve::TwipsPerPixel); }
const QColor Navy(0, 0, 128);   // 8388608
const QColor Red(255, 0, 0);    // 255
constexpr int MarkerWidth = 120, MarkerHeight = 160;   // twips, placed at X - 60, Y - 80

// The window's face, measured in twips from its corner: the profile is drawn on it, its
// labels and slider sit on it, and presses pass through it to the window.
class Canvas : public QWidget {
public:
    Canvas(QWidget* parent, std::function<void(QPainter&)> draw) : QWidget(parent), draw_(std::move(draw)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        draw_(p);
    }

private:
    std::function<void(QPainter&)> draw_;
};

} // namespace

frmForceCurve::frmForceCurve()
{
    setObjectName(QStringLiteral("frmForceCurve"));
    setWindowTitle(QStringLiteral("Force Feedback Profile"));
    canvas_ = new Canvas(this, [this](QPainter& p) { drawProfile(p); });
    // As wide as the last airspeed label reaches.
    canvas_->setFixedSize(px(AreaRight + 450), px(8200));
    // The face keeps the window's usual margins: the force labels at its left edge would
    // otherwise touch the frame. The panel beside it takes the width its texts need, so
    // that the window fits a screen 1024 pixels wide.
    auto* face = new QHBoxLayout(this);
    face->addWidget(canvas_, 0, Qt::AlignTop);
    QWidget* const c = canvas_;

    LabelForceSelection = named(new QLabel(c), QStringLiteral("LabelForceSelection"));
    LabelForceSelection->setGeometry(px(AreaLeft), px(60), px(6000), px(300));
    for (int p = 0; p <= 10; ++p) {
        auto* l = new QLabel(QStringLiteral("%1%").arg(p * 10), c);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Clear of the airspeed labels' "0", which is centred under the axis.
        l->setGeometry(0, px(AreaBottom - 500 * p - 120), px(AreaLeft - 250), px(240));
    }
    for (int k = 0; k <= 10; ++k) {
        Labelspeed[size_t(k)] = named(new QLabel(QStringLiteral("0"), c), elementName(QStringLiteral("Labelspeed"), k));
        Labelspeed[size_t(k)]->setAlignment(Qt::AlignCenter);
        Labelspeed[size_t(k)]->setGeometry(px(AreaLeft + 1000 * k - 450), px(AreaBottom + 100), px(900), px(240));
    }
    auto* axis = new QLabel(QStringLiteral("<    Airspeed (Knots)   > "), c);
    axis->setAlignment(Qt::AlignCenter);
    axis->setGeometry(px(AreaLeft), px(AreaBottom + 360), px(AreaRight - AreaLeft), px(240));

    for (int k = 1; k <= 10; ++k) {
        auto* m = named(new QWidget(c), elementName(QStringLiteral("Calibrationpoint"), k));
        m->setAutoFillBackground(true);
        // Presses go to the window, which picks by distance.
        m->setAttribute(Qt::WA_TransparentForMouseEvents);
        m->resize(px(MarkerWidth), px(MarkerHeight));
        Calibrationpoint[size_t(k)] = m;
        colourMarker(k, false);
    }

    // Maximum airspeed.
    auto* speed = new QWidget(c);
    speed->setGeometry(px(AreaLeft), px(AreaBottom + 700), px(AreaRight - AreaLeft), px(1000));
    auto* sg = new QGridLayout(speed);
    SliderAirspeed = named(new QSlider(Qt::Horizontal, speed), QStringLiteral("SliderAirspeed"));
    SliderAirspeed->setRange(1, 20);
    SliderAirspeed->setPageStep(1);
    sg->addWidget(new QLabel(QStringLiteral("1 "), speed), 0, 0);
    sg->addWidget(SliderAirspeed, 0, 1);
    sg->addWidget(new QLabel(QStringLiteral("20 "), speed), 0, 2);
    auto* caption = new QLabel(QStringLiteral("Maximum Airspeed (Knots x 100)"), speed);
    caption->setAlignment(Qt::AlignCenter);
    sg->addWidget(caption, 1, 1);
    connect(SliderAirspeed, &QSlider::valueChanged, this, [this] { SliderAirspeed_Scroll(); });
    // The window opens on the plot's side: a first focus in the panel right of it would
    // scroll the force labels out of a narrow screen.
    setFirstFocus(SliderAirspeed);

    // The panel right of the area, its top level with the area's.
    auto* panel = new QWidget(this);
    face->addWidget(panel);
    auto* pv = new QVBoxLayout(panel);
    pv->setContentsMargins(0, px(AreaTop), 0, 0);

    auto* point = new QGroupBox(QStringLiteral("Calibration Point"), panel);
    auto* cg = new QGridLayout(point);
    boxAirspeed = ui::displayBox(point, "boxAirspeed");
    BoxForce = ui::displayBox(point, "BoxForce");
    // As wide as the values they show, not a typed line's width.
    for (QLineEdit* b : {boxAirspeed, BoxForce}) {
        ui::fitText(b, QStringLiteral("0000.00"));
        b->setMaximumWidth(b->minimumWidth());
    }
    cg->addWidget(new QLabel(QStringLiteral("Airspeed"), point), 0, 0);
    cg->addWidget(boxAirspeed, 0, 1);
    cg->addWidget(new QLabel(QStringLiteral("Kts"), point), 0, 2);
    cg->addWidget(new QLabel(QStringLiteral("Force"), point), 1, 0);
    cg->addWidget(BoxForce, 1, 1);
    cg->addWidget(new QLabel(QStringLiteral("%"), point), 1, 2);
    pv->addWidget(point);

    auto* surface = new QGroupBox(QStringLiteral("Surface Selection"), panel);
    auto* svl = new QVBoxLayout(surface);
    OptionAilerons = named(new QRadioButton(QStringLiteral("Ailerons force profile"), surface),
                           QStringLiteral("OptionAilerons"));
    OptionElevator = named(new QRadioButton(QStringLiteral("Eleveator force Profile"), surface),
                           QStringLiteral("OptionElevator"));
    OptionAilerons->setChecked(true);
    svl->addWidget(OptionAilerons);
    svl->addWidget(OptionElevator);
    connect(OptionAilerons, &QRadioButton::clicked, this, &frmForceCurve::OptionAilerons_Click);
    connect(OptionElevator, &QRadioButton::clicked, this, &frmForceCurve::OptionElevator_Click);
    pv->addWidget(surface);

    auto* actions = new QGroupBox(QStringLiteral("Actions"), panel);
    auto* av = new QVBoxLayout(actions);
    auto button = [&](QPushButton*& b, const char* name, const QString& text, QWidget* parent, QVBoxLayout* into,
                      void (frmForceCurve::*handler)()) {
        b = named(new QPushButton(text, parent), QString::fromLatin1(name));
        into->addWidget(b);
        connect(b, &QPushButton::clicked, this, handler);
    };
    button(cmdRedraw, "cmdRedraw", QStringLiteral("Redraw "), actions, av, &frmForceCurve::cmdRedraw_Click);
    button(cmdLinear, "cmdLinear", QStringLiteral("Set Linear"), actions, av, &frmForceCurve::cmdLinear_Click);
    button(CmdSaveCurve, "CmdSaveCurve", QStringLiteral("Save Profile"), actions, av, &frmForceCurve::CmdSaveCurve_Click);
    button(CmdReload, "CmdReload", QStringLiteral("Reload"), actions, av, &frmForceCurve::CmdReload_Click);
    pv->addWidget(actions);
    button(CmdClose, "CmdClose", QStringLiteral("Close"), panel, pv, &frmForceCurve::CmdClose_Click);
    auto* note = new QLabel(QStringLiteral("Note: Force Curve is valid for both Yoke 1 and Yoke 2."), panel);
    note->setWordWrap(true);
    // It wraps to the width of the frames above rather than widen the panel.
    note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    pv->addWidget(note);
    pv->addStretch(1);
}

void frmForceCurve::Form_Load() { SliderAirspeed_Scroll(); }

void frmForceCurve::Form_Activate() { CmdReload_Click(); }

void frmForceCurve::CmdReload_Click()
{
    if (OptionElevator->isChecked())
        OptionElevator_Click();
    else
        OptionAilerons_Click();
}

void frmForceCurve::OptionAilerons_Click()
{
    LabelForceSelection->setText(QStringLiteral("Force Profile Ailerons"));
    PickedPoint = 0;
    boxAirspeed->clear();
    BoxForce->clear();
    loadSurface(T.ForceProfileAilerons);
}

void frmForceCurve::OptionElevator_Click()
{
    LabelForceSelection->setText(QStringLiteral("Force Profile Elevator"));
    loadSurface(T.ForceProfileElevator);
}

void frmForceCurve::loadSurface(const std::array<std::array<float, 13>, 3>& profile)
{
    for (size_t k = 0; k <= 12; ++k) {
        ProfileWork[1][k] = profile[1][k];
        ProfileWork[2][k] = profile[2][k];
    }
    // A profile never saved is all zero, which is the window's corner, not a point of the
    // plot: it shows as no force at any airspeed. Any other point is kept inside the area.
    bool neverSaved = true;
    for (size_t k = 0; k <= 10; ++k)
        neverSaved = neverSaved && ProfileWork[1][k] == 0 && ProfileWork[2][k] == 0;
    for (size_t k = 0; k <= 10; ++k) {
        float& x = ProfileWork[1][k];
        float& y = ProfileWork[2][k];
        if (neverSaved) {
            x = float(AreaLeft + 1000 * int(k));
            y = float(AreaBottom);
        } else {
            x = std::isnan(x) ? float(AreaLeft) : std::clamp(x, float(AreaLeft), float(AreaRight));
            y = std::isnan(y) ? float(AreaBottom) : std::clamp(y, float(AreaTop), float(AreaBottom));
        }
    }
    SliderAirspeed->setValue(sliderValueFor(ProfileWork[1][12]));
    SliderAirspeed_Scroll();
    cmdRedraw_Click();
}

int frmForceCurve::sliderValueFor(float stored)
{
    // A profile never saved holds 0: it shows at the nearest end of the slider.
    if (std::isnan(stored))
        return 1;
    return int(std::clamp(roundHalfEven(double(stored)), 1.0, 20.0));
}

void frmForceCurve::SliderAirspeed_Scroll()
{
    PickedPoint = 0;
    boxAirspeed->clear();
    BoxForce->clear();
    const int step = SliderAirspeed->value() * 10;
    for (int k = 1; k <= 10; ++k)
        Labelspeed[size_t(k)]->setText(QString::number(step * k));
    ProfileWork[1][12] = float(SliderAirspeed->value());
}

void frmForceCurve::placeMarker(int k)
{
    Calibrationpoint[size_t(k)]->move(px(double(ProfileWork[1][size_t(k)]) - MarkerWidth / 2),
                                      px(double(ProfileWork[2][size_t(k)]) - MarkerHeight / 2));
}

void frmForceCurve::drawLines()
{
    for (size_t k = 0; k <= 9; ++k)
        CalLine[k] = QLineF(ProfileWork[1][k], ProfileWork[2][k], ProfileWork[1][k + 1], ProfileWork[2][k + 1]);
    canvas_->update();
}

void frmForceCurve::cmdRedraw_Click()
{
    for (int k = 1; k <= 10; ++k)
        placeMarker(k);
    drawLines();
    SliderAirspeed->setValue(sliderValueFor(ProfileWork[1][12]));
    SliderAirspeed_Scroll();
}

void frmForceCurve::cmdLinear_Click()
{
    for (size_t k = 0; k <= 10; ++k) {
        ProfileWork[1][k] = float(AreaLeft + 1000 * int(k));
        ProfileWork[2][k] = float(AreaBottom - 500 * int(k));
    }
    cmdRedraw_Click();
}

void frmForceCurve::CmdSaveCurve_Click()
{
    ProfileWork[1][12] = float(SliderAirspeed->value());
    auto& target = OptionAilerons->isChecked() ? T.ForceProfileAilerons : T.ForceProfileElevator;
    for (size_t k = 0; k <= 12; ++k) {
        target[1][k] = ProfileWork[1][k];
        target[2][k] = ProfileWork[2][k];
    }
}

void frmForceCurve::CmdClose_Click() { Forms::unload<frmForceCurve>(); }

void frmForceCurve::colourMarker(int k, bool picked)
{
    QPalette p = Calibrationpoint[size_t(k)]->palette();
    p.setColor(QPalette::Window, picked ? Red : Navy);
    Calibrationpoint[size_t(k)]->setPalette(p);
}

void frmForceCurve::Form_MouseDown(int, int, float x, float y)
{
    for (int k = 1; k <= 10; ++k)
        colourMarker(k, false);
    PickedPoint = 0;
    int picked = 0;
    for (int k = 1; k <= 10; ++k)
        if (std::fabs(ProfileWork[1][size_t(k)] - x) < 100 && std::fabs(ProfileWork[2][size_t(k)] - y) < 100)
            picked = k;   // the last match wins
    if (picked > 0) {
        colourMarker(picked, true);
        PickedPoint = int16_t(picked);
    }
    Dragging = true;
}

void frmForceCurve::Form_MouseMove(int, int, float x, float y)
{
    x = std::clamp(x, float(AreaLeft), float(AreaRight));
    y = std::clamp(y, float(AreaTop), float(AreaBottom));
    if (!Dragging || PickedPoint <= 0)
        return;
    ProfileWork[1][size_t(PickedPoint)] = std::floor(x);
    ProfileWork[2][size_t(PickedPoint)] = std::floor(y);
    placeMarker(PickedPoint);
    drawLines();
}

void frmForceCurve::Form_MouseUp(int, int, float, float)
{
    Dragging = false;
    if (PickedPoint <= 0)
        return;
    const double x = ProfileWork[1][size_t(PickedPoint)];
    const float y = ProfileWork[2][size_t(PickedPoint)];
    boxAirspeed->setText(QString::number(SliderAirspeed->value() * 100 * (x - AreaLeft) / 10000, 'g', 15));
    BoxForce->setText(QString::number(float((AreaBottom - y) / 5000 * 100), 'g', 7));
}

void frmForceCurve::drawProfile(QPainter& p) const
{
    p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
    p.drawRect(QRectF(px(AreaLeft), px(AreaTop), px(AreaRight - AreaLeft), px(AreaBottom - AreaTop)));
    p.setPen(QPen(Qt::black, 2));
    const double s = 1.0 / TwipsPerPixel;
    for (const QLineF& l : CalLine)
        p.drawLine(QLineF(l.p1() * s, l.p2() * s));
}

QPointF frmForceCurve::twipsAt(const QMouseEvent* e) const
{
    // Where the face is, however far the window is scrolled.
    return (e->position() - QPointF(canvas_->mapTo(this, QPoint(0, 0)))) * TwipsPerPixel;
}

void frmForceCurve::mousePressEvent(QMouseEvent* e)
{
    const QPointF at = twipsAt(e);
    Form_MouseDown(0, 0, float(at.x()), float(at.y()));
}

void frmForceCurve::mouseMoveEvent(QMouseEvent* e)
{
    const QPointF at = twipsAt(e);
    Form_MouseMove(0, 0, float(at.x()), float(at.y()));
}

void frmForceCurve::mouseReleaseEvent(QMouseEvent* e)
{
    const QPointF at = twipsAt(e);
    Form_MouseUp(0, 0, float(at.x()), float(at.y()));
}
