/*
 * Hands files, folders and web addresses to the desktop and tells the user when nothing opened
 * them. OpenWithShell adds that message to ShellOpen, and DisplayLogFile does the like for the
 * log, giving its path.
 */
#include "app/shell/shell_launch.hpp"

#include "foundation/files/log_file.hpp"
#include "foundation/files/program_folders.hpp"
#include "foundation/reporting/messages.hpp"
#include "platform/system.hpp"

namespace kv {

std::string_view ProductWebSite() {
    return KV_PRODUCT_WEB_SITE;
}

std::string_view UserForum() {
    return KV_USER_FORUM;
}

std::string MakeWebAddress(std::string_view host) {
    return "https://" + std::string(host);
}

bool ShellOpen(const std::string& target) {
    return platform::Processes().OpenWithShell(target);
}

bool OpenWithShell(const std::string& target, std::string_view failureText) {
    if (ShellOpen(target)) {
        return true;
    }
    ErrorBoxText(std::string(failureText.empty() ? target : failureText));
    return false;
}

std::string DocumentationFolder() {
    return GetExeSiblingPath("Documentation");
}

bool DisplayLogFile() {
    if (OpenLogFile()) {
        return true;
    }
    ErrorBoxText(LogFilePath());
    return false;
}

bool LogFileExists() {
    const std::string& path = LogFilePath();
    // Only the path's text is tested: empty or "?" counts as no log, and the disk is not looked
    // at.
    return !path.empty() && path != "?";
}

} // namespace kv
