#include "dialogs/needle/ConfigGaugeDN.h"

#include "platform/ui/Controls.h"
#include "platform/MsgBox.h"
#include "platform/Num.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

using ui::named;

// One needle's assignment: category, function, number, plate, description, Calibrate.
QGroupBox* needleFrame(QWidget* parent, const QString& title, FreeBinding* b)
{
    auto* f = new QGroupBox(title, parent);
    auto* g = new QGridLayout(f);
    g->addWidget(new QLabel(QStringLiteral("Assign to:")), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Category:")), 1, 0);
    g->addWidget(b->ComboClass, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Function")), 2, 0);
    g->addWidget(b->GaugeFunction, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Nr:")), 3, 0);
    g->addWidget(b->ComboSeqNr, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Plate type:")), 4, 0);
    g->addWidget(b->ComboPlate, 4, 1);
    g->addWidget(new QLabel(QStringLiteral("Desciption:")), 5, 0);
    g->addWidget(b->Description, 5, 1);
    g->addWidget(b->Calibrate, 6, 1, Qt::AlignRight);
    g->setColumnMinimumWidth(1, 220);
    // The widgets were made with the dialog's frame as parent; the layout moves them here.
    return f;
}

QGroupBox* rotationFrame(QWidget* parent, QRadioButton*& cw, QRadioButton*& ccw, const char* cwName,
                         const char* ccwName, QPushButton*& set, const char* setName)
{
    auto* f = new QGroupBox(QStringLiteral("Rotation"), parent);
    cw = named(new QRadioButton(QStringLiteral("CW"), f), cwName);
    ccw = named(new QRadioButton(QStringLiteral("CCW"), f), ccwName);
    cw->setChecked(true);
    set = named(new QPushButton(QStringLiteral("Set"), f), setName);
    auto* l = new QHBoxLayout(f);
    l->addWidget(cw);
    l->addWidget(ccw);
    l->addWidget(set);
    return f;
}

// What Apply writes for one needle, from the item texts: none when a value is wrong.
std::optional<std::vector<FieldWrite>> needleFields(const FreeBinding& b, GaugeField cls, GaugeField fn,
                                                    GaugeField seq, GaugeField plate)
{
    // The function number stands in the first three characters of the item.
    const std::optional<int16_t> function = toInt16(leadingNumberOr0(b.GaugeFunction->currentText().left(3)));
    int seqNr = 0;
    if (!b.ComboSeqNr->currentText().isEmpty()) {
        const int at = FreeBinding::chosen(b.ComboSeqNr);
        if (at < 0)
            return std::nullopt;
        seqNr = at + 1;
    }
    // No category chosen (the user said to go on without): -1, stored in 8 bits as 255. A
    // typed text that is no category is refused.
    int category = -1;
    if (b.ComboClass->currentIndex() >= 0 || !b.ComboClass->currentText().isEmpty()) {
        category = FreeBinding::chosen(b.ComboClass);
        if (category < 0)
            return std::nullopt;
    }
    if (!function)
        return std::nullopt;
    const int plateNr = b.ComboPlate->currentIndex() >= 0 ? b.ComboPlate->currentData().toInt() : 0;
    return std::vector<FieldWrite>{{cls, category}, {fn, *function}, {seq, seqNr}, {plate, plateNr}};
}

} // namespace

const QString ConfigGaugeDN::NoFunctionNeedle1 =
    QStringLiteral("No Category and/or Function assigned for Needle 1; Continue anyway?");
const QString ConfigGaugeDN::NoFunctionNeedle2 =
    QStringLiteral("No Category and/or Function assigned for Needle 2; Continue anyway?");
const QString ConfigGaugeDN::NoPlateNeedle1 = QStringLiteral("No Plate selected for Needle 1; Continue anyway?");
const QString ConfigGaugeDN::NoPlateNeedle2 = QStringLiteral("No Plate selected for Needle 2; Continue anyway?");

ConfigGaugeDN::ConfigGaugeDN(QWidget* parent) : UnitDialogFrame(UnitDialog::ConfigGaugeDN, parent) {}

void ConfigGaugeDN::buildControls(QWidget* c)
{
    auto* assign = new QGroupBox(QStringLiteral("Gauge Assignment and Settings"), c);
    needle1 = new FreeBinding(*this, assign, {.description = "FunctionFullName", .calibrate = "cmdPlate1"}, {});
    needle2 = new FreeBinding(*this, assign,
                              {.classBox = "ComboClass1",
                               .function = "GaugeFunction1",
                               .seqNr = "ComboSeqNr1",
                               .plate = "ComboPlate1",
                               .description = "FunctionFullName1",
                               .calibrate = "cmdPlate2"},
                              {.needle = 2, .guard255 = false});
    // A category pick lists the category's plates with none chosen; the stored plates
    // come back at the next activation.
    for (FreeBinding* b : {needle1, needle2})
        b->afterCategoryPick = [b] {
            b->rebuildPlates();
            b->ComboPlate->setCurrentIndex(-1);
        };
    // While needle 1 has function 255 its pick fills nothing, and no plates of the category
    // it left stay listed beside the new one.
    connect(needle1->ComboClass, &QComboBox::currentIndexChanged, this, [this] {
        if (record().GaugeFunction1 == 255)
            needle1->ComboPlate->clear();
    });

    auto* ids = new QGridLayout;
    ids->addWidget(new QLabel(QStringLiteral("Gauge ID:")), 0, 0);
    ids->addWidget(GaugeID, 0, 1);
    ids->addWidget(typeLabel(), 0, 2);
    ids->addWidget(BoxGaugename, 0, 3, 1, 2);
    ids->addWidget(new QLabel(QStringLiteral("New ID:")), 1, 0);
    ids->addWidget(NewGaugeID, 1, 1);
    ids->addWidget(CmdSetNewGaugeID, 1, 2, Qt::AlignLeft);
    ids->setColumnStretch(4, 1);
    auto* needles = new QHBoxLayout;
    needles->addWidget(needleFrame(assign, QStringLiteral("Needle 1"), needle1));
    needles->addWidget(needleFrame(assign, QStringLiteral("Needle 2"), needle2));
    auto* al = new QVBoxLayout(assign);
    al->addLayout(ids);
    al->addLayout(needles);

    QPushButton* cmdSetDirection1 = nullptr;
    QPushButton* CmdSetDirection2 = nullptr;
    auto* rotation1 = rotationFrame(c, Needle1CW, Needle1CCW, "Needle1CW", "Needle1CCW", cmdSetDirection1,
                                    "cmdSetDirection1");
    auto* rotation2 = rotationFrame(c, Needle2CW, Needle2CCW, "Needle2CW", "Needle2CCW", CmdSetDirection2,
                                    "CmdSetDirection2");
    connect(cmdSetDirection1, &QPushButton::clicked, this, &ConfigGaugeDN::cmdSetDirection_Click);
    connect(CmdSetDirection2, &QPushButton::clicked, this, &ConfigGaugeDN::cmdSetDirection_Click);

    auto* speed = new SpeedSlider(*this, c);
    if (auto* sl = qobject_cast<QGridLayout*>(speed->panel->layout()))
        sl->addWidget(new QLabel(QStringLiteral("Both needles"), speed->panel), 0, 2);

    // Test Gauge
    auto* testFrame = new QGroupBox(QStringLiteral("Test Gauge"), c);
    test1 = new NeedleTestSlider(*this, testFrame, {"SliderValue1", "BoxtestValue1", "Command1"}, 5, &warning);
    test2 = new NeedleTestSlider(*this, testFrame, {"SliderValue2", "BoxTestValue2", "Command2"}, 6, &warning,
                                 FrameText::EndStopQuestionNeedle2);
    auto* lights = new LightsPair(*this, testFrame);
    auto* t = new QGridLayout(testFrame);
    int row = 0;
    for (auto [label, test] : {std::pair{"Pointer 1", test1}, std::pair{"Pointer 2", test2}}) {
        t->addWidget(new QLabel(QString::fromLatin1(label)), row, 0);
        t->addWidget(test->slider, row, 1, 1, 3);
        t->addWidget(new QLabel(QStringLiteral("Value")), row, 4);
        t->addWidget(test->box, row, 5);
        t->addWidget(test->centre, row, 6);
        test->box->setMaximumWidth(60);
        ++row;
        t->addWidget(new QLabel(QStringLiteral("Minimum")), row, 1, Qt::AlignLeft);
        t->addWidget(new QLabel(QStringLiteral("     Standard  max.( 315 dgr)")), row, 2, Qt::AlignRight);
        t->addWidget(new QLabel(QStringLiteral(" 360 dgr")), row, 3, Qt::AlignRight);
        ++row;
    }
    t->addWidget(lights->frame, 0, 7, row, 1);

    auto* backlight = new BacklightFrame(*this, c);

    auto* settings = new QVBoxLayout;
    settings->addWidget(rotation1);
    settings->addWidget(rotation2);
    settings->addWidget(speed->panel);
    auto* middle = new QHBoxLayout;
    middle->addLayout(settings, 1);
    middle->addWidget(backlight->FrameBacklight, 1);
    auto* all = new QVBoxLayout(c);
    all->addWidget(assign);
    all->addLayout(middle);
    all->addWidget(testFrame);
    all->addLayout(buttonRow());
}

void ConfigGaugeDN::opening()
{
    needle1->fillLists();
    needle2->fillLists();
}

void ConfigGaugeDN::activation()
{
    needle1->rebuildPlates();
    needle2->rebuildPlates();
    warning.arm(UnitWords::Centre315);
}

void ConfigGaugeDN::GaugeDNInitialize()
{
    // A stored category or sequence number that is none of the list's ends it quietly.
    if (!needle1->selectStoredCategory() || !needle2->selectStoredCategory())
        return;
    needle1->clearFunctions();
    const GaugeEntry& g = record();
    if (g.GaugeFunction1 != 255) {
        if (!needle1->showStoredFunction())
            return;
        needle2->selectStoredCategory();
        needle2->clearFunctions();
    }
    if (record().GaugeFunction2 == 255)
        return;
    needle2->showStoredFunction();
}

void ConfigGaugeDN::cmdSetDirection_Click()
{
    send(4, UnitWords::rotationWord(!Needle1CW->isChecked(), !Needle2CW->isChecked()));
}

bool ConfigGaugeDN::validate()
{
    // Each question only asks: a No leaves the record exactly as it was.
    struct Question {
        bool missing;
        const QString& text;
    };
    const Question questions[] = {
        {needle1->ComboClass->currentText().isEmpty() || needle1->GaugeFunction->currentText().isEmpty(),
         NoFunctionNeedle1},
        {needle2->ComboClass->currentText().isEmpty() || needle2->GaugeFunction->currentText().isEmpty(),
         NoFunctionNeedle2},
        {needle1->ComboPlate->currentText().isEmpty(), NoPlateNeedle1},
        {needle2->ComboPlate->currentText().isEmpty(), NoPlateNeedle2},
    };
    QPointer<ConfigGaugeDN> self(this);
    for (const Question& q : questions) {
        if (q.missing && !MsgBoxYesNo(q.text))
            return false;
        if (!self || !isFormLoaded())
            return false;
    }
    return true;
}

std::optional<std::vector<FieldWrite>> ConfigGaugeDN::writtenFields()
{
    std::optional<std::vector<FieldWrite>> one = needleFields(*needle1, FClass1, FFunction1, FSeqNr1, FPlate1);
    const std::optional<std::vector<FieldWrite>> two = needleFields(*needle2, FClass2, FFunction2, FSeqNr2, FPlate2);
    if (!one || !two)
        return std::nullopt;
    one->insert(one->end(), two->begin(), two->end());
    return one;
}
