// The Layers dialog's context menu: the commands on the clicked row, on the
// layer table, and the main frame's colour and layer commands.
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/commands/paint_scratch_commands.hpp"
#include "app/ui/dialogs/via_span_dialog.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/numbers/int_ranges.hpp"
#include "foundation/reporting/messages.hpp"
#include "job/settings/cam_settings.hpp"
#include "layers/table/layer_runs.hpp"
#include "layers/ui/layers_table_model.hpp"
#include "layers/ui/setup_layers_dialog.hpp"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>
#include <cstdint>
#include <functional>

namespace kv {

namespace {

// The menu owns the action, and the handler lives as long as the action does. Handlers run after
// the function that added them has returned, so they must capture locals by value. The action is
// returned so that callers can set its enabled or checked state.
QAction* AddItem(QMenu& menu, int id, const QString& text, const std::function<void()>& handler) {
    QAction* action = menu.addAction(text);
    action->setData(id);
    QObject::connect(action, &QAction::triggered, handler);
    return action;
}

// The leading space parts the range from the item text it is appended to.
QString RunText(const IntRange& run) {
    return QStringLiteral(" ") + QString::fromStdString(FormatIntRange(run));
}

} // namespace

// A right click makes the clicked cell current but leaves the selection alone. The row items and
// InsertSelection both read the current index, so this has to happen before the menu is built. A
// click on empty space leaves out the row items and passes layer 0 on.
void CSetupLayers::ShowContextMenu(const QPoint& at) {
    const QModelIndex clicked = grid_->indexAt(at);
    if (clicked.isValid()) {
        grid_->selectionModel()->setCurrentIndex(clicked, QItemSelectionModel::NoUpdate);
    }
    const int layer = clicked.isValid() ? model_->RowToLayer(clicked.row()) : 0;
    QMenu menu(this);
    if (clicked.isValid()) {
        AddRowMenuItems(menu, layer);
    }
    AddTableMenuItems(menu, clicked.isValid() ? layer : 0);
    {
        // The frame's per-layer commands are offered for the clicked row.
        const PerLayerCommandTarget target(layer);
        // The target covers only the building of the items, so that their enabled states are
        // worked out for this row. It is gone by the time a command is chosen, which is why the
        // per-layer handlers make their own.
        AddFrameMenuItems(menu, layer);
    }
    // exec returns only after the menu has closed, so the menu on the stack and its actions
    // outlive the chosen handler.
    menu.exec(grid_->viewport()->mapToGlobal(at));
}

// Select, Deselect, Edit and the row's flags.
void CSetupLayers::AddRowMenuItems(QMenu& menu, int layer) {
    const int row = grid_->currentIndex().row();
    // The Rows flag widens the one index to the full row, and Select without Clear adds it to the
    // rows already selected. Deselect below takes out just this row in the same way.
    AddItem(menu, kCmdLayersRowSelect, QStringLiteral("&Select"), [this, row] {
        grid_->selectionModel()->select(model_->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    });
    AddItem(menu, kCmdLayersRowDeselect, QStringLiteral("&Deselect"), [this, row] {
        grid_->selectionModel()->select(model_->index(row, 0),
                                        QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    });
    const int column = grid_->currentIndex().column();
    if (column == kColBoardLayer || column == kColName || column == kColType ||
        column == kColColor) {
        AddItem(menu, kCmdLayersCellEdit, QStringLiteral("&Edit\tF2"),
                [this] { grid_->edit(grid_->currentIndex()); });
    }
    menu.addSeparator();
    const struct {
        int id;
        const char* text;
        std::uint8_t bit;
    } flags[] = {{kCmdLayersRowVisible, "&Visible", kLayerVisible},
                 {kCmdLayersRowNegative, "&Negative", kLayerNegative},
                 {kCmdLayersRowScratch, "S&cratch", kLayerScratch}};
    // Each handler copies the bit, because the flags array is gone when it runs. A row with layer
    // 0 gets disabled, unchecked items, and the test on layer comes first so that no descriptor is
    // read for it.
    for (const auto& flag : flags) {
        QAction* action = AddItem(menu, flag.id, QString::fromLatin1(flag.text),
                                  [this, row, bit = flag.bit] { model_->ToggleRowFlag(row, bit); });
        action->setCheckable(true);
        action->setEnabled(layer != 0);
        action->setChecked(layer != 0 && (LayerDesc(layer).cfg.state & flag.bit) != 0);
    }
    menu.addSeparator();
}

// The commands on the table's order; those that work by layer only in layer
// mode.
void CSetupLayers::AddTableMenuItems(QMenu& menu, int layer) {
    if (!model_->ByBoardLayer()) {
        // Moving is offered only from a layer with data, and the item text names the loaded run
        // that goes with it. The handlers clear the selection first, since the selected rows would
        // hold other layers after the move.
        if (layer != 0 && LayerHasData(layer)) {
            const QString run = RunText(LoadedRunFrom(layer));
            AddItem(menu, kCmdLayersMoveUp, QStringLiteral("Move &Up") + run, [this, layer] {
                grid_->clearSelection();
                MoveLayerBlock(layer, -1);
            })->setEnabled(CanMoveLayerBlockUp(layer));
            AddItem(menu, kCmdLayersMoveDown, QStringLiteral("Move D&own") + run, [this, layer] {
                grid_->clearSelection();
                MoveLayerBlock(layer, 1);
            })->setEnabled(CanMoveLayerBlockDown(layer));
        }
        // Any selected cell is enough to offer the item; InsertSelection then looks for whole rows
        // and does nothing if there are none.
        if (layer != 0 && grid_->selectionModel()->hasSelection()) {
            AddItem(menu, kCmdLayersInsertSelection, QStringLiteral("&Insert Selection"),
                    [this] { InsertSelection(); });
        }
        if (layer != 0 && IsViaLayer(layer)) {
            AddItem(menu, kCmdLayersSetupVia, QStringLiteral("Setup VIA..."), [this, layer] {
                CommitPendingEdit();
                RunViaSpanDialog(layer, this);
            });
        }
        // This command and the next work on the whole table, so an open cell edit is stored before
        // the rows change under it.
        AddItem(menu, kCmdLayersRenumberBoard, QStringLiteral("&Renumber board layers"), [this] {
            CommitPendingEdit();
            RenumberBoardLayers();
        });
        AddItem(menu, kCmdLayersOrderByBoard, QStringLiteral("&Order layers by B Layer"), [this] {
            CommitPendingEdit();
            OrderLayersByBoardLayer();
        });
    }
    // The handler reads the setting when clicked and flips it: 0 becomes 1, any other value
    // becomes 0. The check mark shows the stored setting, which can differ from the font now on
    // screen until the dialog is opened again.
    QAction* larger =
        AddItem(menu, kCmdLayersLargerFont, QStringLiteral("Larger font for this dialog"), [] {
            CAM_SETTINGS& record = CamSettings();
            const bool wasLarger = record.Get(settings::kLayersTableLargerFont) != 0;
            record.Set(settings::kLayersTableLargerFont,
                       static_cast<std::uint8_t>(wasLarger ? 0 : 1));
            InfoBoxText("You need to close this dialog and re-open for changes to take effect");
        });
    larger->setCheckable(true);
    larger->setChecked(CamSettings().Get(settings::kLayersTableLargerFont) != 0);
}

// The main frame's commands, in the state its update pass gives them; those
// on one layer act on the row's.
void CSetupLayers::AddFrameMenuItems(QMenu& menu, int layer) {
    if (frameCommands_ == nullptr) {
        return;
    }
    // Each item copies its command's enabled state once, so the update pass has to run before the
    // first Find.
    frameCommands_->UpdateEnablers();
    // A command the frame's table lacks still gets its item, but disabled. The loop below skips
    // such a command instead, because it takes the item's text from the command itself.
    const auto addFrameItem = [this](QMenu& into, int id, const char* text) {
        const QAction* command = frameCommands_->Find(id);
        AddItem(into, id, QString::fromLatin1(text), [this, id] {
            frameCommands_->Run(id);
        })->setEnabled(command != nullptr && command->isEnabled());
    };
    menu.addSeparator();
    addFrameItem(menu, kCmdCompactLayers, "&Compact layers");
    if (layer != 0) {
        for (const int id :
             {kCmdExposeScratch, kCmdSeparateLayer, kCmdCombineLayers, kCmdConvertCurrentLayer}) {
            const QAction* command = frameCommands_->Find(id);
            if (command == nullptr) {
                continue;
            }
            // The target exists just around Run, so the command acts on the clicked row's layer
            // and the override ends with it. The layer is captured by value because the handler
            // runs after this function has returned.
            AddItem(menu, id, command->text(), [this, id, layer] {
                const PerLayerCommandTarget target(layer);
                frameCommands_->Run(id);
            })->setEnabled(command->isEnabled());
        }
    }
    if (!model_->ByBoardLayer()) {
        addFrameItem(menu, kCmdCombineByBoardLayer, "Com&bine by B Layer");
    }
    QMenu* colours = menu.addMenu(QStringLiteral("Colors Setup"));
    addFrameItem(*colours, kCmdSaveColorsAsDefault, "Save current layer colors as the default");
    addFrameItem(*colours, kCmdSetColorsToDefault, "Set layer colors to the default");
    addFrameItem(*colours, kCmdRestoreFactoryColors, "Restore to match standard factory settings");
    addFrameItem(*colours, kCmdSaveColorsToFile, "Save current colors to a file");
    addFrameItem(*colours, kCmdRestoreColorsFromFile,
                 "Restore layers colors from a previously saved file");
    colours->addSeparator();
    addFrameItem(*colours, kCmdSetLayerColorsFromTypes,
                 "Set layer colors by layer type for layers with data");
    addFrameItem(*colours, kCmdSaveTypeColorMap, "Save the type to color index map to a text file");
    addFrameItem(*colours, kCmdRestoreTypeColorMap,
                 "Restore the type to color index map from a text file");
    menu.addSeparator();
    addFrameItem(menu, kCmdStoreLayerNames, "Store layer names to file...");
    addFrameItem(menu, kCmdLoadLayerNames, "Load layer names from file...");
    addFrameItem(menu, kCmdGuessLayerTypes, "&Guess layer types from name");
}

// The first run of consecutive selected rows goes before the current row.
void CSetupLayers::InsertSelection() {
    const std::vector<int> selected = SelectedLayers();
    if (selected.empty()) {
        return;
    }
    // The run grows while each layer is one above the last, which relies on the ascending order of
    // SelectedLayers. Layers 4, 5, 6 and 9 give the run 4 to 6; the gap stops the loop and 9 is
    // not inserted.
    IntRange run{selected.front(), selected.front()};
    for (std::size_t i = 1; i < selected.size() && selected[i] == run.last + 1; ++i) {
        run.last = selected[i];
    }
    const std::string error = InsertSelectedLayers(run, CurrentRowLayer());
    if (!error.empty()) {
        ErrorBoxText(error);
    }
    // The selection is cleared after an error as well as after a successful insert.
    grid_->clearSelection();
}

} // namespace kv
