#pragma once
// "Load/Save Configuration": load, save, delete configuration files, name the start-up file,
// and import chosen chapters of another configuration file.

#include "config/ImportPartial.h"
#include "platform/ui/Forms.h"

#include <QString>
#include <array>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// A name Save and Delete accept: a "." at position 1..50 followed by "cfg".
bool isValidConfigFileName(const QString& name);
// The program keeps its files in its current directory: a name with a folder in it is refused.
bool hasPathSeparator(const QString& name);

class SaveConfig : public KForm {
    Q_OBJECT
public:
    explicit SaveConfig(QWidget* parent = nullptr);

    void Form_Load() override;

    static const std::array<const char*, ImportChapterCount> ChapterLabels;

public slots:
    void FileBox_Click();
    void CmdLoad_Click();
    void CmdSave_Click();
    void cmdKill_Click();
    void cmdSetAsStartup_Click();
    void cmdImportPartial_Click();
    void CmdClose_Click();

private:
    void refreshFileBox();

    QListWidget* FileBox = nullptr;
    QLineEdit* FileName = nullptr;
    std::array<QCheckBox*, ImportChapterCount> ChkImportPartial{};
};
