// Menu items: the program's menu tree, built into Qt menus when the form's menu bar is first
// shown; captions, check marks, enabled and visible states follow the program's writes.
#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include "platform/ui/form.h"
#include "platform/ui/guard.h"

namespace wm::ui {

MenuItem::MenuItem(std::string name, std::string caption, MenuItem* parent)
    : name_(std::move(name)), caption_(std::move(caption)), parent_(parent)
{
    if (parent_)
        parent_->items_.push_back(this);
}

MenuItem::~MenuItem()
{
    for (MenuItem* child : items_)
        delete child;
}

void MenuItem::setCaption(const std::string& c)
{
    caption_ = c;
    if (action_)
        action_->setText(QString::fromStdString(c));
}

void MenuItem::setChecked(bool c)
{
    checked_ = c;
    if (action_) {
        // Only a checked item is checkable: an unchecked checkable item would show an empty
        // check box, unlike an item that was never checked.
        action_->setCheckable(c);
        action_->setChecked(c);
    }
}

void MenuItem::setEnabled(bool e)
{
    enabled_ = e;
    if (action_)
        action_->setEnabled(e);
}

void MenuItem::setVisible(bool v)
{
    visible_ = v;
    if (action_)
        action_->setVisible(v);
}

void MenuItem::setShortcut(const std::string& keys)
{
    shortcut_ = keys;
    if (action_)
        action_->setShortcut(QKeySequence(QString::fromStdString(keys)));
}

void MenuItem::choose()
{
    if (!enabled_ || !visible_)
        return;
    for (MenuItem* p = parent_; p; p = p->parent_)
        if (!p->enabled_ || !p->visible_)
            return;
    if (Click)
        Click();
}

void MenuItem::buildInto(QMenu* into)
{
    for (MenuItem* item : items_) {
        if (item->isSeparator()) {
            item->action_ = into->addSeparator();
            item->action_->setVisible(item->visible_);
            continue;
        }
        if (!item->items_.empty()) {
            item->menu_ = into->addMenu(QString::fromStdString(item->caption_));
            item->action_ = item->menu_->menuAction();
            item->buildInto(item->menu_);
        } else {
            item->action_ = into->addAction(QString::fromStdString(item->caption_));
            // The check mark is the program's: a click runs the command and leaves the mark alone.
            QObject::connect(item->action_, &QAction::triggered, item->action_, [item] {
                if (item->action_)
                    item->action_->setChecked(item->checked_);
                runGuarded([item] { item->choose(); });
            });
        }
        item->action_->setCheckable(item->checked_);
        item->action_->setChecked(item->checked_);
        item->action_->setEnabled(item->enabled_);
        item->action_->setVisible(item->visible_);
        if (!item->shortcut_.empty())
            item->action_->setShortcut(QKeySequence(QString::fromStdString(item->shortcut_)));
    }
}

}  // namespace wm::ui
