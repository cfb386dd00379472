/*
 * Runs the four bitmap export commands, for the view or the frame, each as one file or per board
 * layer. Every command fetches the shared export options, sets their kind from its id and then
 * opens a save dialog or a board layer dialog. Both dialogs carry a button that edits the same
 * options in place, and on acceptance the units are filled in and the options go to the exporter
 * with a path.
 */
#include "io/ui/bitmap_export_commands.hpp"

#include "app/document/board_layer_files.hpp"
#include "app/document/job_names.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/dialogs/base_name_dialog.hpp"
#include "app/ui/dialogs/board_layers_dialog.hpp"
#include "app/ui/dialogs/picker_dialogs.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/file_dialog_filter.hpp"
#include "foundation/numbers/database_units.hpp"
#include "io/ui/file_save_options_dialog.hpp"
#include "io/ui/frame_bitmap_options_dialog.hpp"
#include "view/bitmap/bitmap_export.hpp"

#include <string>
#include <vector>

namespace kv {

namespace {

using view::BMP_EXPORT_OPTIONS;

std::string BitmapFilter() {
    return BuildFileDialogFilter(kNoAllFiles, {{"Bitmap Files", "bmp"}});
}

bool IsFrameKind(const BMP_EXPORT_OPTIONS& options) {
    return (options.flags & view::kBmpFrame) != 0;
}

// The frame's options, or in view kinds the colours.
void ShowBmpExportOptions(BMP_EXPORT_OPTIONS& options, QWidget* parent) {
    if (IsFrameKind(options)) {
        CFrameToBMPOptionsDialog dialog(options, parent);
        dialog.exec();
        return;
    }
    const std::vector<std::string> items(view::kBmpColourKeywords.begin(),
                                         view::kBmpColourKeywords.end());
    // The dialog works on a local index, so cancelling leaves the colours unchanged. The keywords
    // must be listed in the order that this index counts them.
    int index = view::BmpColoursIndex(options);
    CComboBoxDlg dialog("Colors", items, &index, {}, parent);
    if (dialog.exec() == QDialog::Accepted) {
        view::SetBmpColoursIndex(options, index);
    }
}

void ExportOneFile(BMP_EXPORT_OPTIONS& options, QWidget* parent) {
    SAVE_WITH_OPTIONS_SETUP setup;
    setup.title = "Print to .bmp";
    setup.optionsText =
        IsFrameKind(options) ? QStringLiteral("O&ptions") : QStringLiteral("&Colors");
    setup.defaultExtension = "bmp";
    setup.fileName = GetJobTitleWithExtension("bmp");
    setup.filter = BitmapFilter();
    setup.okText = "Print";
    CFileSaveWOptionsDialog dialog(
        setup,
        [&options](CFileSaveWOptionsDialog& owner) { ShowBmpExportOptions(options, &owner); },
        parent);
    if (dialog.exec() != QDialog::Accepted || dialog.Paths().empty()) {
        return;
    }
    // Taken just before the export, so it follows the database units in force at that time.
    options.unitsMetric = MetricDatabase() ? 1 : 0;
    view::ExportBitmaps(options, dialog.Paths().front());
}

// The board layers that have a shown layer.
SET_OF_SMALL_INTS ShownBoardLayers() {
    SET_OF_SMALL_INTS boardLayers;
    for (int layer = 1; layer <= 255; ++layer) {
        if (IsLayerShown(layer)) {
            // Several layers may share a board layer: if layers 3 and 7 are shown and both have
            // bnum 2, the set holds just 2.
            boardLayers.Set(LayerDesc(layer).cfg.bnum, true);
        }
    }
    return boardLayers;
}

void ExportPerBoardLayer(BMP_EXPORT_OPTIONS& options, QWidget* parent) {
    // A reference to the exporter's own base path, so the assignments here and in the file button
    // change the stored value. It starts from the job's path at each call, whatever name was asked
    // for before.
    std::string& base = view::BmpExportBasePath();
    base = GetJobPathName(false);
    const BOARD_LAYERS_BUTTON optionsButton{
        IsFrameKind(options) ? "&Options" : "&Colors",
        [&options](CBoardLayersDialog& dialog) { ShowBmpExportOptions(options, &dialog); }};
    const BOARD_LAYERS_BUTTON fileButton{
        "&File", [&base](CBoardLayersDialog& dialog) {
            // A cancelled question keeps the base path as it was.
            if (AskBaseName("BMP Files", BitmapFilter(), &dialog)) {
                base = BoardLayerBaseName();
            }
        }};
    CBoardLayersDialog dialog(ShownBoardLayers(), optionsButton, fileButton, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    options.boardLayers = dialog.BoardLayers();
    options.unitsMetric = MetricDatabase() ? 1 : 0;
    view::ExportBitmaps(options, base);
}

} // namespace

void AddBitmapExportCommands(CommandTable& commands, QWidget* parent) {
    for (const int id : {kCmdBitmapOfView, kCmdBitmapOfViewByBoardLayer, kCmdBitmapOfFrame,
                         kCmdBitmapOfFrameByBoardLayer}) {
        commands.SetHooks(id, {[id, parent] {
                                   BMP_EXPORT_OPTIONS& options = view::BmpExportOptions();
                                   // The kind is the distance from the first id, 0 for
                                   // kCmdBitmapOfView itself, so the four ids must stay
                                   // consecutive and in the order of the kinds.
                                   view::SetBmpExportKind(options, id - kCmdBitmapOfView);
                                   // Tested only after the kind is set, since that call decides
                                   // the flags for this command.
                                   if ((options.flags & view::kBmpPerBoardLayer) != 0) {
                                       ExportPerBoardLayer(options, parent);
                                   } else {
                                       ExportOneFile(options, parent);
                                   }
                               },
                               {},
                               {}});
    }
}

} // namespace kv
