/*
 * Carries the shell's remembered state between the registry and the live objects: report file,
 * startup directory, view flags, application flags and, if chosen, the remembered folders. Loading
 * and saving use the same keys and names under the given root, so a change to one must be made in
 * the other. The show mode must be set before loading, because it decides whether the view flags
 * are read.
 */
#include "app/shell/registry_settings.hpp"

#include "app/shell/app_folders.hpp"
#include "app/shell/app_messages.hpp"
#include "app/shell/program_objects.hpp"
#include "board/tables/profile_values.hpp"
#include "foundation/files/registry.hpp"
#include "foundation/files/report_file.hpp"

#include <string>

namespace kv {

namespace {

// A root "R" and the key "Settings" give "R/Settings".
std::string SubKey(std::string_view root, std::string_view key) {
    return std::string(root) + "/" + std::string(key);
}

// A value that cannot be read counts as 0, so on a first start every flag is off.
std::uint32_t ReadNumber(const std::string& key, const char* name) {
    std::uint32_t value = 0;
    return CRegistry(HKEY_CURRENT_USER).ReadDword(key, name, value) ? value : 0;
}

} // namespace

void LoadRegistrySettings(ProgramObjects& program, std::string_view root) {
    const std::string settings = SubKey(root, "Settings");
    ReportFileName() = RegReadString(HKEY_CURRENT_USER, settings, "ReportFile");
    program.startupDirectory = RegReadString(HKEY_CURRENT_USER, settings, "StartupDirectory");
    ApplicationState& application = program.application;
    // A start for automation skips the view flags and posts no scroll-bar message.
    if (application.showMode != 0) {
        // Only the low eight bits are kept: a stored 0x101 becomes 1.
        application.viewFlags =
            static_cast<std::uint8_t>(ReadNumber(SubKey(root, "Persistance"), "ViewFlags"));
        PostAppMessage(kMsgShowScrollBars, application.viewFlags & 1);
    }
    application.appFlags = ReadNumber(settings, "Flags");
    // The flags are read first because bit 0 decides about the folders: 5 loads them, 4 leaves the
    // current ones alone.
    if ((application.appFlags & 1U) != 0) {
        // The macro folder has no owner yet.
        std::string macroFolder;
        LoadProfileValues(settings,
                          RememberedFolderProfile(RememberedImportFolder(),
                                                  RememberedExportFolder(), macroFolder),
                          false);
    }
}

void SaveRegistrySettings(const ProgramObjects& program, std::string_view root) {
    const std::string settings = SubKey(root, "Settings");
    RegWriteDword(HKEY_CURRENT_USER, SubKey(root, "Persistance"), "ViewFlags",
                  program.application.viewFlags);
    // The report file's path lives outside ProgramObjects, so it is fetched here rather than from
    // `program`.
    RegWriteString(HKEY_CURRENT_USER, settings, "ReportFile", ReportFileName().c_str());
    RegWriteString(HKEY_CURRENT_USER, settings, "StartupDirectory",
                   program.startupDirectory.c_str());
    // Written even when bit 0 is off, so that the next load knows to leave the folders alone.
    RegWriteDword(HKEY_CURRENT_USER, settings, "Flags", program.application.appFlags);
    // With the bit off, folder values stored earlier are neither updated nor removed here.
    if ((program.application.appFlags & 1U) != 0) {
        std::string macroFolder;
        SaveProfileValues(settings,
                          RememberedFolderProfile(RememberedImportFolder(),
                                                  RememberedExportFolder(), macroFolder),
                          false);
    }
}

} // namespace kv
