#pragma once

#include <QPointer>
#include <QWidget>
#include <typeindex>

// Base of every window. Handlers mirror the window events the program relies on;
// Form_Activate is called explicitly (Forms::show, Forms::activate), never taken
// from window-manager focus events, which headless runs don't have.
class KForm : public QWidget {
    Q_OBJECT
public:
    explicit KForm(QWidget* parent = nullptr);

    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_Unload() {}

    bool isFormLoaded() const { return loaded_; }

protected:
    // Closing the window unloads it: hidden, Form_Unload run, members kept.
    void closeEvent(QCloseEvent* e) override;

private:
    friend class Forms;
    bool loaded_ = false;
};

// Gives a window a fresh content widget (its controls back to their design values) in
// place of the old one, which leaves the window at once so nothing finds its controls by
// name any more; it is deleted once no handler of its controls runs.
QWidget* replaceContent(QWidget* window, QPointer<QWidget>& content);

// Each window exists once.
class Forms {
public:
    // Creates the window hidden on first use, running Form_Load; after an unload the
    // same object is loaded again (Form_Load runs again, members keep their values).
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

    // Loads when needed, shows modeless, raises, then runs Form_Activate.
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

    // Deletes one window or every window (end of program, fresh state between tests).
    template <class T>
    static void destroy()
    {
        destroyForm(find(typeid(T)));
    }
    static void destroyAll();

private:
    static KForm* find(std::type_index t);
    static void store(std::type_index t, KForm* f);
    static void load(KForm* f);
    static void destroyForm(KForm* f);
};
