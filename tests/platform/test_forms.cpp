#include "platform/ui/Forms.h"

#include "app/ui/frmMain.h"

#include "platform/ui/Controls.h"

#include "ScriptedBoxes.h"
#include "WaitFor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QWindow>
#include <functional>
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

// A window whose controls the program changes while it is loaded.
class DesignForm : public KForm {
public:
    QLineEdit* Text1 = ui::box(this, "Text1", QStringLiteral("design"));
    QLineEdit* inner = new QLineEdit(QStringLiteral("unnamed"), this);
    QCheckBox* Check1 = ui::named(new QCheckBox(QStringLiteral("Check"), this), "Check1");
    QComboBox* Combo1 = ui::named(new QComboBox(this), "Combo1");
    QListWidget* List1 = ui::named(new QListWidget(this), "List1");
    QSlider* Slider1 = ui::named(new QSlider(this), "Slider1");
    QPushButton* cmdHidden = ui::button(this, "cmdHidden", QStringLiteral("Hidden"));
    QLabel* Label1 = ui::label(this, "Label1", QStringLiteral("Label"));
    QTimer* Timer1 = ui::timer(this, "Timer1", 100);
    int changes = 0;
    int kept = 0;
    QString textAtLoad;

    DesignForm()
    {
        Combo1->addItems({QStringLiteral("a"), QStringLiteral("b")});
        Combo1->setCurrentIndex(1);
        List1->addItem(QStringLiteral("first"));
        Slider1->setRange(0, 50);
        Slider1->setValue(5);
        cmdHidden->hide();
        connect(Text1, &QLineEdit::textChanged, this, [this] { ++changes; });
        connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { ++changes; });
    }
    void Form_Load() override { textAtLoad = Text1->text(); }
};

class PlatformForms : public ::testing::Test {
protected:
    void TearDown() override
    {
        Forms::destroy<CountingForm>();
        Forms::destroy<DesignForm>();
    }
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

// A window beside the run window whose device runs on while it is out of sight.
class HidingForm : public CountingForm {
public:
    QPushButton* cmdHide = ui::button(this, "cmdHide", QStringLiteral("Hide"));
    int hides = 0;
    HidingForm()
    {
        setHideButton(cmdHide);
        connect(cmdHide, &QPushButton::clicked, this, [this] {
            ++hides;
            hide();
        });
    }
};

// Closed from the window system (title bar, task bar, Alt+F4) or by the program's close, a
// window with a Hide button does what Hide does: it stays loaded, its unload handler does not
// run, and it shows again as it was. Only an unload unloads it.
TEST_F(PlatformForms, ClosingAWindowWithAHideButtonOnlyHidesIt)
{
    const std::pair<const char*, std::function<void(QWidget*)>> closes[] = {
        {"the window system", [](QWidget* w) { w->windowHandle()->close(); }},
        {"the program", [](QWidget* w) { w->close(); }},
    };
    HidingForm* f = Forms::show<HidingForm>();
    int hides = 0;
    for (const auto& [by, close] : closes) {
        SCOPED_TRACE(by);
        ASSERT_TRUE(waitFor([f] { return f->windowHandle() && f->windowHandle()->isExposed(); }));
        close(f);
        EXPECT_EQ(f->hides, ++hides);
        EXPECT_FALSE(f->isVisible());
        EXPECT_TRUE(Forms::isLoaded<HidingForm>());
        EXPECT_EQ(f->unloads, 0);
        Forms::show<HidingForm>();
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->loads, 1);
    }
    Forms::unload<HidingForm>();
    EXPECT_FALSE(Forms::isLoaded<HidingForm>());
    EXPECT_EQ(f->unloads, 1);
    EXPECT_EQ(f->hides, hides);
    Forms::destroy<HidingForm>();
}

