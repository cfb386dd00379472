/*
 * Opens, reloads and starts jobs. A path is classified and checked while the old job is still
 * intact, and the job is cleared only once nothing more can refuse the request. The reader that
 * fits the kind then fills the empty job, and one macro statement stands for the whole operation.
 * Opening and reloading share this path but differ in their question, in the recorded statement
 * and in the recent list. Since the clear comes before the read, a failed read does not bring the
 * old job back.
 */
#include "app/document/open_document.hpp"

#include "app/document/job_change.hpp"
#include "app/document/job_clear.hpp"
#include "app/document/job_document.hpp"
#include "app/document/job_names.hpp"
#include "app/document/job_save.hpp"
#include "app/document/macro_files.hpp"
#include "app/document/milestones.hpp"
#include "app/document/recent_files.hpp"
#include "app/shell/app_messages.hpp"
#include "app/shell/program_objects.hpp"
#include "board/store/board_database.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/recording_pause.hpp"
#include "foundation/files/regular_files.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "io/import/import_request.hpp"
#include "io/open/folder_import.hpp"
#include "io/open/open_file.hpp"
#include "job/file/job_commands.hpp"

#include <cstdint>
#include <utility>

namespace kv {

namespace {

// With no hook installed the shell counts as ready and opens go straight through.
bool ReadyToOpen() {
    const std::function<bool()>& ready = DocumentShellHooks().readyToOpen;
    return !ready || ready();
}

void ClearRunAfterLoading() {
    if (Program() != nullptr) {
        Program()->application.runScript = false;
    }
}

// A script is kept as the macro to run, not opened; with the run flag it
// starts from the message loop once the open has returned.
void LoadScript(const std::string& path) {
    // The flag is copied and then cleared before loading, so one request starts at most one
    // script, and a failed load leaves no request behind for the next.
    const bool run = Program() != nullptr && Program()->application.runScript;
    ClearRunAfterLoading();
    if (LoadMacroFile(path) && run) {
        PostAppMessage(kMsgRunKeptMacro, 0);
    }
}

// Reports why the path cannot be opened; true when it can.
bool CheckOpenable(DocumentPathKind kind, const std::string& path) {
    switch (kind) {
    case DocumentPathKind::kMissing:
        ReportFindError(path);
        return false;
    case DocumentPathKind::kNotRegular:
    case DocumentPathKind::kUnreadableJob:
        ReportReadError(path);
        return false;
    case DocumentPathKind::kNotAJob:
        ReportError(kErrNotJobFile, path);
        return false;
    case DocumentPathKind::kRefused:
        return ShowOrvaneDfmRefusal(path);
    case DocumentPathKind::kScript:
        // False does not mean that the load failed: it stops the caller before the current job is
        // cleared for a file that is no document.
        LoadScript(path);
        return false;
    default:
        return true;
    }
}

// The statement a macro replays the open with; what the open runs inside is
// not recorded.
void RecordOpen(DocumentPathKind kind, const std::string& path, bool reload) {
    switch (kind) {
    case DocumentPathKind::kFolder:
        FileService().RecordMacroStatementCode(kMacroImportDirectory, {path});
        break;
    case DocumentPathKind::kZipArchive:
        FileService().RecordMacroStatementCode(kMacroImportZip, {path});
        break;
    case DocumentPathKind::kJobFile:
        // A reload is recorded as a revert, without a path, for job files only; other kinds are
        // recorded just as a first open would be.
        if (reload) {
            FileService().RecordMacroStatementCode(kMacroRevertToSaved, {});
        } else {
            FileService().RecordMacroStatementCode(kMacroLoadJob, {path});
        }
        break;
    default:
        // The kind is the import's guess: known once it has run.
        FileService().RecordMacroStatementCode(kMacroImportX, {path, 0, MacroPoint{}});
        break;
    }
}

// The job is already cleared: reads the request's file into it.
bool ReadFileIntoJob(Job& job, DocumentPathKind kind, ImportRequest request) {
    // Refers into request, so it must not be used once the default case has moved request away.
    const std::string& path = request.path;
    switch (kind) {
    case DocumentPathKind::kFolder: {
        SeparatedList list;
        return ImportFolder(job, true, path, list);
    }
    case DocumentPathKind::kZipArchive:
        return ImportZipFile(job, true, path);
    case DocumentPathKind::kJobFile:
        if (!LoadJobFile(job, path, true)) {
            return false;
        }
        // Name and folder are set only after a successful load, so a failed one does not tie the
        // document to a file it does not hold.
        SetJobPathName(path);
        SetCurrentFolderFromPath(path);
        return true;
    default:
        return OpenAnyFile(job, std::move(request));
    }
}

// Kinds known from the path are recorded before the read and so stay in the macro even if it
// fails. A kOtherFile is recorded afterwards, and only on success.
bool ReadIntoClearedJob(Job& job, DocumentPathKind kind, ImportRequest request, bool reload) {
    // A copy, because request is moved into the reader before the second RecordOpen needs the
    // path.
    const std::string path = request.path;
    const bool guessed = kind == DocumentPathKind::kOtherFile;
    if (!guessed) {
        RecordOpen(kind, path, reload);
    }
    bool ok = false;
    {
        // The block ends the pause before the RecordOpen below, whose statement would otherwise
        // fall under it too.
        const CRecordingPause pause;
        ok = ReadFileIntoJob(job, kind, std::move(request));
    }
    if (guessed && ok) {
        RecordOpen(kind, path, reload);
    }
    return ok;
}

// A new job's first import goes to layer 1.
void ClearToNewJob() {
    ClearJob(DocumentJob(), false);
    SetCurrentLayer(1);
    // The job is cleared even when there is no active document to reset.
    if (JobDocument* document = ActiveDocument()) {
        document->New();
    }
}

} // namespace

DocumentPathKind ClassifyDocumentPath(const std::string& path) {
    if (IsDirectory(path)) {
        return DocumentPathKind::kFolder;
    }
    if (!PathExists(path)) {
        return DocumentPathKind::kMissing;
    }
    if (!IsRegularFile(path)) {
        return DocumentPathKind::kNotRegular;
    }
    if (HasExtension(path, "zip")) {
        return DocumentPathKind::kZipArchive;
    }
    if (HasExtension(path, "bin")) {
        // The extension alone does not settle a ".bin": 0 is a job file, 1 is one that cannot be
        // read, and every other answer means it is no job. A ".zip", by contrast, is accepted by
        // its name.
        switch (FileService().IdentifyJobFile(path)) {
        case 0:
            return DocumentPathKind::kJobFile;
        case 1:
            return DocumentPathKind::kUnreadableJob;
        default:
            return DocumentPathKind::kNotAJob;
        }
    }
    if (HasAnyExtension(path, {"ezq", "xml"})) {
        return DocumentPathKind::kRefused;
    }
    if (HasExtension(path, "bas")) {
        return DocumentPathKind::kScript;
    }
    return DocumentPathKind::kOtherFile;
}

bool OpenDocumentFile(const std::string& path, bool askToSave) {
    if (!ReadyToOpen()) {
        if (JobDocument* document = ActiveDocument()) {
            // There is one pending name, so a second path arriving before the shell is ready
            // replaces the first.
            document->pendingName = path;
        }
        if (DocumentShellHooks().pendingNameSet) {
            DocumentShellHooks().pendingNameSet();
        }
        return true;
    }
    const CBusyScope busy(1);
    const DocumentPathKind kind = ClassifyDocumentPath(path);
    // Evaluated left to right: a path that cannot be opened is reported without troubling the user
    // about saving, and a cancelled save stops here, while the old job still exists.
    if (!CheckOpenable(kind, path) || (askToSave && !SaveModifiedBeforeReplacing())) {
        return false;
    }
    ClearToNewJob();
    const bool ok = ReadIntoClearedJob(DocumentJob(), kind, ImportRequest{.path = path}, false);
    // This also runs after a failed read, because the job has been cleared by then and the display
    // must follow.
    if (kind != DocumentPathKind::kFolder) {
        ClearStatusText();
        RefreshLayerBars();
        ResetJobExtents();
    }
    if (ok) {
        // The old job's milestone serves until a new job is in place.
        DeleteMilestone();
        RecentFiles().Add(path);
    }
    return ok;
}

bool CanReloadDocument() {
    const JobDocument* document = ActiveDocument();
    return document != nullptr && PathExists(document->pathName) &&
           !IsDirectory(document->pathName);
}

bool ReloadDocument(bool ask) {
    const JobDocument* document = ActiveDocument();
    // Only an empty name is refused here; a file that has since vanished is reported by
    // CheckOpenable below.
    if (document == nullptr || document->pathName.empty()) {
        return false;
    }
    // Unlike opening, the question comes before the path check. If the path is then refused, the
    // job is still as it was, even after a yes.
    if (ask && document->modified && !AskYesNoFormatted("Discard all changes")) {
        return false;
    }
    // Copied because ClearToNewJob calls New on this same document before the path is used for
    // reading.
    const std::string path = document->pathName;
    const DocumentPathKind kind = ClassifyDocumentPath(path);
    if (!CheckOpenable(kind, path)) {
        return false;
    }
    const CBusyScope busy(1);
    ClearToNewJob();
    const bool ok = ReadIntoClearedJob(DocumentJob(), kind, ImportRequest{.path = path}, true);
    ClearStatusText();
    RefreshLayerBars();
    ResetJobExtents();
    if (ok) {
        DeleteMilestone();
    }
    return ok;
}

bool ShowOrvaneDfmRefusal(const std::string& path) {
    ErrorBox("Orvane DFM file \"%s\" cannot be opened with %s.\nYou need to use a Tessaralon "
             "product that supports Orvane DFM",
             std::string(GetFileNamePart(path)), ProductName());
    return false;
}

bool NewDocument() {
    // Asked before the clear, so that declining leaves the job untouched.
    if (!SaveModifiedBeforeReplacing()) {
        return false;
    }
    ClearToNewJob();
    return true;
}

} // namespace kv
