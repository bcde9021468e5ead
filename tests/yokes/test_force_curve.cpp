// The force profile editor offscreen: Set Linear and Save, picking and dragging with
// synthetic mouse events at 15 twips per pixel, the release texts, the slider and Reload.
#include "LayoutChecks.h"
#include "ScriptedBoxes.h"

#include "config/Tables.h"
#include "yokes/YokeView.h"
#include "yokes/ui/frmConfigY1.h"
#include "yokes/ui/frmForceCurve.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Profile = std::array<std::array<float, 13>, 3>;

class ForceCurveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetTables();
        Forms::destroy<frmForceCurve>();
        w = Forms::show<frmForceCurve>();
    }
    void TearDown() override { Forms::destroy<frmForceCurve>(); }

    template <class W>
    W* child(const QString& name)
    {
        W* c = w->findChild<W*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    void click(const char* name) { child<QPushButton>(QString::fromLatin1(name))->click(); }
    // A mouse event at a point in twips of the window's face (whole pixels), which lies
    // within the window's margins.
    void mouse(QEvent::Type type, double xTwips, double yTwips)
    {
        const QWidget* face = child<QWidget>(elementName("Calibrationpoint", 1))->parentWidget();
        const QPointF at = QPointF(face->mapTo(w, QPoint(0, 0))) + QPointF(xTwips / 15, yTwips / 15);
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    void drag(double x0, double y0, double x1, double y1)
    {
        mouse(QEvent::MouseButtonPress, x0, y0);
        mouse(QEvent::MouseMove, x1, y1);
        mouse(QEvent::MouseButtonRelease, x1, y1);
    }
    void setSlider(int v) { child<QSlider>("SliderAirspeed")->setValue(v); }
    QString box(const char* name) { return child<QLineEdit>(QString::fromLatin1(name))->text(); }
    QPoint marker(int k) { return child<QWidget>(elementName("Calibrationpoint", k))->pos(); }
    static Profile linear(float top)
    {
        Profile p{};
        for (size_t k = 0; k <= 10; ++k) {
            p[1][k] = float(800 + 1000 * int(k));
            p[2][k] = float(5500 - 500 * int(k));
        }
        p[1][12] = top;
        return p;
    }

    frmForceCurve* w = nullptr;
};

TEST_F(ForceCurveTest, SetLinearAndSaveWriteTheSelectedSurfaceOnly)
{
    EXPECT_EQ(w->windowTitle(), "Force Feedback Profile");
    EXPECT_TRUE(child<QRadioButton>("OptionAilerons")->isChecked());
    EXPECT_EQ(child<QLabel>("LabelForceSelection")->text(), "Force Profile Ailerons");
    T.ForceProfileAilerons[1][11] = 7;   // not edited: written back as loaded
    T.ForceProfileAilerons[2][12] = 9;
    w->CmdReload_Click();

    click("cmdLinear");
    setSlider(4);
    click("CmdSaveCurve");
    Profile expected = linear(4);
    expected[1][11] = 7;
    expected[2][12] = 9;
    EXPECT_EQ(T.ForceProfileAilerons, expected);
    EXPECT_EQ(T.ForceProfileElevator, Profile{});
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(child<QLabel>(elementName("Labelspeed", k))->text(), QString::number(40 * k));
    EXPECT_EQ(w->CalLine[3], QLineF(3800, 4000, 4800, 3500));
    EXPECT_EQ(marker(5), QPoint((5800 - 60) / 15, (3000 - 80) / 15));

    // The elevator option loads its own (still empty) profile; Save goes there.
    child<QRadioButton>("OptionElevator")->click();
    EXPECT_EQ(child<QLabel>("LabelForceSelection")->text(), "Force Profile Elevator");
    EXPECT_EQ(w->ProfileWork[2][5], 5500);
    click("cmdLinear");
    setSlider(20);
    click("CmdSaveCurve");
    EXPECT_EQ(T.ForceProfileElevator, linear(20));
    EXPECT_FLOAT_EQ(T.ForceProfileAilerons[1][12], 4);
}

// A profile never saved is all zero; it must not put the points in the window's corner.
TEST_F(ForceCurveTest, StoredProfilesAreDrawnInsideTheArea)
{
    // Opened on the all-zero profile: a flat line at no force across the whole speed range.
    layout::saveScreenshot(w, QStringLiteral("force-profile-never-saved"));
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(marker(k), QPoint((800 + 1000 * k - 60) / 15, (5500 - 80) / 15)) << k;
    for (size_t k = 0; k < w->CalLine.size(); ++k)
        EXPECT_EQ(w->CalLine[k], QLineF(800 + 1000 * int(k), 5500, 1800 + 1000 * int(k), 5500)) << k;
    // Saved as shown; the stored profile stays as it is until then.
    EXPECT_EQ(T.ForceProfileAilerons, Profile{});
    click("CmdSaveCurve");
    for (size_t k = 0; k <= 10; ++k)
        EXPECT_EQ(T.ForceProfileAilerons[2][k], 5500) << k;

    // Points stored outside the area (an edited file) are drawn at its edge.
    Profile wild = linear(5);
    wild[1][3] = -4000;
    wild[2][3] = 90000;
    wild[1][7] = 30000;
    wild[2][7] = -10;
    T.ForceProfileElevator = wild;
    child<QRadioButton>("OptionElevator")->click();
    EXPECT_EQ(marker(3), QPoint((800 - 60) / 15, (5500 - 80) / 15));
    EXPECT_EQ(marker(7), QPoint((10800 - 60) / 15, (500 - 80) / 15));
    EXPECT_EQ(marker(5), QPoint((5800 - 60) / 15, (3000 - 80) / 15));
    for (int k = 1; k <= 10; ++k) {
        const QRect area(800 / 15 - 4, 500 / 15 - 5, 10000 / 15 + 8, 5000 / 15 + 10);
        EXPECT_TRUE(area.contains(marker(k))) << k;
    }
}

TEST_F(ForceCurveTest, APressPicksWithinReachAndTheLastMatchWins)
{
    click("cmdLinear");
    setSlider(4);
    struct Case {
        double x, y;
        int picked;
    };
    const Case cases[] = {
        {5800 + 90, 3000 - 90, 5},    // 6 pixels off: 90 twips in both directions
        {5800 + 105, 3000, 0},        // 105 twips: out of reach
        {5800, 3000 + 105, 0},
        {800, 5500, 0},               // point 0 is never picked
        {10800, 500, 10},
        {2000, 2000, 0},
    };
    for (const Case& c : cases) {
        mouse(QEvent::MouseButtonPress, c.x, c.y);
        EXPECT_EQ(w->PickedPoint, c.picked) << c.x << "," << c.y;
        EXPECT_TRUE(w->Dragging);
        mouse(QEvent::MouseButtonRelease, c.x, c.y);
        EXPECT_FALSE(w->Dragging);
        for (int k = 1; k <= 10; ++k) {
            const QColor colour = child<QWidget>(elementName("Calibrationpoint", k))->palette().color(QPalette::Window);
            EXPECT_EQ(colour, k == c.picked ? QColor(255, 0, 0) : QColor(0, 0, 128)) << k;
        }
    }
    // The exact distances, in twips: 99 reaches, 100 does not.
    w->Form_MouseDown(1, 0, 5800 - 99, 3000 + 99);
    EXPECT_EQ(w->PickedPoint, 5);
    w->Form_MouseDown(1, 0, 5800 - 100, 3000);
    EXPECT_EQ(w->PickedPoint, 0);
    w->Form_MouseUp(1, 0, 0, 0);
    // Two points within reach: the higher-numbered one.
    w->ProfileWork[1][4] = 5750;
    w->ProfileWork[2][4] = 3020;
    w->Form_MouseDown(1, 0, 5780, 3010);
    EXPECT_EQ(w->PickedPoint, 5);
    w->Form_MouseUp(1, 0, 0, 0);
}

// On a screen too small for the profile the window scrolls; a press where the user sees a
// point picks that point, and a drag moves it by what the mouse moved.
TEST_F(ForceCurveTest, APressOnTheScrolledProfilePicksThePointUnderIt)
{
    click("cmdLinear");
    setSlider(4);
    w->resize(400, 300);
    auto* area = w->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    QWidget* marker = child<QWidget>(elementName("Calibrationpoint", 8));
    area->ensureWidgetVisible(marker);
    QApplication::processEvents();
    ASSERT_GT(area->horizontalScrollBar()->value(), 0);
    QWidget* face = marker->parentWidget();
    const QPoint at = marker->geometry().center();
    QTest::mousePress(face, Qt::LeftButton, {}, at);
    EXPECT_EQ(w->PickedPoint, 8);
    // Dragged 20 pixels down: the point follows the mouse on the face.
    QMouseEvent move(QEvent::MouseMove, at + QPoint(0, 20), face->mapToGlobal(at + QPoint(0, 20)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(face, &move);
    QTest::mouseRelease(face, Qt::LeftButton, {}, at + QPoint(0, 20));
    EXPECT_FALSE(w->Dragging);
    EXPECT_EQ(w->ProfileWork[1][8], float(at.x() * frmForceCurve::TwipsPerPixel));
    EXPECT_EQ(w->ProfileWork[2][8], float((at.y() + 20) * frmForceCurve::TwipsPerPixel));
}

TEST_F(ForceCurveTest, DraggingStaysInTheAreaAndReleaseShowsThePoint)
{
    click("cmdLinear");
    setSlider(4);
    // Release with the point at (5800, 3000): 200 knots, 50 %.
    mouse(QEvent::MouseButtonPress, 5800, 3000);
    mouse(QEvent::MouseButtonRelease, 5800, 3000);
    EXPECT_EQ(box("boxAirspeed"), "200");
    EXPECT_EQ(box("BoxForce"), "50");

    struct Case {
        int point;
        double toX, toY;
        float x, y;
    };
    const Case cases[] = {
        {3, 3000, 4395, 3000, 4395},
        {3, -500, 4395, 800, 4395},
        {5, 20000, 100, 10800, 500},
        {7, 7800, 9000, 7800, 5500},
    };
    for (const Case& c : cases) {
        drag(w->ProfileWork[1][size_t(c.point)], w->ProfileWork[2][size_t(c.point)], c.toX, c.toY);
        EXPECT_FLOAT_EQ(w->ProfileWork[1][size_t(c.point)], c.x) << c.point;
        EXPECT_FLOAT_EQ(w->ProfileWork[2][size_t(c.point)], c.y) << c.point;
        EXPECT_EQ(w->CalLine[size_t(c.point - 1)].p2(), QPointF(c.x, c.y));
        EXPECT_EQ(w->CalLine[size_t(c.point)].p1(), QPointF(c.x, c.y));
        EXPECT_EQ(marker(c.point), QPoint(int((c.x - 60) / 15), int((c.y - 80) / 15)));
        EXPECT_EQ(box("boxAirspeed"), QString::number(400 * (c.x - 800) / 10000, 'g', 15)) << c.point;
        EXPECT_EQ(box("BoxForce"), QString::number(float((5500 - c.y) / 5000 * 100), 'g', 7)) << c.point;
    }
    EXPECT_EQ(box("BoxForce"), "0");
    // Whole twips.
    w->Form_MouseDown(1, 0, 2800, 4500);
    w->Form_MouseMove(1, 0, 2500.7f, 3999.2f);
    w->Form_MouseUp(1, 0, 2500.7f, 3999.2f);
    EXPECT_FLOAT_EQ(w->ProfileWork[1][2], 2500);
    EXPECT_FLOAT_EQ(w->ProfileWork[2][2], 3999);

    // A move without a picked point changes nothing.
    const Profile before = w->ProfileWork;
    drag(2000, 2000, 6000, 1000);
    EXPECT_EQ(w->ProfileWork, before);
    EXPECT_EQ(w->PickedPoint, 0);
}

TEST_F(ForceCurveTest, SliderRelabelsAndDeselects)
{
    click("cmdLinear");
    for (int s : {7, 1, 20}) {
        drag(5800, 3000, 5800, 3000);
        ASSERT_EQ(w->PickedPoint, 5);
        ASSERT_FALSE(box("BoxForce").isEmpty());
        setSlider(s);
        EXPECT_EQ(w->PickedPoint, 0);
        EXPECT_EQ(box("boxAirspeed"), "");
        EXPECT_EQ(box("BoxForce"), "");
        EXPECT_EQ(child<QLabel>(elementName("Labelspeed", 0))->text(), "0");
        for (int k = 1; k <= 10; ++k)
            EXPECT_EQ(child<QLabel>(elementName("Labelspeed", k))->text(), QString::number(10 * s * k)) << s;
        EXPECT_FLOAT_EQ(w->ProfileWork[1][12], float(s));
    }

    // A stored maximum outside 1..20 shows at the nearest end; the profile keeps it until a Save.
    struct Case {
        float stored;
        int shown;
    };
    const Case cases[] = {{0, 1}, {-3, 1}, {35, 20}, {12.5f, 12}, {13.5f, 14}};
    for (const Case& c : cases) {
        T.ForceProfileAilerons[1][12] = c.stored;
        w->CmdReload_Click();
        EXPECT_EQ(child<QSlider>("SliderAirspeed")->value(), c.shown) << c.stored;
        EXPECT_FLOAT_EQ(T.ForceProfileAilerons[1][12], c.stored);
    }
}

TEST_F(ForceCurveTest, UnsavedEditsGoOnReloadActivationAndSurfaceChange)
{
    T.ForceProfileAilerons = linear(3);
    T.ForceProfileElevator = linear(5);
    w->Form_Activate();
    EXPECT_EQ(child<QSlider>("SliderAirspeed")->value(), 3);

    struct Way {
        const char* what;
        std::function<void()> back;
        const Profile& expected;
    };
    const Way ways[] = {
        {"Reload", [&] { click("CmdReload"); }, T.ForceProfileAilerons},
        {"activation", [&] { w->Form_Activate(); }, T.ForceProfileAilerons},
        {"surface change", [&] { child<QRadioButton>("OptionElevator")->click(); }, T.ForceProfileElevator},
    };
    for (const Way& way : ways) {
        child<QRadioButton>("OptionAilerons")->click();
        drag(4800, 3500, 5200, 1200);
        setSlider(9);
        ASSERT_FLOAT_EQ(w->ProfileWork[2][4], 1200) << way.what;
        way.back();
        for (size_t k = 0; k <= 12; ++k) {
            EXPECT_EQ(w->ProfileWork[1][k], way.expected[1][k]) << way.what << " " << k;
            EXPECT_EQ(w->ProfileWork[2][k], way.expected[2][k]) << way.what << " " << k;
        }
        EXPECT_EQ(T.ForceProfileAilerons, linear(3)) << way.what;
    }

    // Close drops the edits without a question.
    ScriptedBoxes boxes;
    child<QRadioButton>("OptionAilerons")->click();
    drag(4800, 3500, 5200, 1200);
    click("CmdClose");
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(T.ForceProfileAilerons, linear(3));
}

TEST_F(ForceCurveTest, BothYokeWindowsOpenIt)
{
    Forms::unload<frmForceCurve>();
    Forms::get<frmConfigY1>()->CmdSetProfile_Click();
    EXPECT_TRUE(w->isVisible());
    w->hide();
    if (qEnvironmentVariableIsSet("KAVIX_SCREENSHOTS")) {
        click("cmdLinear");
        drag(5800, 3000, 6100, 2000);
        w->show();
        w->grab().save(QStringLiteral("/tmp/force_curve.png"));
    }
}

// Every text whole, the boxes showing the longest values a point gives.
TEST_F(ForceCurveTest, ShowsItsTextsWhole)
{
    setSlider(20);
    click("cmdLinear");
    // Point 10 a twip from the area's top right corner.
    w->Form_MouseDown(0, 0, 10800, 500);
    w->Form_MouseMove(0, 0, 10799, 501);
    w->Form_MouseUp(0, 0, 10799, 501);
    ASSERT_EQ(box("boxAirspeed"), QStringLiteral("1999.8"));
    ASSERT_EQ(box("BoxForce"), QStringLiteral("99.98"));
    layout::expectWholeAndOnScreen(w, QStringLiteral("frmForceCurve"));
}

} // namespace