TEST_F(PlatformForms, ControlsReturnToDesignValuesAtEachLoadingMembersKeepTheirs)
{
    DesignForm* f = Forms::show<DesignForm>();
    f->Text1->setText(QStringLiteral("typed"));
    f->inner->setText(QStringLiteral("changed"));
    f->Text1->setEnabled(false);
    f->Check1->setChecked(true);
    f->Combo1->addItem(QStringLiteral("c"));
    f->Combo1->setCurrentIndex(2);
    f->List1->addItem(QStringLiteral("second"));
    f->Slider1->setValue(40);
    f->cmdHidden->show();
    f->Label1->setText(QStringLiteral("Busy"));
    f->Timer1->start();
    f->kept = 7;
    Forms::unload<DesignForm>();
    f->changes = 0;

    EXPECT_EQ(Forms::show<DesignForm>(), f);
    EXPECT_EQ(f->textAtLoad, QStringLiteral("design")) << "design values are back before the load handler";
    EXPECT_EQ(f->Text1->text(), QStringLiteral("design"));
    EXPECT_TRUE(f->Text1->isEnabled());
    EXPECT_FALSE(f->Check1->isChecked());
    EXPECT_EQ(f->Combo1->count(), 2);
    EXPECT_EQ(f->Combo1->currentText(), QStringLiteral("b"));
    ASSERT_EQ(f->List1->count(), 1);
    EXPECT_EQ(f->List1->item(0)->text(), QStringLiteral("first"));
    EXPECT_EQ(f->Slider1->value(), 5);
    EXPECT_TRUE(f->cmdHidden->isHidden());
    EXPECT_EQ(f->Label1->text(), QStringLiteral("Label"));
    EXPECT_FALSE(f->Timer1->isActive());
    EXPECT_EQ(f->Timer1->interval(), 100);
    EXPECT_EQ(f->changes, 0) << "restoring design values fires no change handler";
    EXPECT_EQ(f->kept, 7);
    EXPECT_EQ(f->inner->text(), QStringLiteral("changed")) << "only named controls are the window's";
}

class OtherForm : public CountingForm {};

