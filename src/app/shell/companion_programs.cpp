/*
 * Starts the separate programs installed beside this one and finds out whether one is already
 * running. The launch functions build a full path from this program's own folder and check that a
 * regular file is there, so a missing program gives a message instead of a start. The running
 * check walks the process folders in /proc and compares executable names; only the add-on launch
 * uses it first.
 */
#include "app/shell/companion_programs.hpp"

#include "app/shell/app_identity.hpp"
#include "foundation/reporting/messages.hpp"
#include "platform/system.hpp"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace kv {

namespace {

// The folder comes from the running executable, so neither the working directory nor PATH has a
// say in which program starts.
std::string ProgramFolderPath(std::string_view executableName) {
    return (std::filesystem::path(GetModuleFilePath()).parent_path() / executableName).string();
}

void StartWithParameter(std::string_view executableName, const std::string& parameter) {
    const std::string path = ProgramFolderPath(executableName);
    std::error_code error;
    // The error_code form does not throw; a path that cannot be examined counts as not found.
    if (!std::filesystem::is_regular_file(path, error)) {
        ErrorBox("Can't find \"%s\"", path);
        return;
    }
    // The program's own failure to start is not reported.
    platform::Processes().StartDetached(path, {path, parameter});
}

// The file name of the process's executable; its first argument's when the
// link cannot be read.
std::string ExecutableNameOf(const std::filesystem::path& process) {
    std::error_code error;
    // The link may be unreadable because the process belongs to another user or has just ended.
    const std::filesystem::path exe = std::filesystem::read_symlink(process / "exe", error);
    if (!error) {
        return exe.filename().string();
    }
    std::ifstream cmdline(process / "cmdline", std::ios::binary);
    std::string first;
    // Arguments in cmdline are separated by NUL bytes, so this reads the first one only. If the
    // file cannot be opened the name stays empty and matches no program.
    std::getline(cmdline, first, '\0');
    return std::filesystem::path(first).filename().string();
}

// Process folders are named by their number; entries such as "self" or "meminfo" are skipped.
bool IsProcessFolder(const std::filesystem::directory_entry& entry) {
    const std::string name = entry.path().filename().string();
    return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

void LaunchCompanionProgram(std::string_view executableName) {
    StartWithParameter(executableName, std::string(kProductName));
}

void LaunchCompanionProgramAlone(std::string_view executableName) {
    const std::string path = ProgramFolderPath(executableName);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        ErrorBox("%s is not installed (\"%s\" not found)", std::string(executableName), path);
        return;
    }
    // The list holds the program path alone, in the place where the other launch has path and
    // parameter.
    platform::Processes().StartDetached(path, {path});
}

void LaunchAddOnModule(std::string_view executableName, std::string_view moduleName) {
    if (IsProgramRunning(executableName)) {
        ErrorBoxText("The application is already running.");
        return;
    }
    // The bar separates product from module, so a module "X" arrives as the product name followed
    // by "|X" in a single argument.
    StartWithParameter(executableName, std::string(kProductName) + "|" + std::string(moduleName));
}

bool IsProgramRunning(std::string_view executableName) {
    // Processes come and go while the folder is read: errors end the scan
    // instead of throwing.
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc", error), end; !error && it != end;
         it.increment(error)) {
        if (IsProcessFolder(*it) && ExecutableNameOf(it->path()) == executableName) {
            return true;
        }
    }
    return false;
}

} // namespace kv
