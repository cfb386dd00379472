/*
 * Connects the export menu commands to their dialogs and to the writers. The layer formats share
 * RunExportCommand, which shows the export file dialog, turns its answers into a request and
 * writes separate files, one combined file or a ZIP; XNC, GDS-TXT and ODB++ have their own shorter
 * paths. The global settings and export options are shared with the option dialogs, which can be
 * opened while a file dialog is up, so values that depend on them are read after that dialog has
 * closed. The remembered export folder links one export to the next.
 */
#include "io/ui/export_commands.hpp"

#include "app/document/job_names.hpp"
#include "app/menus/command_ids.hpp"
#include "app/shell/app_folders.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/commands/document_layer_commands.hpp"
#include "app/ui/dialogs/custom_file_dialog.hpp"
#include "app/ui/dialogs/file_export_dialog.hpp"
#include "app/ui/dialogs/folder_picker.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/file_dialog_filter.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/numbers/unit_values.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "io/drive/export_driver.hpp"
#include "io/drive/export_gerber_format.hpp"
#include "io/drive/zip_export.hpp"
#include "io/export/export_file.hpp"
#include "io/gds/gds_text_writer.hpp"
#include "io/nc/xnc_writer.hpp"
#include "io/odb/odb_export.hpp"
#include "io/ui/bitmap_export_commands.hpp"
#include "io/ui/env_export_command.hpp"
#include "io/ui/export_option_dialogs.hpp"
#include "io/ui/file_save_options_dialog.hpp"
#include "io/ui/gerber_export_sheet.hpp"
#include "io/ui/nc_export_setup_sheet.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "view/colours/layer_colors.hpp"
#include "view/navigation/view_state.hpp"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kv {

