#pragma once
// "List available functions": the defined functions by category and signal type, and
// their descriptions changed in place.

#include "platform/ui/Forms.h"

#include <QString>
#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class frmListFunctions : public KForm {
    Q_OBJECT
public:
    explicit frmListFunctions(QWidget* parent = nullptr);

    void Form_Load() override;

    // The description box's text with CR LF line ends.
    QString fullNameText() const;
    void setFullNameText(const QString& text);

    int16_t SelectedFunction = 0;
    uint8_t TypeFilterOn = 0;
    uint8_t CategoryFilterOn = 0;
    int16_t DescriptionsChanged = 0;
    std::array<QString, 8> SignalTypeNames;
    // The function whose details the boxes show (0 before any line showed one).
    int16_t ShownFunction = 0;

public slots:
    void Command1_Click();
    void Configlist_Click();
    void CmdFilterClassOn_Click();
    void cmdFilterClassOff_Click();
    void CmdFilterTypeOn_Click();
    void CmdFilterTypeOff_Click();
    void CmdSave_Click();
    void CmdFile_Click();
    void CmdClose_Click();

private:
    void markFilterButton(QPushButton* b, bool on);

    QListWidget* Configlist;
    QLabel* Label1;
    QLineEdit* BoxFxNr;
    QLabel* A;
    QLineEdit* ShortName;
    QLabel* label3;
    QLineEdit* Category;
    QLabel* Label2;
    QLineEdit* Signaltype;
    QLabel* Label4;
    QPlainTextEdit* FullName;
    QPushButton* CmdFilterClassOn;
    QPushButton* cmdFilterClassOff;
    QPushButton* CmdFilterTypeOn;
    QPushButton* CmdFilterTypeOff;
    QPushButton* Command1;
    QPushButton* CmdSave;
    QPushButton* CmdFile;
    QPushButton* CmdClose;
};
