#pragma once
// Small pieces the yoke windows build their controls with.

#include "platform/ui/Controls.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QVBoxLayout>

using ui::named;

// The general page's first rows in both yoke windows: port number, assignment, status.
inline QLineEdit* addPortRows(QWidget* owner, QGridLayout* g, QLineEdit* assignment, QLineEdit* running)
{
    auto* port = named(new QLineEdit(owner), QStringLiteral("ComPortNr"));
    port->setReadOnly(true);
    g->addWidget(new QLabel(QStringLiteral("Port Number"), owner), 0, 0);
    g->addWidget(port, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Assignment"), owner), 1, 0);
    g->addWidget(assignment, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Status"), owner), 2, 0);
    g->addWidget(running, 2, 1);
    return port;
}

// "If Yoke is Slave": whom a slave yoke follows.
inline QGroupBox* slaveFollowGroup(QWidget* owner, QRadioButton*& followMaster, QRadioButton*& followSimulator)
{
    auto* group = new QGroupBox(QStringLiteral("If Yoke is Slave"), owner);
    auto* v = new QVBoxLayout(group);
    followMaster = named(new QRadioButton(QStringLiteral("Yoke follows Master  "), group),
                         QStringLiteral("optionIfyokeSlaveFollowMaster"));
    followSimulator = named(new QRadioButton(QStringLiteral("Yoke follows Simulator "), group),
                            QStringLiteral("optionIfYokeSlaveFollowSimulator"));
    v->addWidget(followMaster);
    v->addWidget(followSimulator);
    return group;
}

// "Power Mgt": the standby timer and threshold with their Set button.
inline QGroupBox* powerGroup(QWidget* owner, QLineEdit*& timer, QLineEdit*& threshold, QPushButton*& set)
{
    auto* group = new QGroupBox(QStringLiteral("Power Mgt"), owner);
    auto* g = new QGridLayout(group);
    timer = named(new QLineEdit(QStringLiteral("200"), group), QStringLiteral("boxStbyTimer"));
    threshold = named(new QLineEdit(group), QStringLiteral("boxStbyThreshold"));
    set = named(new QPushButton(QStringLiteral("Set"), group), QStringLiteral("CmdSetTimer"));
    g->addWidget(new QLabel(QStringLiteral("Timer     sec"), group), 0, 0);
    g->addWidget(timer, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Threshold"), group), 1, 0);
    g->addWidget(threshold, 1, 1);
    g->addWidget(set, 2, 1);
    return group;
}
