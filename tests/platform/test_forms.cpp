#include "platform/Forms.h"

#include "app/frmMain.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

class CountingForm : public KForm {
public:
    int loads = 0, activations = 0, unloads = 0;
    int keptValue = 0;
    bool visibleAtActivate = false;

    void Form_Load() override { ++loads; }
    void Form_Activate() override
    {
        ++activations;
        visibleAtActivate = isVisible();
    }
    void Form_Unload() override { ++unloads; }
};

class PlatformForms : public ::testing::Test {
protected:
    void TearDown() override { Forms::destroy<CountingForm>(); }
};

TEST_F(PlatformForms, GetLoadsOnceHidden)
{
    EXPECT_FALSE(Forms::isLoaded<CountingForm>());
    EXPECT_EQ(Forms::existing<CountingForm>(), nullptr);
    CountingForm* f = Forms::get<CountingForm>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Forms::get<CountingForm>(), f);
    EXPECT_TRUE(Forms::isLoaded<CountingForm>());
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->loads, 1);
    EXPECT_EQ(f->activations, 0);
}

TEST_F(PlatformForms, ShowRaisesThenActivatesEachTime)
{
    CountingForm* f = Forms::show<CountingForm>();
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->visibleAtActivate);
    EXPECT_EQ(f->loads, 1);
    EXPECT_EQ(f->activations, 1);
    EXPECT_EQ(Forms::show<CountingForm>(), f);
    EXPECT_EQ(f->activations, 2);
    EXPECT_EQ(f->loads, 1);
    Forms::activate(f);
    EXPECT_EQ(f->activations, 3);
}

TEST_F(PlatformForms, UnloadHidesRunsHandlerAndKeepsMembers)
{
    CountingForm* f = Forms::show<CountingForm>();
    f->keptValue = 42;
    Forms::unload<CountingForm>();
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(Forms::isLoaded<CountingForm>());
    EXPECT_EQ(f->unloads, 1);
    Forms::unload<CountingForm>();
    EXPECT_EQ(f->unloads, 1) << "unloading an unloaded window does nothing";
    Forms::activate(f);
    EXPECT_EQ(f->activations, 1) << "an unloaded window isn't activated";

    EXPECT_EQ(Forms::show<CountingForm>(), f);
    EXPECT_EQ(f->keptValue, 42);
    EXPECT_EQ(f->loads, 2) << "loading again runs the load handler again";
}

TEST_F(PlatformForms, ClosingTheWindowUnloadsIt)
{
    CountingForm* f = Forms::show<CountingForm>();
    EXPECT_TRUE(f->close());
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(Forms::isLoaded<CountingForm>());
    EXPECT_EQ(f->unloads, 1);
    EXPECT_EQ(Forms::existing<CountingForm>(), f);
}

TEST_F(PlatformForms, StartWindowShowsWithItsCaption)
{
    frmMain* f = Forms::show<frmMain>();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("KAVIX  Control Program"));
    EXPECT_EQ(f->objectName(), QStringLiteral("frmMain"));
    Forms::unload<frmMain>();
}

} // namespace
