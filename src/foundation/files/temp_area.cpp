/*
 * Finds or makes a folder that only the current user can enter, and hands out files and folders
 * created in it. Callers go through GetProgramTempFolder, which tests the usual root on each call
 * and turns to a remembered fallback when that root is refused. File names are reserved by
 * creating the file at once, folder names by mkdir, so the file system settles a race between
 * processes. Failures come back as empty strings, which callers must test before use.
 */
#include "foundation/files/temp_area.hpp"

#include "foundation/files/file_system.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/program_folders.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "platform/system.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kv {

namespace {

// Enough for every copy of the program a user runs at once.
constexpr unsigned kMaxNameAttempts = 100000;

std::string TempBase() {
    std::string base = kv::platform::Environment().Variable("TMPDIR").value_or("");
    // A relative path would change its meaning with the working directory, so an unset, empty or
    // relative value gives way to /tmp.
    if (base.empty() || base.front() != '/') {
        base = "/tmp";
    }
    return base;
}

// Checked on the opened folder, not on the path, so that nothing can be put
// in the folder's place between the check and the open.
bool IsPrivateFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    // No permission bit may be set for group or others: 0700 passes, while 0750 fails because 0750
    // & 077 leaves 050.
    const bool isPrivate = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) &&
                           info.st_uid == kv::platform::FileFactsService().CurrentUser() &&
                           (info.st_mode & 077U) == 0;
    close(fd);
    return isPrivate;
}

bool MakePrivateFolder(const std::string& folder) {
    // A folder left by an earlier run is accepted through EEXIST, so its owner and mode have to be
    // checked afterwards; the mode given to mkdir counts only for a new folder.
    return (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) && IsPrivateFolder(folder);
}

// $XDG_RUNTIME_DIR/Tessaralon where that is private, else a fresh folder
// beside the blocked root; empty when neither can be had.
std::string MakeFallbackFolder(const std::string& base) {
    const auto runtime = kv::platform::Environment().Variable("XDG_RUNTIME_DIR");
    if (runtime && !runtime->empty() && runtime->front() == '/' && IsPrivateFolder(*runtime)) {
        const std::string folder = JoinPath({*runtime, kMakerFolder});
        if (MakePrivateFolder(folder)) {
            return folder;
        }
    }
    std::string pattern =
        JoinPath({base, FormatString("Tessaralon-%u-XXXXXX",
                                     kv::platform::FileFactsService().CurrentUser())});
    // mkdtemp creates the folder with mode 0700 and writes its choice over the six X characters,
    // so pattern then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr || !IsPrivateFolder(pattern)) {
        return {};
    }
    return pattern;
}

struct Fallback {
    std::string blockedRoot;
    std::string folder;
};

// One record for the whole process, so that later calls reuse the same folder instead of making
// and announcing another.
Fallback& CurrentFallback() {
    static Fallback fallback;
    return fallback;
}

std::string FallBackFrom(const std::string& root) {
    Fallback& fallback = CurrentFallback();
    // The remembered folder is tested again because it may have been removed or opened up since.
    // After a failed attempt folder is empty, so the test fails and a new attempt is made.
    if (fallback.blockedRoot == root && IsPrivateFolder(fallback.folder)) {
        return fallback.folder;
    }
    fallback = {root, MakeFallbackFolder(TempBase())};
    if (fallback.folder.empty()) {
        ErrorBox("The temporary folder \"%s\" is not private to this user and no other could be "
                 "made",
                 root);
    } else {
        ErrorBox("The temporary folder \"%s\" is not private to this user; using \"%s\" instead",
                 root, fallback.folder);
    }
    return fallback.folder;
}

// The first name that can be created exclusively in the folder, 0600; empty
// when a name is refused or cannot be created.
template <typename NameOf>
std::string ReserveFile(const std::string& folder, NameOf nameOf) {
    if (folder.empty()) {
        return {};
    }
    for (unsigned counter = 0; counter < kMaxNameAttempts; ++counter) {
        const std::string path = ChildPath(folder, nameOf(counter));
        if (path.empty()) {
            return {};
        }
        // O_EXCL makes the test for an existing name and the creation a single step, so two
        // processes cannot both get the path.
        const int fd =
            open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            close(fd);
            return path;
        }
        // Only a taken name is worth another counter; a full disk or a missing folder would fail
        // for the next name as well.
        if (errno != EEXIST) {
            return {};
        }
    }
    return {};
}

} // namespace

std::string GetProgramTempRoot() {
    const std::string name =
        FormatString("Tessaralon-%u", kv::platform::FileFactsService().CurrentUser());
    return JoinPath({TempBase(), name});
}

std::string GetProgramTempFolder() {
    std::error_code ignored;
    std::filesystem::create_directories(TempBase(), ignored);
    const std::string root = GetProgramTempRoot();
    return MakePrivateFolder(root) ? root : FallBackFrom(root);
}

std::string MakeTempFileName(const char* extension) {
    const std::string ext = extension != nullptr ? extension : "tmp";
    return ReserveFile(GetProgramTempFolder(),
                       [&](unsigned counter) { return FormatString("QXT%u.%s", counter, ext); });
}

std::string MakeTempTextFileName(std::string_view name) {
    const std::string title(name);
    return ReserveFile(GetProgramTempFolder(), [&](unsigned counter) {
        return counter == 0 ? title + ".txt" : FormatString("%s%u.txt", title, counter);
    });
}

void DeleteFileAndClear(std::string& path) {
    if (!path.empty()) {
        std::remove(path.c_str());
        path.clear();
    }
}

std::string MakeGuidText() {
    std::random_device source;
    unsigned char bytes[16];
    for (unsigned char& byte : bytes) {
        byte = static_cast<unsigned char>(source() & 0xFFU);
    }
    // Sets the version 4 and variant bits of a random UUID: 0xAB becomes 0x4B in byte 6, and 0xFF
    // becomes 0xBF in byte 8.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0FU) | 0x40U);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3FU) | 0x80U);
    std::string text;
    for (std::size_t i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        text += FormatString("%02x", bytes[i]);
    }
    return text;
}

std::string MakeUniqueTempFolder(std::string_view subFolder) {
    const std::string parent = ChildPath(GetProgramTempFolder(), subFolder);
    if (parent.empty() || (mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST)) {
        return {};
    }
    const std::string guid = MakeGuidText();
    for (unsigned n = 0; n < kMaxNameAttempts; ++n) {
        // The first try is the bare identifier; the next ones add 0, 1 and so on.
        const std::string candidate =
            ChildPath(parent, n == 0 ? guid : guid + std::to_string(n - 1));
        if (candidate.empty()) {
            return {};
        }
        if (mkdir(candidate.c_str(), 0700) == 0) {
            return candidate;
        }
        if (errno != EEXIST) {
            return {};
        }
    }
    return {};
}

bool RemoveDirectoryTree(const std::string& path) {
    const std::string folder = GetProgramTempFolder();
    // Without an area there is nothing to compare with, and a path outside it is refused before
    // anything is deleted.
    if (folder.empty() || !IsPathInsideFolder(path, folder)) {
        return false;
    }
    return RemoveAll(path);
}

CTempFolder::~CTempFolder() {
    if (path_.empty()) {
        return;
    }
    // Destructors are noexcept by default, so an exception leaving this one would end the program.
    try {
        RemoveDirectoryTree(path_);
    } catch (const std::exception&) {
        // A folder that cannot be removed stays behind; the root is private.
    }
}

} // namespace kv
