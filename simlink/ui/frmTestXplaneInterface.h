#pragma once
// "Test Xplane UDP communication": hand-typed DSEL, USEL, DATA, CHAR, DREF and RREF
// datagrams, every received datagram shown raw and decoded, and the active subscriptions.

#include "platform/ui/Forms.h"

#include <QString>
#include <cstdint>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QTimer;

class frmTestXplaneInterface : public KForm {
    Q_OBJECT
public:
    explicit frmTestXplaneInterface(QWidget* parent = nullptr);

    void Form_Load() override;
    void Form_Unload() override;

    int16_t Running = 0;
    bool SubscriptionView = false;     // the list shows the active subscriptions
    bool SubscriptionDisplay = false;  // rebuilt after every decoded datagram
    int16_t MultiFrame = 0;
    int SearchStart = 0;
    int16_t AnnouncedCount = 0;
    bool SearchAbort = false;

    QTimer* DisplayTimer = nullptr;
    QListWidget* ListXplaneReferences = nullptr;
    QListWidget* ListUDPProcessed = nullptr;
    QTextEdit* boxUDPRaw = nullptr;
    QLineEdit* SelectedReference = nullptr;

public slots:
    void OptionByteOrder_Click();
    void cmdStartUDP_Click();
    void CmdStopUDP_Click();
    void CmdExit_Click();
    void cmdDSEL_Click();
    void cmdUSEL_Click();
    void cmdUSELall_Click();
    void cmdDataUdp_Click();
    void cmdSendDataInteger_Click();
    void cmdSendCharacter_Click();
    void cmdSendDREF_Click();
    void cmdSelectRREF_Click();
    void DisplayTimer_Timer();
    void cmdClearRaw_Click();
    void cmdClearConverted_Click();
    void cmdSingleLog_Click();
    void cmdMultiFrame_Click();
    void cmdStopLog_Click();
    void ComboFilter_Click();
    void ListXplaneReferences_Click();
    void CmdViewActive_Click();
    void cmdViewAll_Click();
    void cmdShowRREF_Click();
    void cmdStopAll_Click();
    void CmdClearAllRREFs_Click();
    void cmdDeleteRREF_Click();
    void Cmdsearch_Click();
    void cmdAbortSearch_Click();
    void cmdResetSearch_Click();
    void cmdCopyToFunction_Click();
    void cmdHelp_Click();

private:
    void loadReferenceList();
    void rebuildActiveList();
    void selectLine(int row);
    // Unsubscribes what this console may end: everything, or while the cockpit runs only
    // the subscriptions made here.
    void clearSubscriptions();

    QLineEdit* boxRemoteIP = nullptr;
    QLineEdit* boxRemotePort = nullptr;
    QLineEdit* boxLocalPort = nullptr;
    QRadioButton* OptionByteOrderNormal = nullptr;
    QRadioButton* OptionByteOrderReverse = nullptr;
    QLineEdit* BoxRun = nullptr;
    QLineEdit* boxIndex = nullptr;
    QLineEdit* boxValue = nullptr;
    QLineEdit* boxData = nullptr;
    QPushButton* cmdStopLog = nullptr;
    QLineEdit* boxLoggingActive = nullptr;
    QComboBox* ComboFilter = nullptr;
    QLineEdit* boxReferenceIndex = nullptr;
    QLineEdit* boxDREFValue = nullptr;
    QLineEdit* boxRREFFrequency = nullptr;
    QLineEdit* boxRREFIdentifier = nullptr;
    QPushButton* cmdShowRREF = nullptr;
    QLineEdit* SearchText = nullptr;
    QLineEdit* boxFunctionNr = nullptr;
    // Table index of each line of the active-subscription view.
    std::vector<int> activeEntries_;
    // Identifiers this console subscribed.
    std::vector<int32_t> ownIdentifiers_;
    bool searching_ = false;
};
