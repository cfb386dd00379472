/*
 * Checks, creates, copies, deletes and lists files through std::filesystem and POSIX calls.
 * Deleting and visiting by pattern share one walk: the list is split at commas, each folder is
 * read in full before its entries are handled, counts add up across subfolders, and the first
 * error ends the walk with -1. Wildcard copying uses the same listing and name match but stays in
 * one folder. Some functions let filesystem_error out while others turn failures into false, so
 * callers must know which kind they have.
 */
#include "foundation/files/file_system.hpp"

#include "foundation/files/paths.hpp"
#include "foundation/text/macro_args.hpp"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <filesystem>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kv {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> SplitPatterns(std::string_view list) {
    std::vector<std::string> patterns;
    MACRO_ARGS fields(",");
    fields.text = std::string(list);
    while (!fields.IsEmpty()) {
        const std::string pattern = fields.PopField();
        if (!pattern.empty()) {
            // fnmatch would insist on a dot for "*.*"; as "*" it also takes names such as
            // "README".
            patterns.push_back(pattern == "*.*" ? "*" : pattern);
        }
    }
    return patterns;
}

bool NameMatches(const std::string& pattern, const std::string& name) {
    // Case is ignored, so "*.gbr" takes "TOP.GBR". Without FNM_PERIOD a leading dot is an ordinary
    // character, so "*" takes hidden names too.
    return fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

// The names of a folder, sorted; nothing for a missing folder, an error for
// any other failure.
bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return errno == ENOENT || errno == ENOTDIR;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    // Closed before an entry is visited: a recursive walk holds one folder open at a time, and
    // deletions cannot disturb the reading.
    closedir(dir);
    std::sort(names.begin(), names.end());
    return true;
}

// One traversal for both modes. With deleting set, callback is not used and may be null; otherwise
// it must point to a function. The pattern list is held by reference and must outlive the walk.
struct Walk {
    const std::vector<std::string>& patterns;
    bool recurse;
    bool deleting;
    const std::function<void(const std::string&)>* callback;

    // Lists the folder anew for each pattern. When visiting, "a.txt" under "*.txt,a*" is reported
    // and counted twice; when deleting, the first pattern has already removed it and the count is
    // 1. Patterns apply to folder names too: "*.txt" does not enter a subfolder "old".
    int Run(const std::string& folder) const {
        int count = 0;
        for (const std::string& pattern : patterns) {
            std::vector<std::string> names;
            if (!ListFolder(folder, names)) {
                return -1;
            }
            for (const std::string& name : names) {
                if (!NameMatches(pattern, name)) {
                    continue;
                }
                const int found = Visit(AddTrailingBackslash(folder) + name);
                if (found < 0) {
                    return -1;
                }
                count += found;
            }
        }
        return count;
    }

    int Visit(const std::string& path) const {
        struct stat info {};
        // lstat does not follow links, so a symbolic link to a folder is handled like a file:
        // deleting removes the link, and the walk does not descend through it.
        if (lstat(path.c_str(), &info) != 0) {
            return errno == ENOENT ? 0 : -1; // gone meanwhile (an earlier pattern)
        }
        if (!S_ISDIR(info.st_mode)) {
            if (deleting) {
                return unlink(path.c_str()) == 0 ? 1 : -1;
            }
            (*callback)(path);
            return 1;
        }
        if (!recurse) {
            return 0;
        }
        const int inner = Run(path);
        if (inner < 0) {
            return -1;
        }
        // A folder that still holds entries is left standing without an error; systems report that
        // as ENOTEMPTY or EEXIST. Removed folders are not counted, so one with two deleted files
        // adds 2.
        if (deleting && rmdir(path.c_str()) != 0 && errno != ENOTEMPTY && errno != EEXIST) {
            return -1;
        }
        return inner;
    }
};

int WalkMatching(const std::string& folder, std::string_view patterns, bool recurse, bool deleting,
                 const std::function<void(const std::string&)>* callback) {
    if (folder.empty()) {
        return -1;
    }
    const std::vector<std::string> list = SplitPatterns(patterns);
    return Walk{list, recurse, deleting, callback}.Run(folder);
}

bool HasWildcard(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

} // namespace

