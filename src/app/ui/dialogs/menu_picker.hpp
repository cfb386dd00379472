#pragma once

#include "app/menus/menu_model.hpp"

#include <QDialog>
#include <string>

class QTreeWidget;

namespace kv {

// "Pick a menu item": the menu as a tree of item names (separators left
// out), its top level expanded. OK gives the path of the selected item, a
// popup's included, its names joined with " <separator> ".
class CMenuPicker : public QDialog {
public:
    CMenuPicker(const MenuModel& menu, char separator, QWidget* parent);

    // Empty on Cancel or with nothing selected.
    const std::string& Path() const { return path_; }
    void accept() override;

private:
    QTreeWidget* tree_;
    std::string separator_;
    std::string path_;
};

// The picked path; empty when the user cancelled or picked nothing.
std::string PickMenuPath(const MenuModel& menu, char separator, QWidget* parent);

} // namespace kv
