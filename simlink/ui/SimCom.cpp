#include "simlink/ui/SimCom.h"

#include "platform/MsgBox.h"
#include "simlink/ConvertUDP.h"
#include "simlink/SimPorts.h"
#include "simlink/SimlinkHooks.h"

#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

SimCom::SimCom(QWidget* parent) : KForm(parent)
{
    setObjectName(QStringLiteral("SimCom"));
    setBeside();
    setWindowTitle(QStringLiteral("Simulator Communication Channel for X-Plane"));
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    LabelShow = new QLabel(this);
    LabelShow->setObjectName(QStringLiteral("LabelShow"));
    LabelPorts = new QLabel(this);
    LabelPorts->setObjectName(QStringLiteral("LabelPorts"));
    LabelPorts->setFont(fixed);
    OffsetsList = new QListWidget(this);
    OffsetsList->setObjectName(QStringLiteral("OffsetsList"));
    OffsetsList->setFont(fixed);
    OffsetsList->setMinimumWidth(720);
    // The caption line starts where the list's lines do, so its fixed-pitch columns sit over
    // theirs: the list's frame and its item text margin.
    LabelPorts->setIndent(OffsetsList->frameWidth() + OffsetsList->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, OffsetsList) + 1);
    Label1 = new QLabel(QStringLiteral("Click on Xplane Dataref for details"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    CmdClose = new QPushButton(QStringLiteral("Close"), this);
    CmdClose->setObjectName(QStringLiteral("CmdClose"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelShow);
    layout->addWidget(LabelPorts);
    layout->addWidget(OffsetsList);
    layout->addWidget(Label1);
    layout->addWidget(CmdClose);

    connect(OffsetsList, &QListWidget::itemClicked, this, [this] { OffsetsList_Click(); });
    connect(CmdClose, &QPushButton::clicked, this, &SimCom::CmdClose_Click);
}

SimCom::~SimCom()
{
    simlinkHooks.clearPortList = nullptr;
}

void SimCom::Form_Load()
{
    WinsockUDP();  // the socket and its DREF fill exist from here on
    simlinkHooks.clearPortList = [this] { OffsetsList->clear(); };
}

void SimCom::cmdShowPorts_Click()
{
    OffsetsList->clear();
    LabelShow->setText(QStringLiteral("Active Ports and Functions"));
    LabelPorts->setText(QStringLiteral("Port#    Used by     Func#         Datatype      Func. Name"));
    for (int i = 0; i < PortCount; ++i)
        OffsetsList->addItem(portListLine(i));
}

void SimCom::OffsetsList_Click()
{
    const int i = OffsetsList->currentRow();
    if (i < 0)
        return;
    const QString text = portDetailsText(OffsetsList->item(i)->text(), i);
    if (!text.isEmpty())
        MsgBox(text);
}

void SimCom::CmdClose_Click() { hide(); }
