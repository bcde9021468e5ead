#pragma once
// Editor of one switch input of an I/O module: the simulator function it sets or steps, or
// the keystrokes it sends, per edge; its switch type; and the module's debounce time.

#include "iomodules/ui/ConfigIomEditor.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

class ConfigSwitch : public IomPointEditor {
    Q_OBJECT
public:
    ConfigSwitch();

    static const QString NoKeystrokeMessage;
    static const QString DebounceMessage;
    static const QString HelpText;
    static const QStringList KeyListItems;

    // Loads the point CurrentIoRow into the window.
    void SwitchInitialize();

    QRadioButton* OptionFsFunction = nullptr;
    QRadioButton* OptionKeyStroke = nullptr;
    QComboBox* SwFunction = nullptr;
    QLineEdit* boxDataType = nullptr;
    std::array<QRadioButton*, 5> OptionSwitchType{};
    QGroupBox* FrameValues = nullptr;
    QRadioButton* OptionAbsolute = nullptr;
    QRadioButton* OptionIncrementDecrement = nullptr;
    QSlider* SliderOffOnValue = nullptr;
    QSlider* SliderOnOffValue = nullptr;
    QLineEdit* BoxOffOnValue = nullptr;
    QLineEdit* boxOnOffValue = nullptr;
    QCheckBox* UseOffOnValue = nullptr;
    QCheckBox* UseOnOffValue = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLineEdit* OffOnActual = nullptr;
    QLineEdit* OnOffActual = nullptr;
    QCheckBox* CheckOffOnIncrementDecrement = nullptr;
    QCheckBox* CheckOnOffIncrementDecrement = nullptr;
    QLineEdit* boxOffOnIncrement = nullptr;
    QLineEdit* boxOnOffIncrement = nullptr;
    QComboBox* KeyTopOn = nullptr;
    QComboBox* KeyTopOff = nullptr;
    QLineEdit* KeytopKeyOn = nullptr;
    QLineEdit* KeytopKeyOff = nullptr;
    QCheckBox* KeyOnCtrl = nullptr;
    QCheckBox* KeyOnShift = nullptr;
    QCheckBox* KeyOffCtrl = nullptr;
    QCheckBox* KeyOffShift = nullptr;
    QLineEdit* boxDebounceTime = nullptr;
    QPushButton* cmdSetDebounceTime = nullptr;
    QPushButton* CommandHelpSwitch = nullptr;

public slots:
    void CmdSet_Click() override;
    void cmdSetDebounceTime_Click();
    void CommandHelpSwitch_Click();
    void ComboClass_Click();
    void SwFunction_Click();
    void OptionFsFunction_Click();
    void OptionKeyStroke_Click();
    void OptionAbsolute_Click();
    void OptionIncrementDecrement_Click();
    void KeyTopOn_Click();
    void KeyTopOff_Click();
    void SliderOffOnValue_Scroll();
    void SliderOnOffValue_Scroll();
    void UseOffOnValue_Click();
    void UseOnOffValue_Click();
    void Frame1_Click();

protected:
    void build(QWidget* c) override;
    void loaded() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The loading's steps on the working copy; false at the first value a control refuses.
    bool load();
    void keyTopPicked(QComboBox* list, QLineEdit* typed, int16_t storedCode);
    void loadKey(int16_t code, QLineEdit* typed, QComboBox* list, QCheckBox* ctrl, QCheckBox* shift, bool& ok);
    // A percentage slider 0..100.
    static QSlider* percentSlider(QWidget* p, const char* name, int value);
    int chosenSwitchType() const;

    // The point as edited: the table sees it only at Apply.
    IomRow row_;
};
