#pragma once

#include "app/frame/script_list.hpp"

#include <string>

class QToolBar;
class QToolButton;

namespace kv {

class CommandTable;
namespace view {
class CCorWidthComboBox;
}

// The Scripts bar's list of favourite macro files: add, remove, move up and
// down, the drop-down list and run, in its dialog's order (object names
// "scriptAdd", "scriptRemove", "scriptUp", "scriptDown", "scriptList",
// "scriptRun"). The list is read from the store when the bar is made and
// written when it goes; the buttons follow the command table's update pass.
class ScriptListBar {
public:
    ScriptListBar(QToolBar& bar, CommandTable& commands, std::string registryRoot);
    ~ScriptListBar();
    ScriptListBar(const ScriptListBar&) = delete;
    ScriptListBar& operator=(const ScriptListBar&) = delete;

private:
    QToolButton* AddButton(const char* name, const char* icon, const char* text, const char* tip);
    void Add();
    void Remove();
    void Move(bool up);
    void Run();
    // The list's names in the drop-down list, the index selected (none for -1).
    void Show(int selected);
    void UpdateControls();

    QToolBar& bar_;
    ScriptList list_;
    std::string registryRoot_;
    std::string folder_;
    view::CCorWidthComboBox* names_ = nullptr;
    QToolButton* add_ = nullptr;
    QToolButton* remove_ = nullptr;
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
    QToolButton* run_ = nullptr;
};

} // namespace kv
