#pragma once

#include "app/ui/commands/command_table.hpp"
#include "layers/dcodes/dcode_editor_menu_state.hpp"
#include "platform/ui/event_gate.hpp"

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QMenu;
class QPoint;

namespace kv {

class DCODE_TABLE;
class DC_GRID;
class Job;
struct DCODE_EDITOR_STATE;

namespace view {
class DCODE_IMAGE;
}

// The D-code table editor ("D Code Table"): the table in a sortable grid
// beside the caret D-code's picture, with its menus, keys and shape popup.
// Every change goes to the table at once; OK puts the caret row's D-code in
// the result. With a title it is a chooser: no Operations and no Custom
// Apertures menus, and a Cancel button. While it lives its list is the open
// editor's. Modal, UI thread only.
class CSetupDCodes final : public QDialog {
    Q_OBJECT

public:
    CSetupDCodes(Job& job, DCODE_EDITOR_STATE& state, std::int32_t& result,
                 const std::string& title = {}, QWidget* parent = nullptr);
    ~CSetupDCodes() override;

    DC_GRID& Grid() const { return *grid_; }
    CommandTable& Commands() { return commands_; }

    void accept() override;

private:
    void AddCommands();
    void AddSelectionCommands();
    void AddShapeCommands();
    void AddOperationCommands();
    void SetSelectionHooks(int id, std::function<void()> handler);
    // The menus' states for the selection, before a menu shows.
    void UpdateMenuState();
    // The Shape popup at the global position.
    void ShowShapePopup(const QPoint& at, bool withDimensions);
    void OnKey(QKeyEvent* event);
    void OnDoubleClick(int column);
    void Insert();
    void Angle();
    void Transcode();
    void Rotate();
    // Asks the swell or grow amount, then runs the operation.
    void Swell(int operation);
    void Scale(int operation);
    void Operation(int operation);
    void SelectPadsAndTraces();
    void ViewPrimitives();
    // The caret's custom D-code read again from the file it names, in the
    // job's folder.
    void ImportCustomShape();
    void ExportCustomShapes();
    void ConvertToBuiltIn();
    void ReplaceWithPrimitives();

    Job& job_;
    DCODE_TABLE& table_;
    DCODE_EDITOR_STATE& state_;
    std::int32_t& result_;
    platform::EventGate gate_;
    CommandTable commands_;
    std::unique_ptr<DC_GRID> grid_;
    view::DCODE_IMAGE* picture_;
    DCODE_EDITOR_MENU_STATE menuState_;
    QAction* properties_ = nullptr;
};

} // namespace kv