namespace {

CURSOR_POSITION CursorPosition() {
    const lPOINT cursor = view::TheView().crosshair;
    return {cursor.x, cursor.y};
}

void ShowNCExportSetup(QWidget* parent) {
    RunNCExportSetupSheet(parent, CamSettings(), ExportOptions(), CursorPosition());
}

// The option sheet or dialog of the export kind.
void ShowExportOptions(ExportKind kind, QWidget* parent) {
    switch (kind) {
    case kExportNC:
        ShowNCExportSetup(parent);
        break;
    case kExportCutter: {
        CDlgHPGLExportOptions dialog(ExportOptions(), parent);
        dialog.exec();
        break;
    }
    case kExportDpf: {
        CDlgDPFExportOptions dialog(CamSettings(), parent);
        dialog.exec();
        break;
    }
    case kExportDxf: {
        CDlgDXFExportOptions dialog(CamSettings(), parent);
        dialog.exec();
        break;
    }
    default:
        // Gerber and MDA share this sheet; the flag tells it which of the two it serves.
        ShowGerberExportOptions(CamSettings(), ExportOptions(), CursorPosition(),
                                kind == kExportMda, parent);
        break;
    }
}

// The folder the export dialog opens in: the remembered export folder, or
// the current folder.
std::string StartFolder() {
    const std::string* remembered = GetExportFolderRef();
    // There may be no remembered folder at all, or an empty one; both fall back to the current
    // folder.
    if (remembered != nullptr && !remembered->empty()) {
        return *remembered;
    }
    return GetCurrentFolder(false);
}

// Runs one export from dialog to files. Cancelling leaves the remembered folder as it was; after
// OK it is updated before the writing starts, so it is kept even if the export then fails.
void RunExportCommand(ExportKind dialogKind, QWidget* parent) {
    EXPORT_OPTIONS& options = ExportOptions();
    std::string folder = StartFolder();
    CFileExport dialog(
        dialogKind, options, folder,
        [dialogKind, parent] { ShowExportOptions(dialogKind, parent); }, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    if (std::string* remembered = GetExportFolderRef()) {
        *remembered = folder;
    }
    CAM_SETTINGS& settings = CamSettings();
    EXPORT_REQUEST request;
    // The Gerber command stands for more than one kind. Which one is meant depends on the
    // settings, and the options button may have changed them during the dialog, so the kind is
    // settled only now.
    request.kind =
        dialogKind == kExportBasicGerber ? GerberExportKindOfSettings(settings) : dialogKind;
    request.folder = folder;
    request.layers = dialog.Layers();
    // The crosshair matters for the cursor origin alone; with another origin the request keeps its
    // default point.
    if (options.origin == kOriginCursor) {
        request.origin = view::TheView().crosshair;
    }
    Job& job = CurrentJob();
    // The combined method is tested first, so intoZip has no effect on it. The full name is kept
    // in the options for later, while the request takes the name relative to the folder, to go
    // with request.folder.
    if (options.method == kExportCombined) {
        const std::string name = dialog.FileName();
        request.fileName = std::string(PathRelativeToFolder(name, folder + "/"));
        options.combinedName = name;
        std::vector<std::string> written;
        ExportLayers(job, settings, options, request, written);
    } else if (options.intoZip) {
        // Here the dialog's file name is that of the archive, not of a layer file.
        ExportLayersToZip(job, settings, options, request, dialog.FileName());
    } else {
        std::vector<std::string> written;
        ExportLayers(job, settings, options, request, written);
    }
}

// The chosen folder is used for this export only and does not replace the remembered one. The job
// title is handed over for naming.
void ExportXncCommand(QWidget* parent) {
    std::string folder = StartFolder();
    if (!SelectFolder(folder, "Select Folder for Export", parent)) {
        return;
    }
    ExportXNC(CurrentJob(), folder, GetJobTitle());
}

// The picked layers as one GDS-TXT file.
void ExportGdsTextCommand(QWidget* parent) {
    const SET_OF_SMALL_INTS layers = ChooseLayerSet("Pick layer(s) to export", parent);
    // An empty pick, whether cancelled or confirmed with nothing chosen, ends the command without
    // a message.
    if (!layers.HasAny()) {
        return;
    }
    CustomFileDialogSetup setup;
    setup.open = false;
    setup.defaultExtension = "txt";
    setup.filter = BuildFileDialogFilter(kAllFilesLast, {{"GDS-TXT files", "txt"}});
    setup.okText = "E&xport";
    setup.title = "Export GDS-TXT File";
    CCustomFileWOptionsDialog dialog(
        setup, QStringLiteral("O&ptions"),
        [parent] {
            CGDSExportOptions options(CamSettings(), parent);
            options.exec();
        },
        parent);
    if (dialog.exec() != QDialog::Accepted || dialog.Paths().empty()) {
        return;
    }
    EXPORT_RUN run;
    // The sagitta is fetched here, not before the dialog, because the O&ptions button can change
    // it.
    WriteGDSText(run, dialog.Paths().front(), layers, CamSettings().Get(settings::kGdsSagitta));
}

// The shown layers holding data as an ODB++ archive.
void ExportOdbCommand(QWidget* parent) {
    SAVE_WITH_OPTIONS_SETUP setup;
    setup.title = "Export ODB++ File";
    setup.optionsText = QStringLiteral("&Options...");
    setup.defaultExtension = "tgz";
    setup.fileName = StartFolder() + "/" + GetJobTitle() + ".tgz";
    setup.filter = BuildFileDialogFilter(kNoAllFiles, {{"ODB++ files", "tgz"}});
    setup.okText = "&Export";
    CFileSaveWOptionsDialog dialog(
        setup,
        [](CFileSaveWOptionsDialog& owner) {
            SarveticOptionsDlg options(CamSettings(), &owner);
            options.exec();
        },
        parent);
    if (dialog.exec() != QDialog::Accepted || dialog.Paths().empty()) {
        return;
    }
    ODB_EXPORT_REQUEST request;
    request.path = dialog.Paths().front();
    for (int layer = 1; layer <= 255; ++layer) {
        // Both conditions have to hold: a hidden layer is left out even if it has data, and so is
        // a shown layer without any. Layer numbers run from 1 to 255.
        request.layers.Set(layer, IsLayerShown(layer) && LayerHasData(layer));
    }
    request.texts = {GetJobTitle(), [](int layer) { return view::GetLayerColor(layer); }};
    const CAM_SETTINGS& settings = CamSettings();
    // Converts a stored panel length to inches. Negative units mean that the length follows the
    // display units; otherwise its own units count, so 254 mm gives 10 inches.
    const auto inch = [](const DIM_UNITS& length) {
        return length.value *
               UnitConversionFactor(length.units < 0 ? DisplayUnits() : length.units, kUnitsInch);
    };
    request.panelWidth = inch(settings.Get(settings::kOdbPanelWidth));
    request.panelHeight = inch(settings.Get(settings::kOdbPanelHeight));
    // The setting is kept in the opposite sense, nonzero for holes, so zero means round.
    request.nPadsRound = settings.Get(settings::kOdbNPadsAsHoles) == 0;
    if (std::string* remembered = GetExportFolderRef()) {
        *remembered = std::filesystem::path(request.path).parent_path().string();
    }
    ExportOdbFile(CurrentJob(), request);
}

// Layers are numbered from 1, so a highest used layer of 0 means an empty job.
bool JobHoldsLayers() {
    return HighestUsedLayer() > 0;
}

} // namespace

void AddExportCommands(CommandTable& commands, QWidget* parent) {
    const std::pair<int, ExportKind> exports[] = {
        {kCmdExportGerber, kExportBasicGerber},
        {kCmdExportMda, kExportMda},
        {kCmdExportNC, kExportNC},
        {kCmdExportCutterHpgl, kExportCutter},
        {kCmdExportDpf, kExportDpf},
        {kCmdExportDxf, kExportDxf},
    };
    for (const auto& [id, kind] : exports) {
        // Each hook takes its own copy of the kind, since the table is local and gone by the time
        // a command runs. The parent is held as a bare pointer and has to outlive the commands.
        commands.SetHooks(id, {[kind = kind, parent] { RunExportCommand(kind, parent); }, {}, {}});
    }
    commands.SetHooks(kCmdExportXnc, {[parent] { ExportXncCommand(parent); }, JobHoldsLayers, {}});
    commands.SetHooks(kCmdExportOdb, {[parent] { ExportOdbCommand(parent); }, JobHoldsLayers, {}});
    commands.SetHooks(kCmdExportGdsText,
                      {[parent] { ExportGdsTextCommand(parent); }, JobHoldsLayers, {}});
    commands.SetHooks(kCmdSetupGerberExport,
                      {[parent] {
                           ShowGerberExportOptions(CamSettings(), ExportOptions(), CursorPosition(),
                                                   false, parent);
                       },
                       {},
                       {}});
    commands.SetHooks(kCmdSetupNCExport, {[parent] { ShowNCExportSetup(parent); }, {}, {}});
    AddEnvironmentExportCommand(commands, parent);
    AddBitmapExportCommands(commands, parent);
}

// Only registers the function; the hooks are set when the extension is run with a command table.
void InstallExportCommands() {
    AddCommandExtension(AddExportCommands);
}

} // namespace kv
