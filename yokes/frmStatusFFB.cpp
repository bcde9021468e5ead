#include "yokes/frmStatusFFB.h"

#include "config/Tables.h"
#include "simlink/SimPorts.h"
#include "yokes/frmConfigY1.h"
#include "yokes/YokeLoop.h"
#include "yokes/frmConfigY2.h"

#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

void showRunState(QLineEdit* box, const QString& text, const QColor& back)
{
    box->setText(text);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, back);
    box->setPalette(p);
}

} // namespace

frmStatusFFB::frmStatusFFB()
{
    setObjectName(QStringLiteral("frmStatusFFB"));
    setWindowTitle(QStringLiteral("Force Feedback Yoke Control  "));
    BoxRun = new QLineEdit(this);
    BoxRun->setObjectName(QStringLiteral("BoxRun"));
    BoxRun->setReadOnly(true);
    showRunState(BoxRun, QStringLiteral("Stopped"), QColor(0, 192, 0));
    auto* v = new QVBoxLayout(this);
    v->addWidget(BoxRun);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(40);
    connect(Timer1, &QTimer::timeout, this, &frmStatusFFB::Timer1_Timer);
    Timer1->start();
}

void frmStatusFFB::OpenPortsFFB()
{
    openFFBItemPorts();
}

void frmStatusFFB::Form_Load()
{
    if (FFBPorts[0] == 0)
        OpenPortsFFB();
}

void frmStatusFFB::Form_Activate() {}

void frmStatusFFB::cmdRun_Click()
{
    Form_Activate();
    if (T.ComPortYoke1 > 0) {
        frmConfigY1* y1 = Forms::get<frmConfigY1>();
        y1->Form_Load();
        y1->Form_Activate();
        y1->cmdRun_Click();
    }
    if (T.ComPortYoke2 > 0)
        Forms::get<frmConfigY2>()->Form_Load();
    showRunState(BoxRun, QStringLiteral("Running"), QColor(255, 0, 0));
}

void frmStatusFFB::cmdStop_Click()
{
    if (T.ComPortYoke1 > 0)
        Forms::get<frmConfigY1>()->cmdStop_Click();
    if (T.ComPortYoke2 > 0)
        Forms::get<frmConfigY2>()->cmdStop_Click();
    showRunState(BoxRun, QStringLiteral("Stopped"), QColor(0, 192, 0));
}

void frmStatusFFB::Timer1_Timer() {}
