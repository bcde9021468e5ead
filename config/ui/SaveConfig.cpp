#include "config/ui/SaveConfig.h"

#include "app/ui/frmMain.h"
#include "config/FileAccess.h"
#include "config/Tables.h"
#include "configui/ui/FrmMainConfigure.h"
#include "gaugebus/ui/frmStatus.h"
#include "platform/MsgBox.h"
#include "platform/Num.h"
#include "platform/PcClock.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString NoFilename = QStringLiteral("No filename");
const QString BadFiletype = QStringLiteral("Filetype incorrect or missing; must be: ****.cfg");
const QString PathRefused = QStringLiteral("The file name must not contain a folder: ");
const QString CannotOverwrite = QStringLiteral("file cannot be overwritten");
const QString FileNameMissing = QStringLiteral("File Name missing.");
const QString TimeInputError = QStringLiteral("Error in file/time input");
const QString NoFileSelected = QStringLiteral("No file selected");
const QString LoadQuestion = QStringLiteral("This will overwrite the current configuration! Continue?");
const QString DelayPrompt = QStringLiteral(
    "Give autostart time delay (standard =10 seconds).\r\n"
    "Delay is the time (in seconds) the program waits with start-up after simulator is detected as running.");

// A caption of the start window as it shows now; its design caption once it is closed.
QString startWindowCaption(const char* label, const QString& initial)
{
    if (!Forms::isLoaded<frmMain>())
        return initial;
    const auto* l = Forms::existing<frmMain>()->findChild<QLabel*>(QLatin1String(label));
    return l ? l->text() : initial;
}

// The run window's box with the configuration in use, when that window exists.
void setRunWindowConfigBox(const QString& name)
{
    if (auto* run = Forms::existing<frmStatus>()) {
        if (auto* box = run->findChild<QLineEdit*>(QStringLiteral("BoxCurrentConfig")))
            box->setText(name);
    }
}

// The configuration window is the active one again once the dialog is gone, and shows the
// tables as they are now.
void reactivateConfigurationWindow()
{
    if (Forms::isLoaded<FrmMainConfigure>())
        Forms::activate(Forms::existing<FrmMainConfigure>());
}

QString configHeader()
{
    const QString title = T.ProgramTitle.isEmpty() ? ProgramTitleText : T.ProgramTitle;
    const QDateTime now = pcDateTime();
    const QLocale locale = QLocale::system();
    return QStringLiteral("Program Name: ") + title + QStringLiteral(" , Version: ")
        + startWindowCaption("LabelProgramVersion", ProgramVersionText) + QStringLiteral("      ,Connected Simulator: ")
        + startWindowCaption("LabelSimulatorName", QStringLiteral("Checking")) + QStringLiteral(" ,Version: ")
        + startWindowCaption("LabelXplaneVersion", QStringLiteral("Checking")) + QStringLiteral(" ,Date/Time saved: ")
        + locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') + locale.toString(now.time(), QLocale::LongFormat)
        + QStringLiteral("\r\n");
}

} // namespace

bool isValidConfigFileName(const QString& name)
{
    for (int i = 0; i < 50 && i < name.size(); ++i) {
        if (name.at(i) == QLatin1Char('.') && name.mid(i + 1, 3) == QLatin1String("cfg"))
            return true;
    }
    return false;
}

bool hasPathSeparator(const QString& name)
{
    return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'));
}

namespace {
// Save and Delete work only on a "*.cfg" name in the current directory; says why otherwise.
bool acceptFileName(const QString& name)
{
    if (name.isEmpty()) {
        MsgBox(NoFilename);
        return false;
    }
    if (!isValidConfigFileName(name)) {
        MsgBox(BadFiletype);
        return false;
    }
    if (hasPathSeparator(name)) {
        MsgBox(PathRefused + name);
        return false;
    }
    return true;
}
}  // namespace

const std::array<const char*, ImportChapterCount> SaveConfig::ChapterLabels = {
    "General settings (Ports, etc)", "I/O module(s) Switches/LEDs ", "Standard Functions", "Configurable Functions",
    "Gauge Types",                   "Configured Gauges",            "Plates",             "Engine Cluster Configuration",
};

