#pragma once
// Building a window's controls. Each control carries its name as object name, by which the
// window's own code and the tests find it.

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QString>
#include <QTimer>

namespace ui {

template <class W>
W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

template <class W>
W* named(W* w, const char* name)
{
    return named(w, QString::fromLatin1(name));
}

inline QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    return named(new QPushButton(caption, parent), name);
}

// A text box.
inline QLineEdit* box(QWidget* parent, const char* name, const QString& text = QString())
{
    return named(new QLineEdit(text, parent), name);
}

// A box that only shows what the window puts in it: no typing, no Tab stop.
inline QLineEdit* displayBox(QWidget* parent, const char* name, const QString& text = QString())
{
    QLineEdit* b = box(parent, name, text);
    b->setReadOnly(true);
    return b;
}

inline QLabel* label(QWidget* parent, const char* name, const QString& caption)
{
    return named(new QLabel(caption, parent), name);
}

// Makes a box at least wide enough to show `text` whole.
inline void fitText(QLineEdit* box, const QString& text)
{
    // The style's frame and the edit's inner margin take a few pixels a side.
    const QMargins m = box->textMargins();
    const int need = box->fontMetrics().horizontalAdvance(text) + m.left() + m.right() + 12;
    if (box->maximumWidth() < need)
        box->setMaximumWidth(need);
    if (box->minimumWidth() < need)
        box->setMinimumWidth(need);
}

// Stopped; the window starts it.
inline QTimer* timer(QObject* owner, const char* name, int ms)
{
    QTimer* t = named(new QTimer(owner), name);
    t->setInterval(ms);
    return t;
}

// The run-state box of the run window and of each device window: "Running" on red, its
// halted text ("Halted", "Stopped") on green.
inline void showRunState(QLineEdit* box, bool running)
{
    box->setText(running ? QStringLiteral("Running") : box->property("haltedText").toString());
    QPalette p = box->palette();
    p.setColor(QPalette::Base, running ? QColor(255, 0, 0) : QColor(0, 192, 0));
    box->setPalette(p);
}

// A running device whose port is gone: it shows so until Stop/Run opens the port again.
inline const QString PortLostText = QStringLiteral("Port lost");
// A running device whose port did not open at Run; its opening error was told then.
inline const QString PortNotOpenText = QStringLiteral("Port not open");

inline void showPortTrouble(QLineEdit* box, const QString& text)
{
    if (box->text() == text)
        return;
    box->setText(text);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, QColor(255, 160, 0));
    box->setPalette(p);
}

inline void showPortLost(QLineEdit* box) { showPortTrouble(box, PortLostText); }

// The run state of a device on its own port: a closed port is "Port lost" only where it
// was open and went away.
inline void showRunState(QLineEdit* box, bool running, bool portOpen, bool lost = true)
{
    if (running && !portOpen)
        showPortTrouble(box, lost ? PortLostText : PortNotOpenText);
    else if (box->text() != (running ? QStringLiteral("Running") : box->property("haltedText").toString()))
        showRunState(box, running);
}

// Read-only, showing its halted text.
inline QLineEdit* runStateBox(QWidget* parent, const QString& haltedText)
{
    QLineEdit* b = box(parent, "BoxRun");
    b->setReadOnly(true);
    b->setAutoFillBackground(true);
    b->setProperty("haltedText", haltedText);
    showRunState(b, false);
    return b;
}

} // namespace ui
