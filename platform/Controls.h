#pragma once
// Building a window's controls. Each control carries its name as object name, by which the
// window's own code and the tests find it.

#include <QLabel>
#include <QLineEdit>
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

inline QLabel* label(QWidget* parent, const char* name, const QString& caption)
{
    return named(new QLabel(caption, parent), name);
}

// Stopped; the window starts it.
inline QTimer* timer(QObject* owner, const char* name, int ms)
{
    QTimer* t = named(new QTimer(owner), name);
    t->setInterval(ms);
    return t;
}

} // namespace ui
