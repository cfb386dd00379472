/*
 * Keeps the program-wide pointer to the active document. A new document takes the role at once and
 * hands it back when it ends, and a title set on the active one is passed to the shell's hook.
 */
#include "app/document/job_document.hpp"

#include "app/document/milestones.hpp"
#include "app/document/recent_files.hpp"
#include "foundation/files/paths.hpp"

namespace kv {

namespace {

JobDocument* gDocument = nullptr;

} // namespace

JobDocument::JobDocument() : title(kNewJobTitle), previous_(gDocument) {
    gDocument = this;
}

// The milestone goes with the active document; one that ends while another is active leaves both
// milestone and pointer alone.
JobDocument::~JobDocument() {
    if (gDocument == this) {
        DeleteMilestone();
        gDocument = previous_;
    }
}

void JobDocument::New() {
    importedComponentText.clear();
    pathName.clear();
    modified = false;
    SetTitle(kNewJobTitle);
}

void JobDocument::SetPathName(const std::string& path, bool addToRecent) {
    pathName = path;
    if (addToRecent && !path.empty()) {
        RecentFiles().Add(path);
    }
    // An empty path sends the old title through SetTitle again, so the hook still hears of the
    // path change.
    SetTitle(path.empty() ? title : std::string(GetFileNamePart(path)));
}

void JobDocument::SetTitle(const std::string& text) {
    title = text;
    if (gDocument == this && DocumentShellHooks().titleChanged) {
        DocumentShellHooks().titleChanged();
    }
}

JobDocument* ActiveDocument() {
    return gDocument;
}

Job& DocumentJob() {
    return gDocument != nullptr ? gDocument->job : CurrentJob();
}

DocumentHooks& DocumentShellHooks() {
    static DocumentHooks hooks;
    return hooks;
}

} // namespace kv
