/*
 * Finds the program's folders from environment variables, the account's home folder and the
 * install prefix, and answers questions about file access and version texts. Per-user data paths
 * run from XdgFolder through GetDataHomeFolder to DataFolder, which also creates the folder. An
 * empty string means "unknown" along the way and is passed on, so that no relative path is built
 * from it. The application name is shared state: GetAppDataFolder uses it at the time of the call,
 * so SetApplicationName has to come first.
 */
#include "foundation/files/program_folders.hpp"

#include "foundation/files/file_system.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/text/macro_args.hpp"
#include "foundation/text/strings.hpp"
#include "platform/system.hpp"

#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

// A local static is built at first use, so initialisers in other files can already ask for it.
// Changing the text is not locked: set the name before other threads read it, also because
// ApplicationName hands out a reference to this same string.
std::string& ApplicationNameText() {
    static std::string name = "Kelvarine";
    return name;
}

std::optional<std::string> Variable(const char* name) {
    auto value = kv::platform::Environment().Variable(name);
    // A variable set to nothing counts as unset, which also lets callers look at front() without a
    // test.
    if (value && value->empty()) {
        return std::nullopt;
    }
    return value;
}

std::string RemoveSeparatorsAtEnd(std::string path) {
    while (path.size() > 1 && IsPathSeparator(path.back())) {
        path.pop_back();
    }
    return path;
}

// The folder, created when missing, ending in '/'; empty when it cannot be
// made.
std::string MadeFolder(const std::string& folder) {
    if (folder.empty()) {
        return {};
    }
    // Failure comes as false or as an exception; callers see an empty text for both.
    try {
        if (!EnsureFolderExists(folder)) {
            return {};
        }
    } catch (const std::exception&) {
        return {};
    }
    return AddTrailingBackslash(folder);
}

// The same for the program's own data, which others have no business reading.
std::string MadePrivateFolder(const std::string& folder) {
    return EnsurePrivateFolderExists(folder) ? AddTrailingBackslash(folder) : std::string();
}

// HOME, else the account's home folder: services, cron jobs and "env -i"
// start programs without HOME, and a relative path would put the program's
// files into whatever folder it was started from.
std::string HomeBase() {
    if (auto home = Variable("HOME"); home && home->front() == '/') {
        return *home;
    }
    return kv::platform::Environment().AccountHomeFolder();
}

std::string XdgFolder(const char* variable, std::string_view fallbackBelowHome) {
    // A relative value is ignored like a missing one. With HOME=/home/u, XDG_CONFIG_HOME=/x/ gives
    // "/x", while "x" or no value gives "/home/u/.config".
    if (auto value = Variable(variable); value && value->front() == '/') {
        return RemoveSeparatorsAtEnd(*value);
    }
    const std::string home = HomeBase();
    return home.empty() ? std::string() : JoinPath({home, fallbackBelowHome});
}

// XDG_DOCUMENTS_DIR of the user-dirs file, with $HOME expanded.
std::optional<std::string> DocumentsFromUserDirs() {
    const std::string config = GetConfigFolder();
    if (config.empty()) {
        return std::nullopt;
    }
    // A file that cannot be opened yields no lines, so the caller falls back to Documents below
    // the home folder.
    std::ifstream file(JoinPath({config, "user-dirs.dirs"}));
    std::string line;
    constexpr std::string_view key = "XDG_DOCUMENTS_DIR=\"";
    while (std::getline(file, line)) {
        // The length test keeps the key's own opening quote from passing as the closing one; the
        // count in the substr below would then wrap below zero.
        if (!line.starts_with(key) || line.size() < key.size() + 1 || line.back() != '"') {
            continue;
        }
        // For a value of "$HOME/Docs" the line has 19 + 10 + 1 characters, so 10 are taken from
        // position 19; with the home folder /home/u this becomes "/home/u/Docs".
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.starts_with("$HOME")) {
            value = HomeBase() + value.substr(5);
        }
        // A value that is not absolute is passed over, and a later line with the same key can
        // still answer.
        if (!value.empty() && value.front() == '/') {
            return RemoveSeparatorsAtEnd(value);
        }
    }
    return std::nullopt;
}

std::string DataFolder(std::string_view name) {
    const std::string base = GetDataHomeFolder();
    if (base.empty()) {
        return {};
    }
    // The name may come from a caller, so it goes through ChildPath before anything is created;
    // the folder above it is built from a constant and needs only JoinPath.
    return MadePrivateFolder(ChildPath(JoinPath({base, kMakerFolder}), name));
}

std::string InstallPrefix() {
    return KV_INSTALL_PREFIX;
}

} // namespace

const std::string& ApplicationName() {
    return ApplicationNameText();
}

void SetApplicationName(std::string name) {
    ApplicationNameText() = std::move(name);
}

std::string GetModuleFilePath(std::string_view moduleName) {
    if (moduleName.empty()) {
        return kv::platform::Environment().ExecutablePath();
    }
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        // The columns before the path hold no '/', so the first one starts the path, and the text
        // after the last one is the file name. The name must match in full: "libz.so" does not
        // find "libz.so.1". A library has several lines here; the first match is enough.
        const std::size_t slash = line.find('/');
        if (slash != std::string::npos && GetFileNamePart(line) == moduleName) {
            return line.substr(slash);
        }
    }
    return {};
}

std::string GetExeSiblingPath(std::string_view name) {
    // Plain joining relies on the '/' that GetFolderPart leaves at the end. The name is not
    // checked.
    return GetExeFolder() + std::string(name);
}

std::string GetChosenHomeFolder() {
    // Unlike the XDG variables, a relative value is accepted here as long as it exists.
    if (auto home = Variable("TESSARALON_HOME"); home && PathExists(*home)) {
        return *home;
    }
    return {};
}

