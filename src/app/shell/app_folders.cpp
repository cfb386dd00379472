/*
 * Holds the last import and export folders in two process-wide strings. While app flags bit 0 is
 * clear, import starts from the current folder and the pointer getters give null.
 */
#include "app/shell/app_folders.hpp"

#include "app/shell/program_objects.hpp"
#include "foundation/files/paths.hpp"

namespace kv {

namespace {

// Before the program object exists this answers false, so early callers get the not-remembered
// behaviour.
bool FoldersRemembered() {
    return Program() != nullptr && (Program()->application.appFlags & 1U) != 0;
}

} // namespace

std::string& RememberedImportFolder() {
    static std::string folder;
    return folder;
}

std::string& RememberedExportFolder() {
    static std::string folder;
    return folder;
}

std::string GetImportFolder() {
    return FoldersRemembered() ? RememberedImportFolder() : GetCurrentFolder(true);
}

std::string* GetImportFolderRef() {
    return FoldersRemembered() ? &RememberedImportFolder() : nullptr;
}

void SetImportFolder(const std::string& path) {
    // Stored without testing the flag, so setting bit 0 later brings up the latest import's
    // folder.
    RememberedImportFolder() = GetFolderPart(path);
}

const char* GetExportFolderText() {
    return FoldersRemembered() ? RememberedExportFolder().c_str() : nullptr;
}

std::string* GetExportFolderRef() {
    return FoldersRemembered() ? &RememberedExportFolder() : nullptr;
}

void SetExportFolder(const std::string& path) {
    if (FoldersRemembered()) {
        RememberedExportFolder() = GetFolderPart(path);
    }
}

} // namespace kv
