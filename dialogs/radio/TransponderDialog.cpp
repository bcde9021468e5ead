#include "dialogs/radio/TransponderDialog.h"

#include "config/Tables.h"
#include "dialogs/needle/UnitWords.h"
#include "platform/MsgBox.h"
#include "platform/ui/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int TransponderFunction = 26;
constexpr int DedicatedKind = 5;
constexpr int RadiosCategory = 5;

} // namespace

QGridLayout* TransponderDialog::makeAssign(QWidget* parent)
{
    auto* frame = new QGroupBox(QStringLiteral("Transponder Assignment and Settings"), parent);
    QGridLayout* ids = idRows(frame);
    ids->addWidget(new QLabel(QStringLiteral("Assign to: "), frame), 2, 0);
    ComboCode = new QComboBox(frame);
    ComboCode->setObjectName(QStringLiteral("ComboCode"));
    ids->addWidget(ComboCode, 2, 1, 1, 3);
    auto* grid = new QGridLayout(frame);
    grid->addLayout(ids, 0, 0, 1, 2);
    return grid;
}

QGroupBox* TransponderDialog::makeModeIdentOptions(QWidget* parent)
{
    return makeAtcOptions(parent, QStringLiteral("ATC functions"),
                          {{"CheckUseStdby", "Use Transponder mode switch  (Stdby/On): ", 1},
                           {"CheckuseIDENT", "Use IDENT Push button: ", 2}});
}

QGroupBox* TransponderDialog::makeTwoDefaultCodes(QWidget* parent)
{
    return makeDefaultCodes(parent, QStringLiteral("Transponder 1"), QStringLiteral("Transponder 2"),
                            {DefaultCode{"BoxDefaultCode1", "cmdSetDefaultTransponder1", "7777", "set default", {10, 4}},
                             DefaultCode{"BoxDefaultCode2", "cmdSetDefaultTransponder2", "7777", "set default", {11, 5}}},
                            RadioWords::CodePacking::Octal);
}

void TransponderDialog::layOutTransponder(QWidget* content, QWidget* assign, QGroupBox* test,
                                          std::initializer_list<QWidget*> testFrames)
{
    auto* tl = new QVBoxLayout(test);
    for (QWidget* w : testFrames)
        tl->addWidget(w);
    tl->addStretch(1);
    layOutColumns(content, assign, 3, test, 2);
}

QGroupBox* TransponderDialog::makeAtcOptions(QWidget* parent, const QString& title, std::vector<AtcOption> options)
{
    auto* frame = new QGroupBox(title, parent);
    auto* l = new QVBoxLayout(frame);
    atc_.clear();
    for (const AtcOption& o : options) {
        auto* b = new QCheckBox(QString::fromUtf8(o.caption), frame);
        b->setObjectName(QLatin1String(o.name));
        l->addWidget(b);
        atc_.push_back({b, o.bit});
    }
    return frame;
}

QGroupBox* TransponderDialog::makeDefaultCodes(QWidget* parent, const QString& label1, const QString& label2,
                                               std::vector<DefaultCode> codes, RadioWords::CodePacking packing)
{
    auto* frame = new QGroupBox(QStringLiteral("Default Transponder codes"), parent);
    auto* l = new QGridLayout(frame);
    for (size_t k = 0; k < codes.size(); ++k) {
        const DefaultCode& code = codes[k];
        auto* box = new QLineEdit(QString::fromUtf8(code.design), frame);
        box->setObjectName(QLatin1String(code.box));
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
        auto* button = new QPushButton(QString::fromUtf8(code.caption), frame);
        button->setObjectName(QLatin1String(code.button));
        l->addWidget(new QLabel(k == 0 ? label1 : label2, frame), int(k), 0);
        l->addWidget(box, int(k), 1);
        l->addWidget(button, int(k), 2);
        connect(button, &QPushButton::clicked, this, [this, box, commands = code.commands, packing] {
            const RadioWords::CodeResult r = RadioWords::transponderCode(box->text(), packing);
            if (!r.value) {
                MsgBox(r.message);
                return;
            }
            QPointer<TransponderDialog> self(this);
            for (const int command : commands)
                if (!self || !isFormLoaded() || !send(command, *r.value))
                    return;
        });
    }
    return frame;
}

