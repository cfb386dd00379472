/*
 * Turns a menu model into a tree and the user's selection back into a text path. The constructor
 * copies the item names into tree nodes, so the model is not needed afterwards. accept() walks
 * from the selected node up to the root to build the path, which PickMenuPath returns only after
 * OK.
 */
#include "app/ui/dialogs/menu_picker.hpp"

#include <QDialogButtonBox>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <vector>

namespace kv {

namespace {

// A template because the same code runs with the tree as parent for the top level and with a node
// for each popup below it.
template <typename Parent>
void AddMenuItems(Parent* parent, const MenuModel& menu) {
    for (const MenuItem& item : menu.items) {
        const std::string name = NormalizeMenuText(item.text);
        // A skipped item takes its popup with it, since the recursion comes after this test.
        if (item.separator || name.empty()) {
            continue;
        }
        auto* node = new QTreeWidgetItem(parent, {QString::fromStdString(name)});
        if (item.popup) {
            AddMenuItems(node, *item.popup);
        }
    }
}

} // namespace

// The separator gets a space on both sides: '|' is kept as " | ".
CMenuPicker::CMenuPicker(const MenuModel& menu, char separator, QWidget* parent)
    : QDialog(parent), tree_(new QTreeWidget(this)),
      separator_(std::string(" ") + separator + " ") {
    setWindowTitle(QStringLiteral("Pick a menu item"));
    tree_->setObjectName(QStringLiteral("menuTree"));
    tree_->setHeaderHidden(true);
    AddMenuItems(tree_, menu);
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        tree_->topLevelItem(i)->setExpanded(true);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CMenuPicker::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CMenuPicker::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tree_);
    layout->addWidget(buttons);
    resize(360, 480);
    tree_->setFocus();
}

void CMenuPicker::accept() {
    path_.clear();
    std::vector<std::string> names;
    const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
    QTreeWidgetItem* first = selected.isEmpty() ? nullptr : selected.front();
    // Names are gathered leaf first and joined in reverse below: Open under File gives {"Open",
    // "File"}, then "File | Open" for '|'. With nothing selected the loop does not run, the path
    // stays empty and OK still closes the dialog.
    for (QTreeWidgetItem* item = first; item != nullptr; item = item->parent()) {
        names.push_back(item->text(0).toStdString());
    }
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        path_ += (path_.empty() ? "" : separator_) + *name;
    }
    QDialog::accept();
}

std::string PickMenuPath(const MenuModel& menu, char separator, QWidget* parent) {
    CMenuPicker picker(menu, separator, parent);
    return picker.exec() == QDialog::Accepted ? picker.Path() : std::string();
}

} // namespace kv
