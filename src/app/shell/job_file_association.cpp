/*
 * Ties the job-file type to this program on the user's desktop and keeps the associate flag in the
 * settings in step with that. Each operation builds the association and the folders afresh and
 * passes them to the platform functions, which do the file work. Registering and unregistering
 * leave the flag alone; only the start-up check and the toggle change it. The check reads the
 * flag, so the settings must be loaded before it runs.
 */
#include "app/shell/job_file_association.hpp"

#include "app/shell/app_identity.hpp"
#include "foundation/files/program_folders.hpp"
#include "foundation/reporting/messages.hpp"
#include "job/file/job_file.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <filesystem>
#include <system_error>

namespace kv {

namespace {

// A sheet with a folded corner over a green board with two tracks.
constexpr std::string_view kJobFileIcon =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n"
    "  <path d=\"M12 4h28l12 12v44H12z\" fill=\"#f4f4ec\" stroke=\"#3c3c3c\" "
    "stroke-width=\"2\"/>\n"
    "  <path d=\"M40 4v12h12\" fill=\"none\" stroke=\"#3c3c3c\" stroke-width=\"2\"/>\n"
    "  <rect x=\"18\" y=\"24\" width=\"28\" height=\"28\" rx=\"2\" fill=\"#1e6b3a\"/>\n"
    "  <path d=\"M23 30h10v10h8M23 46h12\" fill=\"none\" stroke=\"#d9b44a\" "
    "stroke-width=\"2.5\"/>\n"
    "  <circle cx=\"23\" cy=\"30\" r=\"2.5\" fill=\"#d9b44a\"/>\n"
    "  <circle cx=\"41\" cy=\"40\" r=\"2.5\" fill=\"#d9b44a\"/>\n"
    "</svg>\n";

// The job file's first bytes, before its version number.
std::string_view JobFileMagic() {
    // The text up to the first '%' of the header format: "AB%d" would give "AB". Without a '%',
    // find returns npos and the whole format is taken.
    const std::string_view header = kJobHeaderFormat;
    return header.substr(0, header.find('%'));
}

// Links are resolved, so a start through a symbolic link gives the same path as a direct one. If
// resolving fails, the path is used as found; an empty path stays empty and makes FoldersKnown
// false.
std::string CanonicalProgramPath() {
    const std::string path = GetModuleFilePath();
    if (path.empty()) {
        return {};
    }
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    return error ? path : canonical.string();
}

// What must be known before the association is compared, written or removed: an empty part would
// give an entry without a program or paths without a base folder.
bool FoldersKnown(const platform::DesktopAssociation& association,
                  const platform::DesktopFolders& folders) {
    return !association.programPath.empty() && !folders.dataHome.empty() &&
           !folders.configHome.empty();
}

void SetAssociateFlag(bool on) {
    CamSettings().Set(settings::kAssociateJobFiles, static_cast<std::uint8_t>(on ? 1 : 0));
}

} // namespace

// The values are matched to the structure's fields by position, so their order here must follow
// its declaration.
platform::DesktopAssociation JobFileDesktopAssociation() {
    return {std::string(kJobFileMimeType),  std::string(kJobFileTypeComment),
            std::string(JobFileMagic()),    std::string(kProductName),
            std::string(kDesktopEntryName), CanonicalProgramPath(),
            std::string(kJobFileIcon)};
}

platform::DesktopFolders UserDesktopFolders() {
    return {GetDataHomeFolder(), GetConfigFolder()};
}

bool IsJobFileAssociationOurs() {
    const platform::DesktopAssociation association = JobFileDesktopAssociation();
    const platform::DesktopFolders folders = UserDesktopFolders();
    return FoldersKnown(association, folders) &&
           platform::IsDesktopAssociationOurs(association, folders);
}

// Needs only the data folder, unlike the functions that ask FoldersKnown: the icon depends on
// neither the program path nor the configuration folder.
bool EnsureShellIcon() {
    const platform::DesktopAssociation association = JobFileDesktopAssociation();
    const platform::DesktopFolders folders = UserDesktopFolders();
    return !folders.dataHome.empty() &&
           platform::ReplaceFileIfDifferent(
               platform::DesktopAssociationPaths(association, folders).icon, association.icon);
}

// Success is judged by `unwritable` alone: it names the file to blame, and empty means the
// association is ours.
bool RegisterJobFileAssociation(bool silent) {
    const platform::DesktopAssociation association = JobFileDesktopAssociation();
    const platform::DesktopFolders folders = UserDesktopFolders();
    const platform::DesktopAssociationFiles files =
        platform::DesktopAssociationPaths(association, folders);
    // Starts as the icon's path, so that unknown folders or a failed icon write, which both skip
    // the block below, already count as a failure with a file to name.
    std::string unwritable = files.icon;
    if (FoldersKnown(association, folders) && EnsureShellIcon()) {
        const platform::DesktopWrite write =
            platform::WriteDesktopAssociation(association, folders);
        // An unchanged association needs no refresh, so registering again costs no database
        // update.
        if (write.changed) {
            platform::RefreshDesktopDatabases(folders);
        }
        // Files that were all written may still not make the association ours; the desktop entry
        // is then named as the culprit. Otherwise the writer's own answer stands, empty on
        // success.
        unwritable = write.unwritable.empty() && !IsJobFileAssociationOurs() ? files.desktopEntry
                                                                             : write.unwritable;
    }
    if (!silent) {
        if (unwritable.empty()) {
            InfoBoxText(kDesktopChangesText);
        } else {
            ErrorBox(kCannotRegisterText, unwritable);
        }
    }
    return unwritable.empty();
}

bool UnregisterJobFileAssociation(bool silent) {
    const platform::DesktopAssociation association = JobFileDesktopAssociation();
    const platform::DesktopFolders folders = UserDesktopFolders();
    // Returns false without a message even when not silent; the databases are refreshed only after
    // a removal that succeeded.
    if (!FoldersKnown(association, folders) ||
        !platform::RemoveDesktopAssociation(association, folders)) {
        return false;
    }
    platform::RefreshDesktopDatabases(folders);
    if (!silent) {
        InfoBoxText(kDesktopChangesText);
    }
    return true;
}

bool JobFileAssociationWanted() {
    return CamSettings().Get(settings::kAssociateJobFiles) != 0;
}

void CheckJobFileAssociation() {
    // Flag off and association ours turns the flag on; flag off and not ours leaves it off.
    // Nothing is written to the desktop on this path.
    if (!JobFileAssociationWanted()) {
        SetAssociateFlag(IsJobFileAssociationOurs());
    } else if (!IsJobFileAssociationOurs()) {
        // The result is not used: the flag stays on after a failure, so the next start tries
        // again.
        RegisterJobFileAssociation(true);
    }
}

void ToggleJobFileAssociation() {
    if (JobFileAssociationWanted()) {
        // The flag goes off whatever the removal returns.
        SetAssociateFlag(false);
        UnregisterJobFileAssociation(false);
        return;
    }
    // Set before registering and taken back on failure, so a failed attempt ends with the flag
    // off, as it began.
    SetAssociateFlag(true);
    if (!RegisterJobFileAssociation(false)) {
        SetAssociateFlag(false);
    }
}

} // namespace kv