bool EnsureFolderExists(const std::string& path) {
    const fs::file_status status = fs::status(path);
    if (fs::is_directory(status)) {
        return true;
    }
    if (fs::exists(status)) {
        return false;
    }
    return fs::create_directories(path);
}

bool RemoveAll(const std::string& path) {
    // remove_all answers the number of entries removed: 0, and so false, for a missing path.
    return fs::remove_all(path) > 0;
}

bool IsPathInsideFolder(const std::string& path, const std::string& folder) {
    const fs::path relative =
        fs::weakly_canonical(path).lexically_relative(fs::weakly_canonical(folder));
    if (relative.empty()) {
        return false;
    }
    const fs::path first = *relative.begin();
    // The first part of the relative path decides: "/a/b" against "/a" gives "b", true; "/a"
    // against itself gives "." and "/c" gives "../c", both false. Whole parts are compared, so
    // "/ab" is not inside "/a".
    return first != "." && first != "..";
}

bool EnsurePrivateFolderExists(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    // The search starts at 1 to skip a root slash. "/a/b" makes "/a" first, then the whole path
    // once slash is npos. Levels that exist keep their mode; the final directory test catches a
    // plain file that gave EEXIST.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string level = path.substr(0, slash);
        if (mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            return IsDirectory(path);
        }
    }
}

bool CopyFolderContents(const std::string& source, const std::string& target, bool) {
    try {
        if (!EnsureFolderExists(target)) {
            return false;
        }
    } catch (const fs::filesystem_error&) {
        return false;
    }
    std::error_code error;
    fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing,
             error);
    return !error;
}

bool CopyFiles(const std::string& from, const std::string& to, int mode) {
    const std::string source = ToNativeSeparators(from);
    const std::string pattern = GetFileNameCString(source);
    std::vector<std::string> files;
    if (HasWildcard(pattern)) {
        const std::string folder = GetFolderPart(source);
        std::vector<std::string> names;
        ListFolder(folder, names);
        for (const std::string& name : names) {
            if (NameMatches(pattern == "*.*" ? "*" : pattern, name) &&
                !IsDirectory(folder + name)) {
                files.push_back(folder + name);
            }
        }
    } else {
        files.push_back(source);
    }
    const std::string target = ToNativeSeparators(to);
    // A wildcard with a single match may still name the target file: "*.txt" matching one file,
    // copied to "out", writes a file "out" unless that is a folder.
    const bool intoFolder =
        files.size() > 1 || IsDirectory(target) || (!target.empty() && target.back() == '/');
    std::error_code error;
    // The error is not looked at: a bare file name has an empty parent, and a folder that could
    // not be made shows up as a copy_file error below.
    fs::create_directories(intoFolder ? fs::path(target) : fs::path(target).parent_path(), error);
    const auto options = (mode == 0 || mode == 1) ? fs::copy_options::overwrite_existing
                                                  : fs::copy_options::skip_existing;
    // No match counts as failure. After a failed copy the remaining files are still tried, and a
    // file skipped because it exists is not an error.
    bool ok = !files.empty();
    for (const std::string& file : files) {
        const fs::path destination =
            intoFolder ? fs::path(target) / GetFileNameCString(file) : fs::path(target);
        error.clear();
        fs::copy_file(file, destination, options, error);
        ok = ok && !error;
    }
    return ok;
}

int DeleteMatchingFiles(const std::string& folder, std::string_view patterns, bool recurse) {
    return WalkMatching(folder, patterns, recurse, true, nullptr);
}

int ForEachMatchingFile(const std::string& folder, std::string_view patterns, bool recurse,
                        const std::function<void(const std::string&)>& callback) {
    return WalkMatching(folder, patterns, recurse, false, &callback);
}

void ForEachMatchingFileFn(const std::string& folder, std::string_view patterns, bool recurse,
                           const std::function<void(const std::string&)>& function) {
    WalkMatching(folder, patterns, recurse, false, &function);
}

std::uint64_t GetStreamLength(std::FILE* stream) {
    // Measures the file and not the stream: output still in the stdio buffer is not counted, and
    // the stream's position stays put.
    struct stat info {};
    if (stream == nullptr || fstat(fileno(stream), &info) != 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

std::uint64_t GetFileSizeByName(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (file == nullptr) {
        return 0;
    }
    const std::uint64_t size = GetStreamLength(file);
    std::fclose(file);
    return size;
}

} // namespace kv
