#include "dialogs/needle/IndicatorPanels.h"

#include "dialogs/needle/IndicatorWords.h"
#include "devices/GaugeFrames.h"
#include "gaugebus/ReplyDecoder.h"
#include "gaugebus/Serial.h"
#include "platform/ui/Controls.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

CoursePoll::CoursePoll(UnitDialogFrame& dialog, QLineEdit* boxCourse)
    : QObject(boxCourse), dialog_(dialog), box_(boxCourse)
{
}

void CoursePoll::start()
{
    if (timer_) {
        timer_->start();
        return;
    }
    timer_ = dialog_.startPoll(IntervalMs, [this] { Timer1_Timer(); });
    timer_->setObjectName(QStringLiteral("Timer1"));
}

void CoursePoll::Timer1_Timer()
{
    const int id = dialog_.editedId();
    if (id < 1)
        return;
    // The block is taken before the next request goes out, so a reply arriving while the
    // request waits for the line is not lost.
    if (InString.size() == GaugeFrames::ReplyBlockLen && checkReplyBlock(InString) == ReplyCheck::WellFormed
        && uint8_t(InString[1]) == id) {
        box_->setText(QString::number(IndicatorWords::courseFromReply(uint8_t(InString[6]), uint8_t(InString[7]))));
        InString.clear();
    }
    // One "not sent" is enough: the poll stops until the dialog is activated again.
    if (!dialog_.send(7, 0) && timer_)
        timer_->stop();
}

CompassFrame::CompassFrame(UnitDialogFrame& dialog, QWidget* parent) : QObject(parent)
{
    frame = new QGroupBox(QStringLiteral("Calibrate Compass "), parent);
    cmdCalibrateCompass =
        namedButton(frame, "cmdCalibrateCompass", QStringLiteral("To calibrate OBS set Compass manually to  North and Click"));
    boxCourse = ui::displayBox(frame, "boxCourse");
    boxCourse->setMaximumWidth(60);
    poll = new CoursePoll(dialog, boxCourse);
    rows = new QGridLayout(frame);
    rows->addWidget(cmdCalibrateCompass, 0, 0, 1, 3);
    rows->addWidget(new QLabel(QStringLiteral("Current Compass Coarse reading:"), frame), 1, 0);
    rows->addWidget(boxCourse, 1, 1);
    rows->addWidget(new QLabel(QStringLiteral(" Degrees. "), frame), 1, 2);
    connect(cmdCalibrateCompass, &QPushButton::clicked, this, [&dialog] { dialog.send(11, 1); });
}

EchoSlider::EchoSlider(QWidget* parent, const char* sliderName, const char* boxName, std::function<void(int)> moved,
                       bool boxFollows)
    : QObject(parent), moved_(std::move(moved))
{
    slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QLatin1String(sliderName));
    // A box that follows takes typing only to put the slider's value back; any other only shows.
    box = boxFollows ? ui::box(parent, boxName, QStringLiteral("0")) : ui::displayBox(parent, boxName, QStringLiteral("0"));
    box->setMaximumWidth(60);
    connect(slider, &QSlider::valueChanged, this, &EchoSlider::changed);
    if (boxFollows)
        connect(box, &QLineEdit::textChanged, this, [this] {
            if (!echoing_)
                changed(slider->value());
        });
}

void EchoSlider::setScale(int last, int small, int large)
{
    slider->setMaximum(last);
    slider->setSingleStep(small);
    slider->setPageStep(large);
}

void EchoSlider::changed(int v)
{
    echoing_ = true;
    box->setText(QString::number(v));
    echoing_ = false;
    moved_(v);
}

void onUserMove(QSlider* slider, std::function<void(int)> moved)
{
    QObject::connect(slider, &QAbstractSlider::actionTriggered, slider,
                     [slider, moved = std::move(moved)](int) { moved(slider->sliderPosition()); });
}

void layOutColumns(QWidget* content, const QList<QWidget*>& left, const QList<QWidget*>& right, QLayout* buttons)
{
    auto* columns = new QHBoxLayout;
    for (const QList<QWidget*>* side : {&left, &right}) {
        auto* column = new QVBoxLayout;
        for (QWidget* w : *side)
            column->addWidget(w);
        column->addStretch(1);
        columns->addLayout(column);
    }
    auto* all = new QVBoxLayout(content);
    all->addLayout(columns);
    all->addLayout(buttons);
}

QPushButton* namedButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QList<QPushButton*> nudgeButtons(QWidget* parent, std::span<const Nudge> table, std::function<void(int step)> clicked)
{
    QList<QPushButton*> buttons;
    for (const Nudge& n : table) {
        QPushButton* b = namedButton(parent, n.name, QString::fromLatin1(n.caption));
        const int step = n.step;
        QObject::connect(b, &QPushButton::clicked, parent, [clicked, step] { clicked(step); });
        buttons << b;
    }
    return buttons;
}
