/*
 * Connects the import and netlist conversion commands to the code that carries them out.
 * AddImportCommands gives each command an action and, where it depends on a reader, importer or
 * converter, a test for its presence. Most file imports share one dialog, and ImportChosen then
 * picks the importer by command; folder, layer-name and conversion commands ask for their input in
 * their own way. Actions work on the current job and show the wait cursor only after the user has
 * finished choosing.
 */
#include "io/ui/import_commands.hpp"

#include "app/frame/frame_options.hpp"
#include "app/menus/command_ids.hpp"
#include "app/shell/app_folders.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/dialogs/custom_file_dialog.hpp"
#include "app/ui/dialogs/folder_picker.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "foundation/files/file_dialog_filter.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "io/import/import_context.hpp"
#include "io/import/import_readers.hpp"
#include "io/import/import_run.hpp"
#include "io/import/import_services.hpp"
#include "io/open/aperture_files.hpp"
#include "io/open/file_list_import.hpp"
#include "io/open/folder_import.hpp"
#include "io/open/import_commands.hpp"
#include "io/open/netlist_conversion.hpp"
#include "io/open/pdf_pages.hpp"
#include "io/ui/file_import_dialog.hpp"
#include "job/file/job_commands.hpp"
#include "platform/wait_cursor.hpp"

#include <functional>
#include <string>

namespace kv {

namespace {

// What the command does with the dialog's choice.
void ImportChosen(Job& job, CommandId command, const CFileImportDialog& dialog) {
    // The named cases import this one path; the default case takes the dialog's whole selection
    // instead.
    const std::string path = dialog.GetImportPath();
    // Read after the dialog has closed, so a start layer set while it was open counts.
    const int startAt = ImportContext().layersStartAt;
    switch (command) {
    case kCmdImportNetlist:
        ImportNetlistFile(job, path, startAt, true);
        break;
    case kCmdImportNetInfo:
        ImportWithFileImporter(FileImporter::kNetInfo, path, startAt);
        break;
    case kCmdImportJob:
        // Whatever extension was picked, the job is read from the file of the same name ending in
        // bin: board.xyz becomes board.bin.
        ImportJobFile(job, ChangeFileExtension(path, "bin"), startAt, 0, 0, true, false, true);
        break;
    case kCmdImportGuessed:
        // An archive has to be unpacked, so it goes to the zip import; any other file has its type
        // guessed and starts at the current layer, not at startAt.
        if (HasExtension(path, "zip")) {
            ImportZipFile(job, true, path);
        } else {
            GuessAndImportRecorded(job, path, CurrentLayer());
        }
        break;
    default:
        // Gerber, drill, DXF and the other commands without a case above end here, so a new dialog
        // command needs its own case only if it cannot use the general file import.
        ImportChosenFiles(job, dialog.Paths());
        break;
    }
}

void RunImportDialog(CommandId command, QWidget* parent) {
    CFileImportDialog dialog(command, ImportDialogFilter(command), parent);
    const bool chosen = dialog.exec() == QDialog::Accepted;
    Job& job = CurrentJob();
    // Made after exec, so the dialog itself runs with the normal cursor, and before the branches,
    // so it covers both kinds of import.
    const WaitCursorScope wait;
    if (chosen) {
        ImportChosen(job, command, dialog);
    } else if (dialog.FromFolder()) {
        // The dialog can end without OK and still ask for an import: the folder it was showing is
        // then passed on as the only entry of the list. A plain cancel does neither.
        ImportFileList(job, {dialog.CurrentFolder().toStdString()});
    }
}

// The folder the layer names are read against: asked for when a name needs
// it, else the remembered import folder. False when the user cancelled.
bool ChooseLayerNamesFolder(const SET_OF_SMALL_INTS& layers, QWidget* parent) {
    // Asking needs both the option and at least one relative name; full paths don't depend on a
    // folder, so with only those the user is not bothered.
    if (FrameOptions().fromLayersUsesCurrentDirectory && AnyNameNotFullPath(layers)) {
        std::string folder = GetCurrentFolder(true);
        if (!SelectFolder(folder, "Select Base Folder for Files", parent)) {
            return false;
        }
        SetCurrentFolderFromPath(folder);
    } else if (const std::string* remembered = GetImportFolderRef();
               remembered != nullptr && !remembered->empty()) {
        SetCurrentFolderFromPath(AddTrailingBackslash(*remembered));
    }
    // Also reached when no folder is remembered; the current folder then stays as it is.
    return true;
}

void ImportFromLayerNamesCommand(QWidget* parent) {
    // Recorded before the checks, so the statement is in the macro even if no layer qualifies or
    // the folder choice is cancelled.
    FileService().RecordMacroStatementCode(kMacroImportFromLayers, {});
    ImportShellService().ClearMarkers();
    const SET_OF_SMALL_INTS layers = NamedVisibleLayers();
    // An empty set is reported here, before the user could be asked for a folder that would serve
    // no purpose.
    if (!layers.HasAny()) {
        ReportError(kErrNoNamedVisibleLayers);
        return;
    }
    if (ChooseLayerNamesFolder(layers, parent)) {
        const WaitCursorScope wait;
        ImportFromLayerNames(CurrentJob(), layers);
    }
}

// The folder is chosen, starting where the last folder import was.
void ImportFolderCommand(QWidget* parent) {
    // Serves both ways: it goes in as the starting folder and comes back as the chosen one.
    std::string folder = FolderImportStart();
    if (!SelectFolder(folder, "Import Files In Directory", parent)) {
        return;
    }
    const WaitCursorScope wait;
    ImportChosenFolder(CurrentJob(), folder);
}

// The file to convert is chosen here; the converter writes where it likes.
void ConvertNetlistCommand(NetlistTarget target, QWidget* parent) {
    const bool toIpc = target == NetlistTarget::kIpc;
    CustomFileDialogSetup setup;
    setup.title = toIpc ? "Convert Netlist File To IPC" : "Convert IPC File To Consultek";
    setup.filter = toIpc ? BuildFileDialogFilter(kAllFilesFirst, {{"Net Files", "f0*;ipc;net"}})
                         : BuildFileDialogFilter(kAllFilesFirst, {{"IPC Files", "ipc"}});
    setup.pathMustExist = true;
    setup.folder = GetImportFolderRef();
    CCustomFileDialog dialog(setup, parent);
    // The second test guards the front() call below, which is undefined on an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.Paths().empty()) {
        return;
    }
    const WaitCursorScope wait;
    ConvertNetlistFile(CurrentJob(), target, dialog.Paths().front(), CurrentLayer());
}

// The test runs whenever the returned function is called, not when the command is hooked up, so a
// reader that appears later is noticed. The kind is captured by value because the function
// outlives this call.
std::function<bool()> ReaderEnabler(ImportKind kind) {
    return [kind] { return HasImportReader(kind); };
}

std::function<bool()> ImporterEnabler(FileImporter importer) {
    return [importer] { return HasFileImporter(importer); };
}

// Each command is offered while what reads its files is there.
std::function<bool()> DialogEnabler(CommandId command) {
    switch (command) {
    case kCmdImportDrillRout:
        return ReaderEnabler(ImportKind::kDrillRout);
    case kCmdImportNetlist:
        return ImporterEnabler(FileImporter::kNetlist);
    case kCmdImportNetInfo:
        return ImporterEnabler(FileImporter::kNetInfo);
    case kCmdImportGerber:
    case kCmdImportGerberFlat:
        return ReaderEnabler(ImportKind::kGerber);
    case kCmdImportHpgl:
        return ReaderEnabler(ImportKind::kHpgl);
    case kCmdImportDpf:
        return ReaderEnabler(ImportKind::kDpf);
    case kCmdImportOdb:
        return ImporterEnabler(FileImporter::kOdbNeutral);
    case kCmdImportBitmap:
        return ReaderEnabler(ImportKind::kBitmap);
    case kCmdImportDxf:
        return ReaderEnabler(ImportKind::kDxf);
    case kCmdImportPdf:
        // The function itself is the test, so it needs no wrapper.
        return PdfTranslatorAvailable;
    case kCmdImportIpc2581:
        return ImporterEnabler(FileImporter::kIpc2581);
    case kCmdImportGdsText:
        return ImporterEnabler(FileImporter::kGdsText);
    default:
        // Job and guessed imports come here: they are not tied to one reader, and the empty
        // function means there is no test.
        return {};
    }
}

} // namespace

