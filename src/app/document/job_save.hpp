#pragma once

#include <string>

namespace kv {

struct SET_OF_SMALL_INTS;

// The job-file save preferences (File ▸ Save Options ▸ Jobfile Preferences): the version written
// and whether step-and-repeat blocks are kept as blocks.
struct JOB_SAVE_OPTIONS {
    int version = 14;
    bool keepStepRepeatBlocks = true;
};
JOB_SAVE_OPTIONS& JobSaveOptions();

// Writes the layers of the set as a job file; on success the status bar
// shows the description, " saved to " and the path. The writer reports its
// own failures and leaves no half-written file.
bool SaveJobLayers(const std::string& path, const SET_OF_SMALL_INTS& layers,
                   const std::string& description);
// Layers 1 to 255 as "Job".
bool SaveJobToPath(const std::string& path);
// The document's save: on success the job is no longer modified; a failed
// save leaves the flag set.
bool OnSaveDocument(const std::string& path);
// The job name and path name (not put on the recent list) become the path,
// then OnSaveDocument; the automation's SaveJob.
bool SaveJobAs(const std::string& path);
// Save As: SaveJobAs, and the path goes on the recent list.
bool SaveDocumentAs(const std::string& path);
// File Save: to the path name, or to a path the shell asks for (Save As,
// which puts it on the recent list). False when not saved.
bool SaveDocument();
// Before the job is replaced or the program closes: when the job is
// modified, "Save changes to %s?" with Yes, No and Cancel (No without
// messages). Yes saves. False
// (stop) for Cancel or a save that did not happen.
bool SaveModifiedBeforeReplacing();

} // namespace kv