void TransponderDialog::openTransponder()
{
    QStringList items;
    codeFunctions.clear();
    for (int f = 0; f <= FunctionStoredLast; ++f) {
        const FunctionEntry& e = T.FunctionTable[size_t(f)];
        if (e.FunctionKind != DedicatedKind || e.FunctionClass != RadiosCategory)
            continue;
        items << UnitWords::numberedItem(f, e.FunctionShortName);
        codeFunctions.push_back(f);
    }
    const QSignalBlocker quiet(ComboCode);
    ComboCode->clear();
    ComboCode->addItems(items);
    ComboCode->setCurrentIndex(int(codeFunctions.indexOf(record().GaugeFunction1)));
    const int word = record().GaugePlate1;
    for (const auto& [box, bit] : atc_)
        if (word & bit)
            box->setChecked(true);
}

int TransponderDialog::optionWord() const
{
    int word = 0;
    for (const auto& [box, bit] : atc_)
        if (box->isChecked())
            word |= bit;
    return word;
}

std::vector<FieldWrite> TransponderDialog::radioFields()
{
    return {{FModel, 0},     {FFunction1, TransponderFunction}, {FSeqNr1, 1}, {FFunction2, 0},
            {FSeqNr2, 0},    {FPlate1, optionWord()}};
}

QGroupBox* TransponderDialog::makeTwoCodeData(QWidget* parent, const QString& switchLabel)
{
    auto* frame = new QGroupBox(QStringLiteral("Transponder data"), parent);
    auto named = [frame](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    // The codes and the switch are read back from the unit: they only show.
    boxTransponder1 = ui::displayBox(frame, "boxTransponder1");
    boxTransponder2 = ui::displayBox(frame, "boxTransponder2");
    CheckTransponder1Activ = named(new QCheckBox(QStringLiteral("Activ"), frame), "CheckTransponder1Activ");
    CheckTransponder2Activ = named(new QCheckBox(QStringLiteral("Activ"), frame), "CheckTransponder2Activ");
    RotarySwitchPosition = ui::displayBox(frame, "RotarySwitchPosition");
    CheckIdentButton = named(new QCheckBox(QStringLiteral("Ident Button was depressed"), frame), "CheckIdentButton");
    for (QLineEdit* b : {boxTransponder1, boxTransponder2, RotarySwitchPosition})
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("UNKNOWN")) + 16);
    auto* l = new QGridLayout(frame);
    l->addWidget(new QLabel(QStringLiteral("Transponder 1"), frame), 0, 0);
    l->addWidget(boxTransponder1, 0, 1);
    l->addWidget(CheckTransponder1Activ, 0, 2);
    l->addWidget(new QLabel(QStringLiteral("Transponder 2"), frame), 1, 0);
    l->addWidget(boxTransponder2, 1, 1);
    l->addWidget(CheckTransponder2Activ, 1, 2);
    l->addWidget(new QLabel(switchLabel, frame), 2, 0);
    l->addWidget(RotarySwitchPosition, 2, 1);
    l->addWidget(CheckIdentButton, 3, 0, 1, 3);
    l->addWidget(makeReadButton(frame), 5, 2);
    return frame;
}

void TransponderDialog::decodeTwoCodes(const QByteArray& block)
{
    auto code = [&block](int position) { return int(uint8_t(block.at(position - 1))); };
    boxTransponder1->setText(RadioWords::transponderReadBack(code(7), code(8)));
    boxTransponder2->setText(RadioWords::transponderReadBack(code(10), code(11)));
    CheckTransponder1Activ->setChecked(code(15) == 1);
    CheckTransponder2Activ->setChecked(code(15) != 1);
    RotarySwitchPosition->setText(QString::number(code(17)));
    CheckIdentButton->setChecked(code(13) != 0);
}