void AddImportCommands(CommandTable& commands, QWidget* parent) {
    // A command that opens the import dialog must be listed here. If it depends on a reader it
    // also needs a case in DialogEnabler, or it gets no test.
    const CommandId dialogCommands[] = {
        kCmdImportDrillRout, kCmdImportNetlist, kCmdImportNetInfo,    kCmdImportGerber,
        kCmdImportHpgl,      kCmdImportJob,     kCmdImportDpf,        kCmdImportOdb,
        kCmdImportBitmap,    kCmdImportGuessed, kCmdImportDxf,        kCmdImportPdf,
        kCmdImportIpc2581,   kCmdImportGdsText, kCmdImportGerberFlat,
    };
    for (const CommandId command : dialogCommands) {
        // The command is copied into the action because the loop variable is gone by the time it
        // runs. The parent is kept as a bare pointer and must live as long as the hooks can be
        // called.
        commands.SetHooks(
            command,
            {[command, parent] { RunImportDialog(command, parent); }, DialogEnabler(command), {}});
    }
    commands.SetHooks(kCmdImportFolder, {[parent] { ImportFolderCommand(parent); }, {}, {}});
    // Here no path is given and the flag is false, whereas the guessed import passes true with the
    // archive the user picked.
    commands.SetHooks(kCmdImportZip, {[] { ImportZipFile(CurrentJob(), false, {}); }, {}, {}});
    commands.SetHooks(kCmdImportFromLayerNames,
                      {[parent] { ImportFromLayerNamesCommand(parent); }, {}, {}});
    commands.SetHooks(kCmdConvertNetlistToIpc,
                      {[parent] { ConvertNetlistCommand(NetlistTarget::kIpc, parent); },
                       NetlistConverterAvailable,
                       {}});
    commands.SetHooks(kCmdConvertIpcToConsultek,
                      {[parent] { ConvertNetlistCommand(NetlistTarget::kConsultek, parent); },
                       NetlistConverterAvailable,
                       {}});
    commands.SetHooks(kCmdImportApertureFiles,
                      {[] { ConvertApertureList({}, {}, nullptr, false); }, {}, {}});
}

void InstallImportCommands() {
    // Only hands over the function; no command is hooked up until it is called with a table.
    AddCommandExtension(AddImportCommands);
}

} // namespace kv
