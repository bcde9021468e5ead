#pragma once
// What the three point editors of the I/O module dialog share: they edit a copy of the
// point's row and write it to the table only at a successful Apply, fill their category,
// function and sequence lists the same way, and return to the module dialog when they close.

#include "config/Tables.h"
#include "platform/ui/Forms.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QBoxLayout;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace IomEditorTexts {
inline const QString NoFunction = QStringLiteral("No function selected");
inline const QString DefinitionWrong = QStringLiteral("One of the definitions is incorrect or out of limits");
inline const QString InputBoxWrong = QStringLiteral(
    "One of the input boxes contains incorrect value; Is empty or not numeric,\r\nor the selected function is incorrectly defined.");
} // namespace IomEditorTexts

class IomPointEditor : public KForm {
    Q_OBJECT
public:
    void Form_Load() final;
    void Form_Unload() override;

    QLineEdit* SwitchLabel = nullptr;
    QComboBox* ComboClass = nullptr;
    QLineEdit* FunctionFullName = nullptr;
    QComboBox* ComboSeqNr = nullptr;
    QLineEdit* boxMinimumValue = nullptr;
    QLineEdit* boxMaximumValue = nullptr;
    QPushButton* CmdSet = nullptr;
    QPushButton* CmdClear = nullptr;
    QPushButton* CmdExit = nullptr;

public slots:
    virtual void CmdSet_Click() = 0;
    void CmdClear_Click();
    void CmdExit_Click();

protected:
    // kind: the point kind Apply writes; lastCategory: the last entry of the category list.
    IomPointEditor(int16_t kind, int lastCategory);

    // Builds the controls afresh (design values) at every loading.
    virtual void build(QWidget* content) = 0;
    virtual void loaded() {}

    template <class W>
    static W* named(W* w, const char* name)
    {
        w->setObjectName(QLatin1String(name));
        return w;
    }
    // A text box, read-only unless said otherwise.
    static QLineEdit* box(QWidget* parent, const char* name, const QString& text = {}, bool readOnly = true);
    // What a box shows as a number, or nothing.
    static std::optional<double> boxNumber(const QLineEdit* b);
    // "Apply", "Clear" and "Close", connected to their handlers, added in that order.
    void makeButtons(QWidget* parent, QBoxLayout* into);
    // The point's number, category, function with its slot and description, as the LED and
    // analogue editors lay them out; the grid is the member's to extend.
    QGridLayout* pointRows(QWidget* parent, const QString& pointCaption, QComboBox* functions,
                           const QString& descriptionCaption);

    // Opening steps: the slot list at "---", then the stored category selected (false when the
    // list has no such entry) with the description emptied.
    void resetSeqNr();
    bool selectCategory(int category);
    // The function of the function list's current entry, or -1.
    int listedFunction() const;
    // Shows that function's description and range; the function, or nothing when none is listed.
    const FunctionEntry* showListedFunction();
    // The edited point's row with its owner, kind and index, the rest as the table holds it.
    IomRow pointRow() const;
    // The chosen category, function and slot ("---" stands for slot 1).
    void setFunction(IomRow& row, int function) const;
    // Writes the row; false, with its message shown, when the table has no room.
    bool applyRow(const IomRow& row);

    // The edited point's row as the table holds it; all zero for a point without a row.
    static IomRow tableRow();
    // Writes the row, appending it first when the point has none. False when the table is full.
    static bool storeRow(const IomRow& row);

    // Fills a list with its signals held, ending with nothing selected.
    static void fillQuiet(QComboBox* box, const QStringList& items);
    // Selects a list position as the user would; false when the list has no such position.
    static bool selectPosition(QComboBox* box, int position);
    static QStringList categoryNames(int last);
    static QStringList seqNrItems();
    // Function list of a category: every function whose category and signal type fit, in
    // number order, as "000. name" when numbered. Notes each entry's function number in
    // FunctionByListIndex and, when the stored function is listed, its position in foundAt.
    void fillFunctions(QComboBox* box, int category, bool (*fits)(int kind), bool numbered, int stored);
    // Moves a slider without running its handler.
    static void setQuiet(QSlider* s, int v);
    // The chosen option of a pair in dark red, the other in dark blue.
    static void paintPair(QRadioButton* chosen, QRadioButton* other);
    static QString number(double v);

    // The member's function list (OutFunction, AnFunction, SwFunction).
    QComboBox* functionList = nullptr;
    // Function number of each entry of the function list.
    std::vector<int16_t> FunctionByListIndex;
    // Position of the stored function at the last fill that listed it.
    int foundAt = 0;

private:
    const int16_t kind_;
    const int lastCategory_;
    QPointer<QWidget> content_;
};
