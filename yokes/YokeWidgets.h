#pragma once
// Small pieces the yoke windows build their controls with.

#include <QString>

// Gives a control its name (tests and the window's own code find it by that name).
template <class W>
W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}
