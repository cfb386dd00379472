/*
 * Makes the program known to D-Bus clients by writing, refreshing or removing two files in the
 * user's data folder. The write, refresh and remove calls get their paths from
 * AutomationRegistrationPaths, so they agree on where the files are. The service file doubles as
 * the record that the program is registered: the refresh looks for it and does nothing without it.
 */
#include "app/shell/automation_registration.hpp"

#include "foundation/files/program_folders.hpp"
#include "script/automation/automation_description.hpp"
#include "script/automation/script_server_members.hpp"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace kv {

namespace {

// Single quotes, each quote inside written '\'': the bus splits the Exec
// line as a POSIX shell would, so a blank or quote in the path stays in it.
std::string ShellQuoted(std::string_view text) {
    // For example, it's becomes 'it'\''s': the quote closes, an escaped quote follows, and a new
    // quoted part opens.
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

bool WriteWholeFile(const std::string& path, const std::string& text) {
    std::error_code error;
    // A failure here is not tested, because the file then cannot be opened and the result below is
    // false anyway.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // Closing before the test matters: buffered text may reach the disk only now, and a full disk
    // would otherwise go unnoticed.
    file.close();
    return !file.fail();
}

// A file that was not there counts as removed, since remove() sets no error for it.
bool RemoveFile(const std::string& path) {
    std::error_code error;
    std::filesystem::remove(path, error);
    return !error;
}

} // namespace

// The two paths are either both set or both empty, which is why callers test only serviceFile.
AutomationRegistrationFiles AutomationRegistrationPaths() {
    const std::string home = GetDataHomeFolder();
    if (home.empty()) {
        return {};
    }
    return {home + "/dbus-1/services/" + std::string(kAutomationServiceName) + ".service",
            home + "/dbus-1/interfaces/" + std::string(kAutomationInterface) + ".xml"};
}

std::string AutomationServiceFileText(std::string_view programPath) {
    return "[D-BUS Service]\nName=" + std::string(kAutomationServiceName) +
           "\nExec=" + ShellQuoted(programPath) + " --automation\n";
}

bool WriteAutomationRegistration(std::string_view programPath) {
    const AutomationRegistrationFiles files = AutomationRegistrationPaths();
    if (files.serviceFile.empty() || programPath.empty()) {
        return false;
    }
    // Both results are taken before they are combined, so a failed service file does not keep the
    // description from being written.
    const bool service = WriteWholeFile(files.serviceFile, AutomationServiceFileText(programPath));
    const bool description =
        WriteWholeFile(files.description, AutomationObjectDescription(ScriptServerMembers()));
    return service && description;
}

void KeepAutomationRegistration(std::string_view programPath) {
    const std::string service = AutomationRegistrationPaths().serviceFile;
    // An error while looking counts as "not registered", and the result of the rewrite is dropped.
    std::error_code error;
    if (!service.empty() && std::filesystem::exists(service, error)) {
        WriteAutomationRegistration(programPath);
    }
}

bool RemoveAutomationRegistration() {
    const AutomationRegistrationFiles files = AutomationRegistrationPaths();
    if (files.serviceFile.empty()) {
        return false;
    }
    // Both removals are tried, even when the first one fails.
    const bool service = RemoveFile(files.serviceFile);
    const bool description = RemoveFile(files.description);
    return service && description;
}

} // namespace kv
