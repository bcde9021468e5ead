#pragma once
// The port list window: the open simulator ports and their details. The simulator
// link itself lives in ConvertUDP, SimPorts, UdpReceiver and InstrumentValues.

#include "platform/ui/Forms.h"

class QLabel;
class QListWidget;
class QPushButton;

class SimCom : public KForm {
    Q_OBJECT
public:
    explicit SimCom(QWidget* parent = nullptr);
    ~SimCom() override;

    void Form_Load() override;

public slots:
    void cmdShowPorts_Click();
    void OffsetsList_Click();
    void CmdClose_Click();

private:
    QListWidget* OffsetsList;
    QLabel* LabelShow;
    QLabel* LabelPorts;
    QLabel* Label1;
    QPushButton* CmdClose;
};
