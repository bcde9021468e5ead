#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <typeindex>
#include <vector>

// Base of every window. Handlers mirror the window events the program relies on.
// Form_Activate runs on the explicit calls (Forms::show, Forms::activate), and when the
// window becomes the program's active window after another window of the program was
// (a click on it, or a dialog closing hands the activation back); not when the program
// gets the focus back from another program.
class KForm : public QWidget {
    Q_OBJECT
public:
    explicit KForm(QWidget* parent = nullptr);

    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_Unload() {}

    bool isFormLoaded() const { return loaded_; }

    // Where the focus goes when the window opens; without one, the first control in Tab
    // order the user can edit (a button only when there is none).
    void setFirstFocus(QWidget* w) { firstFocus_ = w; }
    // The button Escape clicks: the one set here (a window that closes by "Hide" or "Exit"),
    // from whichever of the window's pages is shown; else the nearest enabled, shown
    // "Close" or "Cancel" of the window; nullptr when it has none.
    void setEscapeButton(QAbstractButton* b) { escape_ = b; }
    QAbstractButton* escapeButton() const;
    // The window's own way out: a close from the window system (title bar, task bar, Alt+F4)
    // clicks it, its question included, and the window goes only where that unloads it (a
    // question answered No keeps it as it was). Without one set, the way out is the window's
    // own Close or Cancel, the one Escape finds.
    void setWayOut(QAbstractButton* b)
    {
        wayOut_ = [b = QPointer<QAbstractButton>(b)] {
            if (b) b->click();
        };
    }
    // A way out that can do more than its button at times (one that is locked while the window
    // waits for something the close is to end).
    void setWayOut(std::function<void()> handler) { wayOut_ = std::move(handler); }
    // The Hide button of a window whose device runs on while it is out of sight: its way out,
    // which Escape clicks too, and which leaves the window loaded. Only the program unloads
    // such a window.
    void setHideButton(QAbstractButton* b)
    {
        setWayOut(b);
        escape_ = b;
    }
    // Every window is a dialog of the window it is opened from by default: the window manager
    // opens it over that window, keeps it there and minimises it with it. Two kinds of window
    // say otherwise once, in their constructor:
    // - the start, run and configuration windows stand on their own;
    void setStandAlone();
    // - windows that live beside the run window for a whole flight (device status, yoke
    //   windows, port list) are ordinary windows the user stacks freely, never kept above the
    //   window they came from. When they go, their own dialogs still pass on to that window.
    void setBeside();
    bool standsAlone() const { return standing_ == Standing::Alone; }
    bool standsBeside() const { return standing_ == Standing::Beside; }
    // The window this one was opened from, while that is shown; it changes when the opener
    // goes and passes its dialogs on. A minimised one holds no dialog for the window system
    // and takes back those it was handed when it is restored.
    KForm* openedFrom() const { return opener_.data(); }

protected:
    // Closing the window unloads it: hidden, Form_Unload run, members kept; a window with a
    // way out of its own takes that.
    void closeEvent(QCloseEvent* e) override;
    // However a window goes (closed, unloaded, hidden by its own button), its dialogs pass on
    // to its opener.
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    friend class Forms;
    // Tab order as the layouts place the controls, top to bottom; then the first focus.
    void arrangeFocus();
    QPointer<QWidget> firstFocus_;
    // The window's own Close or Cancel: the nearest to the window of those enabled and shown.
    QAbstractButton* closeButton() const;
    QPointer<QAbstractButton> escape_;
    std::function<void()> wayOut_;
    bool loaded_ = false;
    enum class Standing { Dialog, Beside, Alone };
    Standing standing_ = Standing::Dialog;
    QPointer<KForm> opener_;
    bool designTaken_ = false;
    // Puts each named control back to what the window's constructor made of it.
    std::vector<std::function<void()>> design_;
};

// Gives a window a fresh content widget (its controls back to their design values) in
// place of the old one, which leaves the window at once so nothing finds its controls by
// name any more; it is deleted once no handler of its controls runs.
QWidget* replaceContent(QWidget* window, QPointer<QWidget>& content);

// Each window exists once.
class Forms {
public:
    // Creates the window hidden on first use, running Form_Load; after an unload the
    // same object is loaded again: its named controls return to their design values (what
    // the constructor left them at), Form_Load runs again, its own members keep theirs.
    template <class T>
    static T* get()
    {
        KForm* f = find(typeid(T));
        if (!f) {
            f = new T();
            store(typeid(T), f);
        }
        load(f);
        return static_cast<T*>(f);
    }

    // Loads when needed, shows modeless in its normal state (a minimised window restored),
    // raises, then runs Form_Activate.
    template <class T>
    static T* show()
    {
        T* f = get<T>();
        showForm(f);
        return f;
    }

    // Hides and runs Form_Unload; the object and its members stay.
    template <class T>
    static void unload()
    {
        if (KForm* f = find(typeid(T)))
            unloadForm(f);
    }

    template <class T>
    static bool isLoaded()
    {
        KForm* f = find(typeid(T));
        return f && f->loaded_;
    }

    // The window, if it was ever created; never creates it.
    template <class T>
    static T* existing()
    {
        return static_cast<T*>(find(typeid(T)));
    }

    // Brings an open window to the front again and runs its Form_Activate.
    static void activate(KForm* f);
    static void showForm(KForm* f);
    static void unloadForm(KForm* f);

    // The program window a new window or message box belongs to: the one whose opening is
    // running, else the active one, else the one active last; nullptr when none is shown.
    static KForm* opener(const QWidget* opening = nullptr);

    // Deletes one window or every window (end of program, fresh state between tests).
    template <class T>
    static void destroy()
    {
        destroyForm(find(typeid(T)));
    }
    static void destroyAll();

private:
    friend class KForm;
    static void activatedBySystem(KForm* f);
    static void handOverActivation(KForm* f);
    static void openOver(KForm* f);
    static void releaseDialogs(KForm* f);
    static void takeBackDialogs(KForm* f);
    static void setOpener(KForm* f, KForm* opener);
    // Runs a window's own handler; windows opened inside it are opened from it.
    template <class Fn>
    static void asOpener(KForm* f, Fn run);
    static KForm* find(std::type_index t);
    static void store(std::type_index t, KForm* f);
    static void load(KForm* f);
    static void destroyForm(KForm* f);
};
