#include "platform/Forms.h"

#include <QCloseEvent>
#include <QLayout>
#include <QPointer>
#include <map>

namespace {

std::map<std::type_index, QPointer<KForm>>& registry()
{
    static std::map<std::type_index, QPointer<KForm>> r;
    return r;
}

} // namespace

KForm::KForm(QWidget* parent) : QWidget(parent) {}

QWidget* replaceContent(QWidget* window, QPointer<QWidget>& content)
{
    if (QWidget* old = content.data()) {
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    content = new QWidget(window);
    window->layout()->addWidget(content);
    return content;
}

void KForm::closeEvent(QCloseEvent* e)
{
    if (loaded_) {
        loaded_ = false;
        Form_Unload();
    }
    e->accept();
}

KForm* Forms::find(std::type_index t)
{
    auto it = registry().find(t);
    return it == registry().end() ? nullptr : it->second.data();
}

void Forms::store(std::type_index t, KForm* f) { registry()[t] = f; }

void Forms::load(KForm* f)
{
    if (f->loaded_)
        return;
    f->loaded_ = true;
    f->Form_Load();
}

void Forms::showForm(KForm* f)
{
    load(f);
    f->show();
    f->raise();
    f->activateWindow();
    f->Form_Activate();
}

void Forms::activate(KForm* f)
{
    if (!f || !f->loaded_)
        return;
    f->raise();
    f->activateWindow();
    f->Form_Activate();
}

void Forms::unloadForm(KForm* f)
{
    if (!f || !f->loaded_)
        return;
    f->loaded_ = false;
    f->hide();
    f->Form_Unload();
}

void Forms::destroyForm(KForm* f)
{
    if (!f)
        return;
    for (auto it = registry().begin(); it != registry().end(); ++it) {
        if (it->second == f) {
            registry().erase(it);
            break;
        }
    }
    delete f;
}

void Forms::destroyAll()
{
    auto all = std::move(registry());
    registry().clear();
    for (auto& [t, f] : all)
        delete f.data();
}
