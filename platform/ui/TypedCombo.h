#pragma once
// A combo box whose text the user types (bus IDs, port numbers): what is typed stays as typed.
// An editable QComboBox otherwise completes inline to the first item that starts with it,
// so "3" became "30" and the command went to another unit.

#include <QComboBox>

inline QComboBox* typedComboBox(QWidget* parent = nullptr)
{
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    return box;
}