SaveConfig::SaveConfig(QWidget* parent) : KForm(parent)
{
    setObjectName(QStringLiteral("SaveConfig"));
    setWindowTitle(QStringLiteral("Load/Save Configuration"));

    auto* Frame2 = new QGroupBox(QStringLiteral("File Load/Save"));
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* fileGrid = new QGridLayout(Frame2);
    auto* Label9 = new QLabel(QStringLiteral("Current  Configurations"));
    Label9->setObjectName(QStringLiteral("Label9"));
    FileBox = new QListWidget;
    FileBox->setObjectName(QStringLiteral("FileBox"));
    auto* Label7 = new QLabel(QStringLiteral("Selected/New configuration File"));
    Label7->setObjectName(QStringLiteral("Label7"));
    FileName = new QLineEdit;
    FileName->setObjectName(QStringLiteral("FileName"));
    auto makeButton = [](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    QPushButton* CmdLoad = makeButton("CmdLoad", QStringLiteral("Load"));
    QPushButton* CmdSave = makeButton("CmdSave", QStringLiteral("Save"));
    QPushButton* cmdKill = makeButton("cmdKill", QStringLiteral("Delete"));
    QPushButton* cmdSetAsStartup = makeButton("cmdSetAsStartup", QStringLiteral("Set as Autostart"));
    cmdSetAsStartup->setToolTip(QStringLiteral("Will set selected Config File as Default Start-up file at autostart."));
    fileGrid->addWidget(Label9, 0, 0);
    fileGrid->addWidget(FileBox, 1, 0, 4, 1);
    fileGrid->addWidget(Label7, 0, 1);
    fileGrid->addWidget(FileName, 1, 1);
    fileGrid->addWidget(CmdLoad, 2, 1);
    fileGrid->addWidget(CmdSave, 3, 1);
    fileGrid->addWidget(cmdKill, 4, 1);
    fileGrid->addWidget(cmdSetAsStartup, 5, 1);

    auto* Frame1 = new QGroupBox(QStringLiteral("Partial Configuration Import"));
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setToolTip(QStringLiteral(
        "To Import partial config items select the file name to import from in the selected config file box. "));
    auto* importLayout = new QVBoxLayout(Frame1);
    for (int i = 0; i < ImportChapterCount; ++i) {
        ChkImportPartial[size_t(i)] = new QCheckBox(QLatin1String(ChapterLabels[size_t(i)]));
        ChkImportPartial[size_t(i)]->setObjectName(QStringLiteral("ChkImportPartial(%1)").arg(i));
        importLayout->addWidget(ChkImportPartial[size_t(i)]);
    }
    QPushButton* cmdImportPartial = makeButton("cmdImportPartial", QStringLiteral("Import"));
    importLayout->addWidget(cmdImportPartial);

    QPushButton* CmdClose = makeButton("CmdClose", QStringLiteral("Close"));

    auto* main = new QVBoxLayout(this);
    main->addWidget(Frame2);
    main->addWidget(Frame1);
    main->addWidget(CmdClose);

    connect(FileBox, &QListWidget::itemClicked, this, &SaveConfig::FileBox_Click);
    connect(CmdLoad, &QPushButton::clicked, this, &SaveConfig::CmdLoad_Click);
    connect(CmdSave, &QPushButton::clicked, this, &SaveConfig::CmdSave_Click);
    connect(cmdKill, &QPushButton::clicked, this, &SaveConfig::cmdKill_Click);
    connect(cmdSetAsStartup, &QPushButton::clicked, this, &SaveConfig::cmdSetAsStartup_Click);
    connect(cmdImportPartial, &QPushButton::clicked, this, &SaveConfig::cmdImportPartial_Click);
    connect(CmdClose, &QPushButton::clicked, this, &SaveConfig::CmdClose_Click);
}

void SaveConfig::Form_Load()
{
    refreshFileBox();
    FileName->setText(T.CurrentConfigFile);
}

void SaveConfig::refreshFileBox()
{
    FileBox->clear();
    FileBox->addItems(QDir::current().entryList({QStringLiteral("*.cfg")}, QDir::Files, QDir::Name));
}

void SaveConfig::FileBox_Click()
{
    if (QListWidgetItem* item = FileBox->currentItem())
        FileName->setText(item->text());
}

void SaveConfig::CmdLoad_Click()
{
    if (!MsgBoxYesNo(LoadQuestion, DefaultAnswer::No))
        return;
    const QString name = FileName->text();
    if (name.isEmpty()) {
        MsgBox(NoFilename);
        return;
    }
    if (loadConfigurationFile(name))
        setRunWindowConfigBox(name);
    Forms::unload<SaveConfig>();
    reactivateConfigurationWindow();
}

void SaveConfig::CmdSave_Click()
{
    T.LoadFailed = 0;
    const QString name = FileName->text();
    if (!acceptFileName(name))
        return;
    const QString previousHeader = T.ConfigHeader;
    const QString previousFile = T.CurrentConfigFile;
    T.ConfigHeader = configHeader();
    T.CurrentConfigFile = name;
    QString why;
    if (!SaveConfiguration(&why)) {
        // The configuration in memory still belongs to the file it came from.
        T.ConfigHeader = previousHeader;
        T.CurrentConfigFile = previousFile;
        MsgBox(CannotOverwrite + QStringLiteral("\r\n") + why);
        return;
    }
    T.ConfigChanged = 0;
    setRunWindowConfigBox(name);
    if (auto* cfg = Forms::existing<FrmMainConfigure>()) {
        if (auto* box = cfg->findChild<QLineEdit*>(QStringLiteral("CurrentConfigFile")))
            box->setText(name);
    }
    refreshFileBox();
    MsgBox(QStringLiteral("File saved as: ") + name);
    CmdClose_Click();
    reactivateConfigurationWindow();
}

void SaveConfig::cmdKill_Click()
{
    const QString name = FileName->text();
    if (!acceptFileName(name))
        return;
    if (!MsgBoxYesNo(QStringLiteral("This will delete the file: ") + name + QStringLiteral(" ; Are you sure? "),
                     DefaultAnswer::No))
        return;
    // A file that is already gone or can't be removed leaves nothing to do.
    QFile::remove(name);
    FileName->clear();
    refreshFileBox();
}

void SaveConfig::cmdSetAsStartup_Click()
{
    const QString name = FileName->text();
    if (name.isEmpty()) {
        MsgBox(FileNameMissing);
        return;
    }
    if (hasPathSeparator(name)) {
        MsgBox(PathRefused + name);
        return;
    }
    const QString answer = InputBox(DelayPrompt).trimmed();
    bool ok = false;
    const double value = answer.toDouble(&ok);
    const std::optional<int16_t> delay = ok ? toInt16(value) : std::nullopt;
    if (!delay) {
        MsgBox(TimeInputError);
        return;
    }
    T.StartDelay = *delay;
    WriteStartFile(name);
}

void SaveConfig::cmdImportPartial_Click()
{
    const QString name = FileName->text();
    if (name.isEmpty()) {
        MsgBox(NoFileSelected);
        return;
    }
    if (!MsgBoxYesNo(QStringLiteral("This will overwrite the selected sections in the currently loaded configuration!\r\n"
                                    "Configuration chapters will be imported from: ")
                         + name + QStringLiteral("\r\nContinue?"),
                     DefaultAnswer::No))
        return;
    const QString loaded = T.CurrentConfigFile;
    T.CurrentConfigFile = name;
    ImportBoxes boxes{};
    for (int i = 0; i < ImportChapterCount; ++i)
        boxes[size_t(i)] = ChkImportPartial[size_t(i)]->isChecked();
    ImportPartialConfiguration(boxes);
    if (T.LoadFailed == 0)
        MsgBox(QStringLiteral("Configuration chapters imported into file: \r\n") + loaded);
    T.CurrentConfigFile = loaded;
    FileName->setText(loaded);
}

void SaveConfig::CmdClose_Click() { Forms::unload<SaveConfig>(); }
