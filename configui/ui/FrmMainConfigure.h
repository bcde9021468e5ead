#pragma once
// "Kavix Configuration": serial ports, UDP endpoint, lights source, run interval, the bus
// search with the list of installed units, and the way to the configuration tools.

#include "configui/BusSearch.h"
#include "configui/ConfigReturn.h"
#include "configui/UnitDispatch.h"
#include "platform/ui/Forms.h"

#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimer;

// A unit dialog that closes hands back to the configuration window, when it is loaded:
// its activation rebuilds the unit list.
void returnToConfigWindow();

class FrmMainConfigure : public KForm {
    Q_OBJECT
public:
    explicit FrmMainConfigure(QWidget* parent = nullptr);

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

    // Entries of ComboLights and the (LightsMode, LightsMask) pair each stores.
    struct LightsEntry {
        const char* text;
        int16_t mode;
        int16_t mask;
    };
    static const std::array<LightsEntry, 5> LightsEntries;

    BusSearch& search() { return search_; }

    // Whether what this window changed and did not save may be lost: nothing is unsaved (or
    // the window is not loaded), or the user answered Yes to its question. Asked by Close and
    // before the program ends; No changes nothing.
    static bool unsavedChangesMayGo();

public slots:
    void Timer1_Timer();

    void cmdSetCommport_Click();
    void cmdSetCommportEC_Click();
    void cmdSetCommportIOM_Click();
    void cmdSetCommportIOM2_Click();
    void cmdSetCommportYoke1_Click();
    void cmdSetCommportYoke2_Click();

    void cmdSetUDP_Click();
    void ComboLights_Click();
    void SliderXferTtimerProcess_Scroll();

    void Cmdsearch_Click();
    void CmdSet250_Click();
    void Configlist_Click();

    void cmdSaveConfig_Click();
    void CmdConfig_Click();
    void cmdGetOffset_Click();
    void cmdClearConfig_Click();
    void cmdStartTest_Click();
    void cmdTestXplaneInterface_Click();
    void cmdGotoEC_Click();
    void cmdGotoIOM_Click();
    void cmdGotoIOM2_Click();
    void cmdGotoFFB_Click();

    void CmdClose_Click();

private:
    enum Row { RowBus, RowEC, RowIOM1, RowIOM2, RowYoke1, RowYoke2, RowCount };
    struct ComRow {
        QComboBox* combo = nullptr;
        QPushButton* set = nullptr;
        QLineEdit* current = nullptr;
    };

    void ProbeComPorts();
    void setCommport(Row row);
    int16_t& portSetting(Row row);
    void rebuildUnitList();
    // Shows the dialog of a unit on the bus; the unit dialogs plug in here.
    void showUnitDialog(UnitDialog dialog);
    void setSearchRunning(bool running);
    // Close's steps, question first; also the way out from the window system, search or not.
    void leave();

    std::array<ComRow, RowCount> com_{};
    QLineEdit* boxRemoteIP = nullptr;
    QLineEdit* boxRemotePort = nullptr;
    QLineEdit* boxLocalPort = nullptr;
    QCheckBox* CheckBlockUsel = nullptr;
    QRadioButton* OptionByteOrderNormal = nullptr;
    QRadioButton* OptionByteOrderReverse = nullptr;
    QPushButton* cmdSetUDP = nullptr;
    QComboBox* ComboLights = nullptr;
    QSlider* SliderXferTtimerProcess = nullptr;
    QLineEdit* BoxXferTimerProcess = nullptr;
    QLineEdit* CurrentConfigFile = nullptr;
    QPushButton* Cmdsearch = nullptr;
    QPushButton* cmdSaveConfig = nullptr;
    QPushButton* CmdConfig = nullptr;
    QPushButton* cmdGetOffset = nullptr;
    QPushButton* cmdClearConfig = nullptr;
    QPushButton* cmdStartTest = nullptr;
    QPushButton* cmdTestXplaneInterface = nullptr;
    QPushButton* cmdGotoEC = nullptr;
    QPushButton* cmdGotoIOM = nullptr;
    QPushButton* cmdGotoIOM2 = nullptr;
    QPushButton* cmdGotoFFB = nullptr;
    QListWidget* Configlist = nullptr;
    QWidget* listCaptions_ = nullptr;   // the column captions over Configlist
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* CmdSet250 = nullptr;
    QPushButton* CmdClose = nullptr;
    QTimer* Timer1 = nullptr;
    QList<QWidget*> lockedDuringSearch_;
    QPointer<QWidget> focusBeforeSearch_;   // where the focus was when a search started

    BusSearch search_;
    // True while the window itself positions a control, so the change handlers know the
    // user did not pick anything.
    bool programmatic_ = false;
};