std::string GetHomeFolder() {
    // The chosen home counts here only: the config, data and documents folders start from HomeBase
    // and do not move with it.
    if (std::string chosen = GetChosenHomeFolder(); !chosen.empty()) {
        return chosen;
    }
    if (auto home = HomeBase(); !home.empty() && PathExists(home)) {
        return home;
    }
    return {};
}

std::string GetConfigFolder() {
    return XdgFolder("XDG_CONFIG_HOME", ".config");
}

std::string GetDataHomeFolder() {
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string GetDocumentsFolderPath() {
    if (auto documents = DocumentsFromUserDirs()) {
        return *documents;
    }
    const std::string home = HomeBase();
    return home.empty() ? std::string() : JoinPath({home, "Documents"});
}

std::string GetDocumentsFolder() {
    return MadeFolder(GetDocumentsFolderPath());
}

std::string GetAppDataFolder() {
    return DataFolder(ApplicationName());
}

std::string GetDocumentsMakerFolder() {
    const std::string documents = GetDocumentsFolderPath();
    return documents.empty() ? std::string() : MadeFolder(JoinPath({documents, kMakerFolder}));
}

std::string GetCommonAppDataFolder() {
    const std::string shared = JoinPath({InstallPrefix(), "share"});
    // Just the share folder has to exist. The maker's folder below it is neither created nor
    // looked for, so callers must expect it to be missing.
    if (!IsDirectory(shared)) {
        return {};
    }
    return AddTrailingBackslash(JoinPath({shared, kMakerFolder}));
}

std::string GetLocalAppDataFolder(std::string_view subFolder) {
    return DataFolder(subFolder);
}

std::string FindInstalledProgram(std::string_view name) {
    // The order is the preference: a program present in both places is taken from libexec.
    // Existence is tested, not whether it can be run.
    for (const std::string_view below : {"libexec", "lib"}) {
        const std::string candidate = JoinPath({InstallPrefix(), below, kMakerFolder, name});
        if (PathExists(candidate)) {
            return candidate;
        }
    }
    return {};
}

unsigned GetFileAccessMode(const std::string& path) {
    // Asked, never tried: opening for writing would create the target of a
    // dangling link, or empty a file that appeared meanwhile.
    auto allowed = [](const std::string& name, int mode) {
        // AT_EACCESS asks with the effective user and group, as opening the file would; plain
        // access uses the real ones.
        return !name.empty() && faccessat(AT_FDCWD, name.c_str(), mode, AT_EACCESS) == 0;
    };
    if (!allowed(path, F_OK)) {
        struct stat info {};
        // lstat looks at the link itself: if it succeeds although the target was not found, the
        // name is a dangling link and gives 0. Otherwise a new file needs write and search rights
        // on the folder.
        const bool link = lstat(path.c_str(), &info) == 0;
        return !link && allowed(GetFolderPart(path), W_OK | X_OK) ? kAccessWrite : 0U;
    }
    unsigned access = kAccessExists;
    if (allowed(path, R_OK)) {
        access |= kAccessRead;
        // Write is reported only together with read: a readable and writable file gives 7, one
        // that can only be written gives 1.
        if (allowed(path, W_OK)) {
            access |= kAccessWrite;
        }
    }
    return access;
}

std::string GetModuleFileVersion() {
    return KV_VERSION_TEXT;
}

std::string GetModuleProductName() {
    return "Kelvarine";
}

std::string GetFileVersion(const std::string& path) {
    return GetFileVersionString("FileVersion", path);
}

// Neither argument is read; the answer is the same for any key and file.
std::string GetFileVersionString(std::string_view, const std::string&) {
    return "?";
}

VERSION_NUMBER ParseVersionNumber(std::string_view text) {
    MACRO_ARGS fields(".");
    fields.text = std::string(TrimSpace(text));
    VERSION_NUMBER version;
    version.major = LeadingInt(fields.PopField());
    version.minor = LeadingInt(fields.PopField());
    version.build = LeadingInt(fields.PopField());
    // The cast turns a negative build into a huge number, so one comparison covers both ends of
    // the range.
    const bool valid = version.major >= 1 && version.major <= 99 && version.minor >= 0 &&
                       version.minor <= 99 && static_cast<std::uint32_t>(version.build) <= 99;
    if (!valid) {
        // Only major is cleared: 100, 2, 3 comes back as 0, 2, 3. Callers must test major before
        // using the other two.
        version.major = 0;
    }
    return version;
}

int CompareVersionNumbers(const VERSION_NUMBER& a, const VERSION_NUMBER& b) {
    const std::int32_t left[] = {a.major, a.minor, a.build};
    const std::int32_t right[] = {b.major, b.minor, b.build};
    for (std::size_t i = 0; i < 3; ++i) {
        // Fields compare as numbers, so 1.10.0 is above 1.9.0, and the first difference decides.
        // As unsigned values, negative fields rank above all others.
        const auto l = static_cast<std::uint32_t>(left[i]);
        const auto r = static_cast<std::uint32_t>(right[i]);
        if (l != r) {
            return l < r ? -1 : 1;
        }
    }
    return 0;
}

bool IsVersionText(std::string_view text) {
    MACRO_ARGS fields(".");
    fields.text = std::string(TrimSpace(text));
    int count = 0;
    while (true) {
        ++count;
        if (static_cast<std::uint32_t>(LeadingInt(fields.PopField())) > 99) {
            return false;
        }
        if (fields.IsEmpty()) {
            return count >= 2;
        }
        if (count == 3) {
            return false;
        }
    }
}

} // namespace kv
