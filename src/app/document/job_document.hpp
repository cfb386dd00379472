#pragma once

#include "board/job.hpp"

#include <functional>
#include <optional>
#include <string>

namespace kv {

// The one document: the program's job and what names it. Made once by the
// shell; while it lives it is the program-wide ActiveDocument() and its job is
// the current job (one made meanwhile takes over until it ends).
struct JobDocument {
    JobDocument();
    ~JobDocument();
    JobDocument(const JobDocument&) = delete;
    JobDocument& operator=(const JobDocument&) = delete;

    Job job;
    std::string title;
    // Only ever a job file: Save and AutoSave write here.
    std::string pathName;
    bool modified = false;
    // A path asked to open before the shell was ready; the idle step opens it.
    std::string pendingName;
    // The component data text the last importer read.
    std::string importedComponentText;

    // A new, empty job's names and flag (the job is cleared by ClearJob).
    void New();
    bool CanAutoSave() const { return modified && !pathName.empty(); }
    // The title follows the path's file-name part; addToRecent puts the path
    // on the recent-files list.
    void SetPathName(const std::string& path, bool addToRecent);
    void SetTitle(const std::string& text);

private:
    CurrentJobScope current_{job};
    JobDocument* previous_;
};

// The title of a new job.
inline constexpr const char* kNewJobTitle = "New_job";

// Null while no document exists.
JobDocument* ActiveDocument();
// The active document's job; without a document, the current job.
Job& DocumentJob();

// What the document asks of the shell's windows. Headless runs keep the
// defaults: ready at once, no save path chosen, no title shown.
struct DocumentHooks {
    // The shell can open files now; false keeps the path as the pending name.
    std::function<bool()> readyToOpen;
    // The path for Save As of a job without one; nothing when cancelled.
    std::function<std::optional<std::string>()> askSavePath;
    // The title or path name changed.
    std::function<void()> titleChanged;
    // The pending name is waiting for the idle step.
    std::function<void()> pendingNameSet;
    // Nets may have been added (a job load, an import): the nets list again.
    std::function<void()> netsAdded;
};
DocumentHooks& DocumentShellHooks();

} // namespace kv
