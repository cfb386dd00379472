/*
 * Saves the document's job, from the File commands down to the job-file writer. SaveDocument picks
 * a known path or asks for one, SaveDocumentAs and SaveJobAs rename the job, and all of them pass
 * through OnSaveDocument, which records the macro statement and clears the modified flag.
 * SaveJobToPath and SaveJobLayers do the writing and leave that flag alone. A false result travels
 * back up unchanged, so callers can stop what they were about to do.
 */
#include "app/document/job_save.hpp"

#include "app/document/job_document.hpp"
#include "app/document/job_names.hpp"
#include "app/document/recent_files.hpp"
#include "app/frame/custom_property_cleanup.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "job/file/job_commands.hpp"
#include "job/file/job_file.hpp"

namespace kv {

JOB_SAVE_OPTIONS& JobSaveOptions() {
    static JOB_SAVE_OPTIONS options;
    return options;
}

bool SaveJobLayers(const std::string& path, const SET_OF_SMALL_INTS& layers,
                   const std::string& description) {
    const JOB_SAVE_OPTIONS& options = JobSaveOptions();
    // Net ids are written on every save; only the step-and-repeat bit follows the preferences.
    const std::uint8_t writer =
        kJobWriteNetIds | (options.keepStepRepeatBlocks ? kJobKeepStepRepeat : 0);
    if (!SaveJobFile(DocumentJob(), path, options.version, writer, layers, JobSaveMode::kFullJob)) {
        return false;
    }
    SetStatusText(description + " saved to " + path);
    return true;
}

bool SaveJobToPath(const std::string& path) {
    const CBusyScope busy(1);
    WorkingStatus("Saving to '%s'", path);
    // Runs before the write, so unused properties do not reach the file; it changes the job in
    // memory as well.
    RemoveUnusedCustomProperties(DocumentJob());
    const SET_OF_SMALL_INTS layers([](int) { return true; }, 0);
    return SaveJobLayers(path, layers, "Job");
}

bool OnSaveDocument(const std::string& path) {
    // Recorded before the outcome is known, so a save that fails is in the macro too.
    FileService().RecordMacroStatementCode(kMacroSaveJob, {path});
    SetCurrentFolderFromPath(path);
    if (!SaveJobToPath(path)) {
        return false;
    }
    if (JobDocument* document = ActiveDocument()) {
        document->modified = false;
    }
    return true;
}

bool SaveJobAs(const std::string& path) {
    // The names change before the write and are not put back if it fails.
    SetJobPathName(path);
    return OnSaveDocument(path);
}

bool SaveDocumentAs(const std::string& path) {
    if (!SaveJobAs(path)) {
        return false;
    }
    // Reached only after a successful save, so a failed one does not enter the recent list.
    RecentFiles().Add(path);
    return true;
}

bool SaveDocument() {
    JobDocument* document = ActiveDocument();
    if (document == nullptr) {
        return false;
    }
    if (!document->pathName.empty()) {
        return OnSaveDocument(document->pathName);
    }
    // An unset hook, as in a headless run, counts as cancelled: nothing is written and the result
    // is false.
    const auto& ask = DocumentShellHooks().askSavePath;
    const std::optional<std::string> path = ask ? ask() : std::nullopt;
    return path && SaveDocumentAs(*path);
}

bool SaveModifiedBeforeReplacing() {
    const JobDocument* document = ActiveDocument();
    if (document == nullptr || !document->modified) {
        return true;
    }
    switch (AskYesNo(FormatString("Save changes to %s?", document->title), false, true)) {
    // 1 is Yes and 0 is No; any other answer is Cancel and stops the caller. Yes can stop it too,
    // when the save fails or its path question is cancelled.
    case 1:
        return SaveDocument();
    case 0:
        return true;
    default:
        return false;
    }
}

} // namespace kv
