/*
 * Connects menu commands to actions that build the job's 3D files, start an external viewer and
 * save the visible layers as SVG. Each action goes into the command table beside a test of whether
 * it can be offered. Both actions on the job's 3D files go through one generation step that yields
 * a folder or nothing: one hands the folder to the viewer, the other packs it into an archive and
 * then removes it. The SVG commands share one routine, steered by two flags.
 */
#include "app/ui/commands/viewer_svg_commands.hpp"

#include "app/bridge/zip_image_file.hpp"
#include "app/document/exchange_engines.hpp"
#include "app/document/job_names.hpp"
#include "app/frame/selection_all.hpp"
#include "app/frame/svg_export.hpp"
#include "app/menus/command_ids.hpp"
#include "app/shell/app_messages.hpp"
#include "app/shell/viewer_program.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/dialogs/custom_file_dialog.hpp"
#include "board/job.hpp"
#include "foundation/files/file_dialog_filter.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/working_scope.hpp"
#include "foundation/ui/text_dialogs.hpp"
#include "platform/system.hpp"
#include "platform/wait_cursor.hpp"

#include <filesystem>
#include <optional>
#include <system_error>

namespace kv {

namespace {

// The viewer, or empty after telling where to get it.
std::string ViewerOrTell(QWidget* parent) {
    std::string viewer = Find3DViewer();
    if (viewer.empty()) {
        ShowTextModal(std::string(kViewerMissingTitle), ViewerDownloadText(), parent);
    }
    return viewer;
}

// Hands the viewer an empty argument list, so it starts without any job files and nothing is
// generated.
void StartViewerAlone(QWidget* parent) {
    const std::string viewer = ViewerOrTell(parent);
    if (viewer.empty()) {
        return;
    }
    const WaitCursorScope wait;
    StatusMessage(kStartingViewerText, viewer);
    StartViewer(viewer, {});
}

// The job's 3D files; nothing after asking whether the layer organiser
// should start, when they could not be made.
std::optional<std::string> Generate3DFolder() {
    GENERATED_3D_FILES files;
    {
        // The inner block ends the working scope as soon as generation returns, before the
        // question further down can appear.
        const CWorkingScope working(std::string(kGenerating3DFilesText), true, false);
        // The engine is a callable that may be empty; CanGenerate3DFiles tests it for both
        // commands that lead here.
        files = ExchangeEngines().generate3DFiles(CurrentJob(), StripExtension(GetJobTitle()));
    }
    if (files.failure == kNo3DFailure) {
        return files.folder;
    }
    // Files that could not be written end the matter without a question; every other failure shows
    // its text together with the offer to start the layer organiser.
    if (files.failure == k3DFilesNotWritten) {
        return std::nullopt;
    }
    if (AskYesNoFormatted("%s\n%s", std::string(GenerationFailureText(files.failure)),
                          std::string(kStartStratavaneQuestion))) {
        PostCommandToMainFrame(kCmdStratavane);
    }
    return std::nullopt;
}

void StartViewerWithJob(QWidget* parent) {
    const WaitCursorScope wait;
    // Looking for the viewer first means that a missing one costs no generation run.
    const std::string viewer = ViewerOrTell(parent);
    if (viewer.empty()) {
        return;
    }
    const std::optional<std::string> folder = Generate3DFolder();
    if (!folder) {
        return;
    }
    StatusMessage(kDoneStartingViewerText, viewer);
    StartViewer(viewer, {*folder});
}

// The generated folder goes whatever happens to the archive.
void Save3DImageArchive() {
    const WaitCursorScope wait;
    const std::optional<std::string> folder = Generate3DFolder();
    if (!folder) {
        return;
    }
    const std::string path =
        bridge::ZipFolderToImageFile(*folder, "Zip File with Saved Image", ".3D.zip");
    if (!path.empty()) {
        InfoBox("Image saved to:\n%s\nIt can be opened with 3D Viewer (also drag and drop)", path);
    }
    // An empty folder name never reaches remove_all, and the error_code overload reports a failed
    // removal through the unused variable instead of throwing.
    if (!folder->empty()) {
        std::error_code error;
        std::filesystem::remove_all(*folder, error);
    }
}

void SaveVisibleSvg(bool whiteBackground, bool perLayer, QWidget* parent) {
    const int layers = CountVisibleLayersWithData();
    if (layers == 0) {
        ErrorBoxText(std::string(kNoVisibleLayersText));
        return;
    }
    // The target settles extension, filter and default name together; its zip flag decides below
    // whether the saved file is opened.
    const SVG_TARGET target = SvgTargetFor(perLayer, layers, GetJobTitle());
    CFileBrowse dialog({}, target.extension, target.defaultName,
                       BuildFileDialogFilter(kNoAllFiles, {{target.filterName, target.extension}}),
                       false, false, parent);
    // Runs for each chosen path; the file goes to the desktop's program only when saving succeeded
    // and the result is not a zip.
    RunFileDialogForEachPath(dialog, [&](const std::string& path) {
        if (SaveVisibleSvgTo(CurrentJob(), path, perLayer, whiteBackground) && !target.zip) {
            platform::Processes().OpenWithShell(path);
        }
    });
}

bool CanGenerate3DFiles() {
    return ExchangeEngines().generate3DFiles && AnyLayerHoldsElements();
}

struct SVG_COMMAND {
    int id;
    bool whiteBackground;
    bool perLayer;
};

constexpr SVG_COMMAND kSvgCommands[] = {
    {kCmdSvgCombinedOnBlack, false, false},
    {kCmdSvgCombinedOnWhite, true, false},
    {kCmdSvgPerLayerOnBlack, false, true},
    {kCmdSvgPerLayerOnWhite, true, true},
};

} // namespace

void AddViewerAndSvgCommands(CommandTable& commands, QWidget* parent) {
    commands.SetHooks(kCmd3DViewerWithJob,
                      {[parent] { StartViewerWithJob(parent); }, CanGenerate3DFiles, {}});
    commands.SetHooks(kCmd3DViewerAlone,
                      {[parent] { StartViewerAlone(parent); }, AnyLayerHoldsElements, {}});
    commands.SetHooks(kCmdSave3DImage, {Save3DImageArchive, CanGenerate3DFiles, {}});
    for (const SVG_COMMAND& command : kSvgCommands) {
        // The command is captured by value, so each hook keeps its own id and flags. The parent is
        // held as a bare pointer and has to outlive the hooks.
        commands.SetHooks(command.id, {[command, parent] {
                                           SaveVisibleSvg(command.whiteBackground, command.perLayer,
                                                          parent);
                                       },
                                       CanSaveVisibleSvg,
                                       {}});
    }
}

} // namespace kv