// Waits until f is the program's active window, as the window system reports it.
bool becomesActive(KForm* f)
{
    for (int i = 0; i < 500 && QApplication::activeWindow() != f; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
    return QApplication::activeWindow() == f;
}

TEST_F(PlatformForms, ActivationRunsWhenAnotherProgramWindowWasActive)
{
    CountingForm* a = Forms::show<CountingForm>();
    OtherForm* b = Forms::show<OtherForm>();
    ASSERT_TRUE(becomesActive(b));
    EXPECT_EQ(a->activations, 1) << "the explicit show's own activation runs it once";
    EXPECT_EQ(b->activations, 1);

    a->activateWindow();  // the user clicks the first window
    ASSERT_TRUE(becomesActive(a));
    EXPECT_EQ(a->activations, 2);

    b->activateWindow();
    ASSERT_TRUE(becomesActive(b));
    EXPECT_EQ(b->activations, 2);
    Forms::unload<OtherForm>();  // the active dialog closes: its opener becomes active
    ASSERT_TRUE(becomesActive(a));
    EXPECT_EQ(a->activations, 3);
    EXPECT_EQ(b->activations, 2);

    // Another program had the focus; the program getting it back is no activation.
    b = Forms::show<OtherForm>();
    ASSERT_TRUE(becomesActive(b));
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    a->activateWindow();
    ASSERT_TRUE(becomesActive(a));
    EXPECT_EQ(a->activations, 3);
    Forms::destroy<OtherForm>();
}

class MainForm : public CountingForm {
public:
    MainForm() { setStandAlone(); }
};

// Opens another window in its first activation, as the run window opens the device windows.
class OpeningForm : public CountingForm {
public:
    void Form_Activate() override
    {
        CountingForm::Form_Activate();
        if (activations == 1)
            Forms::show<OtherForm>();
    }
};

QWindow* transientParentOf(KForm* f) { return f && f->windowHandle() ? f->windowHandle()->transientParent() : nullptr; }

// A window opened from another is a dialog of it to the window system, which opens it over
// that window; a stand-alone window (start, run, configuration) belongs to none. A window
// that goes hands its dialogs on to its own opener, so none hangs on a hidden window.
TEST_F(PlatformForms, AWindowIsADialogOfTheWindowItIsOpenedFrom)
{
    MainForm* main = Forms::show<MainForm>();
    ASSERT_TRUE(waitFor([main] { return QApplication::activeWindow() == main; }));
    EXPECT_EQ(main->windowType(), Qt::Window);
    EXPECT_EQ(transientParentOf(main), nullptr);

    CountingForm* a = Forms::show<CountingForm>();
    EXPECT_EQ(a->windowType(), Qt::Dialog);
    EXPECT_TRUE(a->windowFlags().testFlag(Qt::WindowMaximizeButtonHint)) << "it keeps the buttons of a window";
    EXPECT_EQ(transientParentOf(a), main->windowHandle());
    ASSERT_TRUE(waitFor([a] { return QApplication::activeWindow() == a; }));

    // A window opened by another's activation is that window's dialog, whichever is active.
    OpeningForm* b = Forms::show<OpeningForm>();
    auto* c = Forms::existing<OtherForm>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(transientParentOf(b), a->windowHandle());
    EXPECT_EQ(transientParentOf(c), b->windowHandle());

    Forms::unload<OpeningForm>();
    EXPECT_EQ(transientParentOf(c), a->windowHandle());
    a->close();
    EXPECT_EQ(transientParentOf(c), main->windowHandle());
    Forms::unload<MainForm>();
    EXPECT_EQ(transientParentOf(c), nullptr);

    // Opened again, from another window, it is over that one.
    Forms::unload<OtherForm>();
    Forms::show<MainForm>();
    ASSERT_TRUE(waitFor([main] { return QApplication::activeWindow() == main; }));
    Forms::show<OtherForm>();
    EXPECT_EQ(transientParentOf(c), main->windowHandle());
    Forms::destroy<OtherForm>();
    Forms::destroy<OpeningForm>();
    Forms::destroy<MainForm>();
}

class SecondMainForm : public MainForm {};

class BesideForm : public CountingForm {
public:
    BesideForm() { setBeside(); }
};

// A window that lives beside the one it came from (a status or yoke window) is an ordinary
// window, no dialog of it; its own dialogs are its, and pass on to its opener when it is
// hidden, as when it closes. Minimised, it keeps them.
TEST_F(PlatformForms, AWindowBesideItsOpenerIsOrdinaryAndPassesItsDialogsOnWhenHidden)
{
    MainForm* main = Forms::show<MainForm>();
    ASSERT_TRUE(becomesActive(main));
    BesideForm* beside = Forms::show<BesideForm>();
    EXPECT_EQ(beside->windowType(), Qt::Window);
    EXPECT_EQ(transientParentOf(beside), nullptr);
    EXPECT_EQ(beside->openedFrom(), main);
    ASSERT_TRUE(becomesActive(beside));

    OtherForm* dialog = Forms::show<OtherForm>();
    EXPECT_EQ(dialog->windowType(), Qt::Dialog);
    EXPECT_EQ(transientParentOf(dialog), beside->windowHandle());
    beside->showMinimized();
    EXPECT_EQ(transientParentOf(dialog), beside->windowHandle());
    beside->showNormal();
    beside->hide();  // its own Hide button
    EXPECT_EQ(transientParentOf(dialog), main->windowHandle());
    EXPECT_EQ(dialog->openedFrom(), main);

    // A dialog hidden by its own code passes its dialogs on in the same way.
    Forms::destroy<OtherForm>();
    Forms::activate(main);
    ASSERT_TRUE(becomesActive(main));
    CountingForm* inner = Forms::show<CountingForm>();
    ASSERT_TRUE(becomesActive(inner));
    OtherForm* innermost = Forms::show<OtherForm>();
    EXPECT_EQ(transientParentOf(innermost), inner->windowHandle());
    inner->hide();
    EXPECT_EQ(transientParentOf(innermost), main->windowHandle());

    // A stand-alone window that goes after showing the next one (the configuration window
    // closing back to the start window) hands its dialogs to that one.
    Forms::show<SecondMainForm>();
    Forms::unload<MainForm>();
    EXPECT_EQ(transientParentOf(innermost), Forms::existing<SecondMainForm>()->windowHandle());
    Forms::destroy<OtherForm>();
    Forms::destroy<BesideForm>();
    Forms::destroy<MainForm>();
    Forms::destroy<SecondMainForm>();
}

class SecondBesideForm : public BesideForm {};

// A window that goes never hands its dialogs to a minimised window, which a window manager
// may hide them with: they pass on to the nearest shown window up the chain it was opened
// from, or, while that is minimised, to none until it is restored.
TEST_F(PlatformForms, AWindowThatGoesNeverHandsItsDialogsToAMinimisedWindow)
{
    // The run window, minimised; a yoke window with its force profile closes.
    MainForm* main = Forms::show<MainForm>();
    ASSERT_TRUE(becomesActive(main));
    BesideForm* beside = Forms::show<BesideForm>();
    ASSERT_TRUE(becomesActive(beside));
    OtherForm* dialog = Forms::show<OtherForm>();
    ASSERT_EQ(transientParentOf(dialog), beside->windowHandle());
    main->showMinimized();
    beside->close();
    EXPECT_EQ(transientParentOf(dialog), nullptr);
    EXPECT_EQ(dialog->openedFrom(), main);
    main->showNormal();
    EXPECT_EQ(transientParentOf(dialog), main->windowHandle()) << "restored, the run window holds it";
    Forms::destroy<OtherForm>();
    Forms::destroy<BesideForm>();

    // Between the window that goes and a shown one, a minimised window is passed over.
    main->showNormal();
    Forms::activate(main);
    ASSERT_TRUE(becomesActive(main));
    beside = Forms::show<BesideForm>();
    ASSERT_TRUE(becomesActive(beside));
    auto* inner = Forms::show<SecondBesideForm>();
    ASSERT_EQ(inner->openedFrom(), beside);
    ASSERT_TRUE(becomesActive(inner));
    dialog = Forms::show<OtherForm>();
    ASSERT_EQ(transientParentOf(dialog), inner->windowHandle());
    beside->showMinimized();
    inner->close();
    EXPECT_EQ(transientParentOf(dialog), main->windowHandle());
    EXPECT_EQ(dialog->openedFrom(), main);
    Forms::destroy<OtherForm>();
    Forms::destroy<SecondBesideForm>();
    Forms::destroy<BesideForm>();
    Forms::destroy<MainForm>();
}

// Two dialogs of a yoke window (its force profile and the save/load dialog) pass to the yoke
// status window when the yoke window hides; the status window hides while the run window is
// minimised. Neither dialog is handed to the other, whichever is active: both wait for the
// run window, with no window meanwhile, and belong to it once it is restored.
TEST_F(PlatformForms, ADialogIsNeverHandedToASibling)
{
    MainForm* main = Forms::show<MainForm>();
    ASSERT_TRUE(becomesActive(main));
    BesideForm* status = Forms::show<BesideForm>();
    ASSERT_TRUE(becomesActive(status));
    auto* yoke = Forms::show<SecondBesideForm>();
    ASSERT_TRUE(becomesActive(yoke));
    CountingForm* profile = Forms::show<CountingForm>();
    Forms::activate(yoke);
    ASSERT_TRUE(becomesActive(yoke));
    OtherForm* saveLoad = Forms::show<OtherForm>();
    ASSERT_TRUE(becomesActive(saveLoad));
    const std::pair<const char*, KForm*> dialogs[] = {{"profile", profile}, {"save/load", saveLoad}};
    for (const auto& [name, d] : dialogs) ASSERT_EQ(d->openedFrom(), yoke) << name;

    main->showMinimized();
    yoke->hide();
    for (const auto& [name, d] : dialogs) EXPECT_EQ(transientParentOf(d), status->windowHandle()) << name;
    Forms::activate(saveLoad);
    ASSERT_TRUE(becomesActive(saveLoad));
    status->hide();
    for (const auto& [name, d] : dialogs) {
        EXPECT_EQ(d->openedFrom(), main) << name;
        EXPECT_EQ(transientParentOf(d), nullptr) << name;
    }
    main->showNormal();
    for (const auto& [name, d] : dialogs) EXPECT_EQ(transientParentOf(d), main->windowHandle()) << name;
    Forms::destroy<OtherForm>();
    Forms::destroy<SecondBesideForm>();
    Forms::destroy<BesideForm>();
    Forms::destroy<MainForm>();
}

// A window shown again comes in its normal state, however it went down: Qt keeps the
// minimised state of a window closed while minimised, and counts a minimised window as shown.
// Asked for while minimised, it comes over the window it is asked from, and the window it
// went down with stays minimised; handed from a minimised window to a shown one, it is shown.
TEST_F(PlatformForms, AWindowShownAgainComesInItsNormalState)
{
    MainForm* main = Forms::show<MainForm>();
    ASSERT_TRUE(becomesActive(main));
    BesideForm* beside = Forms::show<BesideForm>();
    ASSERT_TRUE(becomesActive(beside));
    OtherForm* dialog = Forms::show<OtherForm>();
    ASSERT_EQ(dialog->openedFrom(), beside);

    // Closed while minimised, it is shown again in its normal state.
    dialog->showMinimized();
    dialog->close();
    Forms::show<OtherForm>();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isMinimized());

    // Minimised with the window it belongs to, it is asked for from another window.
    beside->showMinimized();
    dialog->showMinimized();
    Forms::activate(main);
    ASSERT_TRUE(becomesActive(main));
    Forms::show<OtherForm>();
    EXPECT_FALSE(dialog->isMinimized());
    EXPECT_EQ(dialog->openedFrom(), main);
    EXPECT_EQ(transientParentOf(dialog), main->windowHandle());
    EXPECT_TRUE(beside->isMinimized()) << "the window it went down with stays where the user left it";

    // Minimised with its window, which goes: it passes to the shown one and is shown with it.
    beside->showNormal();
    Forms::activate(beside);
    ASSERT_TRUE(becomesActive(beside));
    Forms::unload<OtherForm>();
    Forms::show<OtherForm>();
    ASSERT_EQ(dialog->openedFrom(), beside);
    beside->showMinimized();
    dialog->showMinimized();
    beside->close();
    EXPECT_EQ(dialog->openedFrom(), main);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isMinimized());
    Forms::destroy<OtherForm>();
    Forms::destroy<BesideForm>();
    Forms::destroy<MainForm>();
}

TEST_F(PlatformForms, StartWindowShowsWithItsCaption)
{
    ScriptedBoxes boxes;  // its first activation reports the missing start file's configuration
    frmMain* f = Forms::show<frmMain>();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("KAVIX  Control Program"));
    EXPECT_EQ(f->objectName(), QStringLiteral("frmMain"));
    Forms::unload<frmMain>();
}

} // namespace
