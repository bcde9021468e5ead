#pragma once
// "Creation and Maintenance of Kavix Functions": the function table in one list, the
// fields of one function, and the X-Plane command and dataref lists that fill a
// function's slot lines.

#include "configui/FunctionEdit.h"
#include "platform/ui/Forms.h"

#include <QString>
#include <array>
#include <cstdint>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class GetOffsetlist : public KForm {
    Q_OBJECT
public:
    // Creating the window object is its Form_Initialize.
    explicit GetOffsetlist(QWidget* parent = nullptr);

    void Form_Load() override;

    // The full name box's text with CR LF line ends, as the table holds it.
    QString fullNameText() const;
    void setFullNameText(const QString& text);
    // Dataref mode: the list shows datarefs ("Test Command" hidden, RREF frame shown).
    bool datarefMode() const;

    std::array<QString, 8> SignalTypeNames;
    int16_t UpdatesPending = 0;
    int16_t SearchPosition = 0;
    bool SearchActive = false;
    FunctionClipboardData FunctionClipboard;
    int16_t XplaneListCount = 0;

public slots:
    void Configlist_Click();
    void CmdSave_Click();
    void Command1_Click();
    void cmdCopyFunction_Click();
    void cmdPasteFunction_Click();
    void CmdSearchInFunctions_Click();
    void cmdTestFunction_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void cmdSaveConfig_Click();
    void CmdClose_Click();

    void LoadCommandList();
    void LoadDatarefList();
    void ComboDT_Click();
    void cmdCopyCmdToFunction_Click();
    void cmdTestCommand_Click();
    void cmdClearFunction_Click();
    void Cmdsearch_Click();

private:
    FunctionBoxes boxes() const;
    void putBoxes(const FunctionBoxes& b);
    void fillConfiglist(FunctionLineLayout layout);
    void testSlot(int slot);
    void loadXplaneList(int kind);
    void setCommandMode(bool commands);
    // The name on the selected X-Plane list line, after the message when there is none.
    bool selectedXplaneName(QString& name);

    QListWidget* Configlist;
    QLineEdit* BoxFxNr;
    QLineEdit* ShortName;
    QComboBox* ComboClass;
    QComboBox* FuncType;
    QComboBox* ComboDT;
    QPlainTextEdit* FullName;
    std::array<QLineEdit*, 4> XPindex;
    std::array<QLineEdit*, 4> XPVal;
    QLineEdit* BoxAdd;
    QLineEdit* Multiplier;
    QLineEdit* Devider;
    QLineEdit* BoxMacroNr;
    QLineEdit* boxMinimumValue;
    QLineEdit* boxMaximumValue;
    QPushButton* CmdSave;
    QPushButton* Command1;
    QPushButton* cmdCopyFunction;
    QPushButton* cmdPasteFunction;
    QLineEdit* SearchTextFunction;
    QPushButton* CmdSearchInFunctions;
    QPushButton* cmdTestFunction;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
    QPushButton* cmdSaveConfig;
    QPushButton* CmdClose;

    QGroupBox* FrameCmdRef;
    QListWidget* ListXplaneCmnds;
    QLineEdit* SearchText;
    QPushButton* Cmdsearch;
    QPushButton* cmdTestCommand;
    QLineEdit* boxCmdNumber;
    QPushButton* cmdCopyCmdToFunction;
    QPushButton* cmdClearFunction;
    QGroupBox* FrameDREF;
    QLineEdit* boxDREFIndex;
    QLineEdit* boxDREFreadFrequency;
};
