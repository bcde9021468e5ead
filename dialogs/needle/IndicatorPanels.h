#pragma once
// Pieces the indicator dialogs share: the compass-card course poll, a test slider whose
// box echoes it, and rows of nudge buttons.

#include "dialogs/UnitDialogFrame.h"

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

// "Calibrate Compass ": the course read from the unit, and the button that tells the unit
// its compass card now stands at North (command 11).
class CompassFrame : public QObject {
    Q_OBJECT
public:
    CompassFrame(UnitDialogFrame& dialog, QWidget* parent);

    QGroupBox* frame = nullptr;
    QPushButton* cmdCalibrateCompass = nullptr;
    QLineEdit* boxCourse = nullptr;
    CoursePoll* poll = nullptr;
    // Its rows, for a dialog that adds its own.
    QGridLayout* rows = nullptr;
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

// Runs moved with the slider's new position on the user's moves only (drag, keys, wheel,
// clicks on the groove), never when code sets the value.
void onUserMove(QSlider* slider, std::function<void(int)> moved);

// One nudge button: name, caption and the signed step it sends.
struct Nudge {
    const char* name;
    const char* caption;
    int step;
};

// The buttons of a nudge table in its order; a click calls clicked with the button's step.
QList<QPushButton*> nudgeButtons(QWidget* parent, std::span<const Nudge> table, std::function<void(int step)> clicked);

// Lays the dialog's frames out in two columns over the row of its buttons.
void layOutColumns(QWidget* content, const QList<QWidget*>& left, const QList<QWidget*>& right, QLayout* buttons);

// A button with its object name.
QPushButton* namedButton(QWidget* parent, const char* name, const QString& caption);
