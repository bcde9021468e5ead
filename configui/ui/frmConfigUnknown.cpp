#include "configui/ui/frmConfigUnknown.h"

#include "platform/ui/Controls.h"

#include "config/Tables.h"
#include "configui/ui/FrmMainConfigure.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmConfigUnknown::frmConfigUnknown(QWidget* parent) : KForm(parent)
{
    setObjectName(QStringLiteral("frmConfigUnknown"));
    setWindowTitle(QStringLiteral("Unknown device type"));
    auto* text = new QLabel(QStringLiteral("At search  an unknown device was detected at ID:  "), this);
    GaugeID = ui::displayBox(this, "GaugeID");
    GaugeID->setMaximumWidth(60);
    auto* Command1 = new QPushButton(QStringLiteral("Uninstall"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    auto* CmdClose = new QPushButton(QStringLiteral("Close"), this);
    CmdClose->setObjectName(QStringLiteral("CmdClose"));
    auto* l = new QGridLayout(this);
    l->addWidget(text, 0, 0);
    l->addWidget(GaugeID, 0, 1);
    l->addWidget(Command1, 1, 0, Qt::AlignLeft);
    l->addWidget(CmdClose, 1, 1);
    connect(Command1, &QPushButton::clicked, this, &frmConfigUnknown::Command1_Click);
    connect(CmdClose, &QPushButton::clicked, this, &frmConfigUnknown::CmdClose_Click);
    // Uninstall asks nothing: a key pressed on opening must not remove the unit.
    setFirstFocus(CmdClose);
}

void frmConfigUnknown::Form_Load() { GaugeID->setText(QString::number(T.CurrentGaugeID)); }

void frmConfigUnknown::Form_Unload()
{
    returnToConfigWindow();
}

void frmConfigUnknown::Command1_Click()
{
    bool ok = false;
    const int id = GaugeID->text().toInt(&ok);
    if (ok && id >= 1 && id <= GaugeStoredLast) {
        // Needle 2 and the status stay, as they always did.
        GaugeEntry& g = T.GaugeRecord[size_t(id)];
        g.GaugeClass1 = 0;
        g.GaugeFunction1 = 0;
        g.GaugeSeqNr1 = 0;
        g.GaugePlate1 = 0;
        g.GaugeType = 0;
        g.GaugeModel = 0;
        g.GaugeVersion = 0;
    }
    CmdClose_Click();
}

void frmConfigUnknown::CmdClose_Click() { Forms::unloadForm(this); }
