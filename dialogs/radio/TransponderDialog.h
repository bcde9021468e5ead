#pragma once
// What the three transponder dialogs share: the list of dedicated radio functions, the ATC
// option word, the default code buttons with their checks and packing, and the function
// 26 binding as transponder 1.

#include "dialogs/radio/RadioDialog.h"

#include <QVector>

class TransponderDialog : public RadioDialog {
    Q_OBJECT
public:
    using RadioDialog::RadioDialog;

    QComboBox* ComboCode = nullptr;
    QLineEdit* boxTransponder1 = nullptr;
    QLineEdit* RotarySwitchPosition = nullptr;
    QCheckBox* CheckIdentButton = nullptr;

    // Function of each ComboCode item: the dialog's own, so no other list can change it.
    QVector<int> codeFunctions;

protected:
    struct AtcOption {
        const char* name;
        const char* caption;
        int bit;
    };
    struct DefaultCode {
        const char* box;
        const char* button;
        const char* design;
        const char* caption;
        std::vector<int> commands;   // each gets the packed code, in order
    };

    // "Transponder Assignment and Settings": the ID rows and "Assign to: " (the dedicated
    // radio functions, the stored one selected at opening) in row 0 of the returned grid,
    // whose widget is the frame; the member places its own frames from row 1.
    QGridLayout* makeAssign(QWidget* parent);
    QGroupBox* makeAtcOptions(QWidget* parent, const QString& title, std::vector<AtcOption> options);
    // "ATC functions" of the CTL30 and Bendix/King units: mode switch and IDENT button.
    QGroupBox* makeModeIdentOptions(QWidget* parent);
    QGroupBox* makeDefaultCodes(QWidget* parent, const QString& label1, const QString& label2,
                                std::vector<DefaultCode> codes, RadioWords::CodePacking packing);
    // Both codes of the two-code units, each to its own pair of commands.
    QGroupBox* makeTwoDefaultCodes(QWidget* parent);
    // The test column holds the frames given, top to bottom, beside the settings.
    void layOutTransponder(QWidget* content, QWidget* assign, QGroupBox* test,
                           std::initializer_list<QWidget*> testFrames);
    void openTransponder();   // the function list and the ATC boxes from the record
    // "Transponder data" of the two-code units: both codes, which one is active, the
    // switch and the IDENT button; the member adds its own rows below row 4.
    QGroupBox* makeTwoCodeData(QWidget* parent, const QString& switchLabel);
    void decodeTwoCodes(const QByteArray& block);
    QLineEdit* boxTransponder2 = nullptr;
    QCheckBox* CheckTransponder1Activ = nullptr;
    QCheckBox* CheckTransponder2Activ = nullptr;
    std::vector<FieldWrite> radioFields() override;

private:
    int optionWord() const;
    std::vector<std::pair<QCheckBox*, int>> atc_;
};
