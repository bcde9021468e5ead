#include "dialogs/radio/DmeDialog.h"

#include "platform/ui/Controls.h"
#include "platform/MsgBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int DmeFunction = 27;
constexpr int TestCommand = 10;

struct Row {
    const char* label;
    const char* box;
    const char* text;
    const char* show;
    const char* write;
    int command;
};
constexpr Row Rows[] = {
    {"Distance", "boxDistance", "12.3", "CheckShowDistance", "ComdSetMiles", 4},
    {"Speed", "BoxSpeed", "456", "CheckShowSpeed", "cmdWriteKnots", 3},
    {"Time", "boxTime", "78", "CheckShowTime", "cmdsetMinutes", 5},
};

using ui::named;

} // namespace

const QString DmeDialog::DisplayTextMessage =
    QStringLiteral("The DME display cannot show this text (a character outside the display's set); nothing was sent.");

QLayout* DmeDialog::makeTestButtons(QWidget* parent)
{
    auto* on = named(new QPushButton(QStringLiteral("Test On"), parent), "CmdTestOn");
    auto* off = named(new QPushButton(QStringLiteral("Test Off"), parent), "CmdTestOff");
    connect(on, &QPushButton::clicked, this, &DmeDialog::CmdTestOn_Click);
    connect(off, &QPushButton::clicked, this, &DmeDialog::CmdTestOff_Click);
    auto* l = new QHBoxLayout;
    l->addWidget(on);
    l->addWidget(off);
    return l;
}

QGroupBox* DmeDialog::makeDisplayRows(QWidget* parent)
{
    auto* frame = new QGroupBox(QStringLiteral("DME Data"), parent);
    auto* l = new QGridLayout(frame);
    for (int r = 0; r < 3; ++r) {
        const Row& row = Rows[r];
        auto* box = named(new QLineEdit(QString::fromUtf8(row.text), frame), row.box);
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
        auto* show = named(new QCheckBox(QStringLiteral("show"), frame), row.show);
        auto* write = named(new QPushButton(QStringLiteral("Write"), frame), row.write);
        l->addWidget(new QLabel(QString::fromUtf8(row.label), frame), r, 0);
        l->addWidget(box, r, 1);
        l->addWidget(show, r, 2);
        l->addWidget(write, r, 3);
        const int command = row.command;
        connect(write, &QPushButton::clicked, this, [this, box, show, command] {
            const std::optional<int> word = RadioWords::dmeDisplayWord(box->text(), show->isChecked());
            if (!word) {
                MsgBox(DisplayTextMessage);
                return;
            }
            send(command, *word);
        });
        (r == 0 ? boxDistance : r == 1 ? BoxSpeed : boxTime) = box;
    }
    return frame;
}

QLineEdit* DmeDialog::makeSwitchPosition(QWidget* parent)
{
    RotarySwitchPosition = ui::displayBox(parent, "RotarySwitchPosition", QStringLiteral("--"));
    return RotarySwitchPosition;
}

std::vector<FieldWrite> DmeDialog::dmeFields(std::vector<FieldWrite> own) const
{
    own.push_back({FModel, 0});
    own.push_back({FFunction1, DmeFunction});
    return own;
}

void DmeDialog::CmdTestOn_Click() { send(TestCommand, 1); }

void DmeDialog::CmdTestOff_Click() { send(TestCommand, 0); }

void DmeDialog::onClosing() { CmdTestOff_Click(); }
