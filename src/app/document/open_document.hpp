#pragma once

#include <string>

namespace kv {

// What a path names for the open dispatch, decided before anything changes.
enum class DocumentPathKind {
    kFolder,
    kMissing,
    // A FIFO, a device or a socket: nothing may wait on it or read it.
    kNotRegular,
    kZipArchive,
    kJobFile,
    // A ".bin" file that cannot be opened, or is no job file.
    kUnreadableJob,
    kNotAJob,
    // ".ezq" and ".xml": the other product's files.
    kRefused,
    kScript,
    kOtherFile,
};
// A folder is recognised before existence and extension, so a folder named
// "x.zip" is a folder; extensions compare without case. Nothing is opened
// before the path is known to be a regular file.
DocumentPathKind ClassifyDocumentPath(const std::string& path);

// Opens the path as the document: a folder or zip archive is imported into
// new layers, a job file loaded, any other file opened by its content. Paths
// that cannot be opened (missing, no job file, refused kinds, scripts) are
// reported and change nothing. Otherwise the "Save changes" question comes
// first, then the job is cleared. Before the shell is ready the path waits
// as the pending name (true). Only a job file becomes the path name; every
// opened path goes on the recent list. askToSave false: the caller has asked
// about the changes already.
bool OpenDocumentFile(const std::string& path, bool askToSave = true);
// File ▸ Reload: reopens the document's own path; asks "Discard all
// changes?" first when asked and the job is modified.
bool ReloadDocument(bool ask);
// Reload's enabler: the document's path names a file that exists (a job named
// after an imported folder has none until it is saved).
bool CanReloadDocument();
// The refusal box for the other product's files; always false.
bool ShowOrvaneDfmRefusal(const std::string& path);
// File New: the "Save changes" question, then an empty job.
bool NewDocument();

} // namespace kv
