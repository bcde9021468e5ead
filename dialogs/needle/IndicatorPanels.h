#pragma once
// Pieces the indicator dialogs share: the compass-card course poll, a test slider whose
// box echoes it, and rows of nudge buttons.

#include "dialogs/needle/UnitDialogFrame.h"

#include <QPointer>
#include <QTimer>
#include <functional>
#include <span>

// The course of the unit's compass card, asked every 50 ms while the dialog is open: each
// tick shows the course of the reply the unit gave to the tick before and asks again. Only
// the edited unit's reply block is taken (and then emptied); others stay for their readers.
class CoursePoll : public QObject {
    Q_OBJECT
public:
    static constexpr int IntervalMs = 50;

    CoursePoll(UnitDialogFrame& dialog, QLineEdit* boxCourse);

    // Timer1 on, or on again (every activation).
    void start();
    QTimer* timer() const { return timer_; }

public slots:
    void Timer1_Timer();

private:
    UnitDialogFrame& dialog_;
    QLineEdit* box_;
    QPointer<QTimer> timer_;
};

// A test slider with a box that shows its value. moved(v) runs for every change of the
// value, from the user or from code. With boxFollows, any change of the box's text puts
// the slider's value back and runs moved again.
class EchoSlider : public QObject {
    Q_OBJECT
public:
    EchoSlider(QWidget* parent, const char* sliderName, const char* boxName, std::function<void(int)> moved,
               bool boxFollows = false);

    QSlider* slider = nullptr;
    QLineEdit* box = nullptr;

    void setScale(int last, int small, int large);

private:
    void changed(int v);

    std::function<void(int)> moved_;
    bool echoing_ = false;
};

// One nudge button: name, caption and the signed step it sends.
struct Nudge {
    const char* name;
    const char* caption;
    int step;
};

// The buttons of a nudge table in its order; a click calls clicked with the button's step.
QList<QPushButton*> nudgeButtons(QWidget* parent, std::span<const Nudge> table, std::function<void(int step)> clicked);

// A button with its object name.
QPushButton* namedButton(QWidget* parent, const char* name, const QString& caption);
