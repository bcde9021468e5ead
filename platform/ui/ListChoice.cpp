#include "platform/ui/ListChoice.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QListWidget>

namespace ui {

namespace {

class ListChoice : public QObject {
public:
    ListChoice(QListWidget* list, std::function<void()> choose) : QObject(list), list_(list), choose_(std::move(choose))
    {
        list->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(e)->reason() != Qt::MouseFocusReason)
            markCurrent();
        if (e->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier)
            return false;
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter && key->key() != Qt::Key_Space)
            return false;
        if (list_->currentItem())
            choose_();
        return true;
    }

private:
    void markCurrent()
    {
        if (list_->count() == 0)
            return;
        if (!list_->currentItem())
            list_->setCurrentRow(0);
        else if (!list_->currentItem()->isSelected())
            list_->currentItem()->setSelected(true);
    }

    QListWidget* list_;
    std::function<void()> choose_;
};

} // namespace

void chooseByKeys(QListWidget* list, std::function<void()> choose) { new ListChoice(list, std::move(choose)); }

} // namespace ui
