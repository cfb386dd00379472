/*
 * Cuts, joins and checks path texts, and reads or changes the current directory. GetFolderPart,
 * ToNativeSeparators and JoinPath are the base of the longer operations; ChildPath adds a check to
 * JoinPath for a single name below a folder. GetFileNamePart, FindExtension and
 * PathRelativeToFolder return views into their argument, so the caller's text must outlive the
 * result. The current directory belongs to the whole process: BuildPath and PathRelativeToFolder
 * read it when given no folder, so their answers change after SetCurrentFolderFromPath or inside a
 * CCurrentFolderScope.
 */
#include "foundation/files/paths.hpp"

#include "foundation/files/file_system.hpp"
#include "foundation/files/program_folders.hpp"
#include "foundation/text/keywords.hpp"
#include "foundation/text/strings.hpp"
#include "platform/system.hpp"

#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

// Must hold the same characters as IsPathSeparator accepts: searches use this text, single
// characters are tested there.
constexpr std::string_view kSeparators = "/\\";

std::string StripTrailingSeparators(std::string_view part) {
    std::size_t end = part.size();
    // Stopping at one character keeps the root: "a//" becomes "a", but "//" becomes "/" and not an
    // empty text.
    while (end > 1 && IsPathSeparator(part[end - 1])) {
        --end;
    }
    return std::string(part.substr(0, end));
}

// The system would read such a name only up to the NUL.
bool HasNul(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

} // namespace

bool IsPathSeparator(char c) {
    return c == '/' || c == '\\';
}

std::string_view GetFileNamePart(std::string_view path) {
    const std::size_t last = path.find_last_of(kSeparators);
    return last == std::string_view::npos ? path : path.substr(last + 1);
}

std::size_t FindExtensionDot(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos ||
        (dot + 1 < path.size() && IsPathSeparator(path[dot + 1]))) {
        // The length stands for "no extension", so that cutting there keeps the whole path:
        // "./name" has its last dot before a separator and gives 6.
        return path.size();
    }
    return dot;
}

std::string_view FindExtension(std::string_view path) {
    const std::size_t dot = FindExtensionDot(path);
    // Without a dot the position is already the length; one more would make substr throw.
    return dot == path.size() ? path.substr(dot) : path.substr(dot + 1);
}

std::string_view PathRelativeToFolder(std::string_view path, std::string_view folder) {
    // The string must live as long as prefix, which views it. The result views only path, so it
    // stays valid after this string is gone.
    const std::string current = folder.empty() ? GetCurrentFolder(true) : std::string();
    const std::string_view prefix = folder.empty() ? std::string_view(current) : folder;
    // A comparison of texts, not of path parts: the folder needs its trailing '/', since "/a"
    // would also match "/ab" and leave "b".
    if (!prefix.empty() && path.starts_with(prefix)) {
        return path.substr(prefix.size());
    }
    return path;
}

int ReverseFindOneOf(std::string_view text, std::string_view set) {
    if (set.empty()) {
        return -1;
    }
    const std::size_t found = text.find_last_of(set);
    return found == std::string_view::npos ? -1 : static_cast<int>(found);
}

bool HasExtension(std::string_view path, std::string_view extension) {
    // The extension is given without its dot, as FindExtension returns it. The NUL test matters
    // for a name such as "x.txt", NUL, ".dri", which would match "dri" while the system opens
    // "x.txt".
    return !HasNul(path) && EqualNoCase(FindExtension(path), extension);
}

bool HasAnyExtension(std::string_view path, std::initializer_list<std::string_view> extensions) {
    const std::string_view own = FindExtension(path);
    if (own.empty() || HasNul(path)) {
        return false;
    }
    for (const std::string_view extension : extensions) {
        if (EqualNoCase(own, extension)) {
            return true;
        }
    }
    return false;
}

bool IsDriExtension(std::string_view path) {
    return HasExtension(path, "dri");
}

bool SameFileName(std::string_view a, std::string_view b) {
    return GetFileNamePart(a) == GetFileNamePart(b);
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    // stat follows symlinks, so a link to a folder counts as a folder; a path that cannot be
    // examined is none.
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool PathExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0;
}

std::string ToNativeSeparators(std::string_view path) {
    std::string copy(path);
    for (char& c : copy) {
        if (c == '\\') {
            c = '/';
        }
    }
    return copy;
}

std::string GetFolderPart(std::string_view path) {
    const std::string copy = ToNativeSeparators(path);
    // The answer depends on the disk: "/home/u" gives "/home/u/" when it is a directory, otherwise
    // "/home/". A bare file name gives "./".
    if (IsDirectory(copy)) {
        return AddTrailingBackslash(copy);
    }
    const std::size_t last = copy.rfind('/');
    if (last == std::string::npos) {
        return AddTrailingBackslash(".");
    }
    // A file in the root folder keeps the root as its folder.
    return last == 0 ? std::string("/") : AddTrailingBackslash(copy.substr(0, last));
}

std::string GetFileNameCString(std::string_view path) {
    return std::string(GetFileNamePart(path));
}

std::string GetFileTitlePart(std::string_view path) {
    const std::string name = GetFileNameCString(path);
    // The folders are cut off first, so a dot in one of them does no harm: "/a.d/b.tar.gz" gives
    // "b.tar", and "/a.d/b" gives "b".
    return name.substr(0, name.rfind('.'));
}

std::string CombineFolderAndName(std::string_view a, std::string_view b) {
    // An existing directory a is used itself, not its parent. When b ends in a separator its name
    // part is empty and ChildPath refuses it.
    return ChildPath(GetFolderPart(a), GetFileNamePart(b));
}

void SplitFolderAndName(std::string_view path, std::string& folder, std::string& name) {
    folder = GetFolderPart(path);
    name = GetFileNameCString(path);
}

std::string GetLastPathComponent(std::string_view path) {
    std::string copy = ToNativeSeparators(path);
    if (!copy.empty() && copy.back() == '/') {
        copy.pop_back();
    }
    // Without a '/' rfind gives npos, and npos + 1 wraps to 0, which keeps the whole text. Just
    // one trailing separator was dropped: "/a/b/" gives "b", "/a/b//" an empty text.
    return copy.substr(copy.rfind('/') + 1);
}

std::string StripExtension(std::string_view path) {
    return std::string(path.substr(0, path.rfind('.')));
}

std::string MakeExtensionText(std::string_view extension) {
    if (extension.empty() || extension.front() == '.') {
        return std::string(extension);
    }
    return "." + std::string(extension);
}

std::string ChangeFileExtension(std::string_view path, std::string_view extension) {
    return StripExtension(path) + MakeExtensionText(extension);
}

void SetFileExtension(std::string& path, std::string_view extension) {
    path = ChangeFileExtension(path, extension);
}

std::string JoinPath(std::initializer_list<std::string_view> parts) {
    std::string result;
    for (const std::string_view part : parts) {
        // No '/' goes before the first part, as it would make a relative path absolute. An empty
        // last part still adds one: "a" and "" give "a/".
        const bool separated = result.empty() || IsPathSeparator(result.back()) ||
                               (!part.empty() && IsPathSeparator(part.front()));
        if (!separated) {
            result += '/';
        }
        std::string piece = ToNativeSeparators(StripTrailingSeparators(part));
        // Both sides can bring a separator when the result is the root: "/" and "/b" give "/b",
        // not "//b".
        if (!result.empty() && IsPathSeparator(result.back()) && !piece.empty() &&
            IsPathSeparator(piece.front())) {
            piece.erase(0, 1);
        }
        result += piece;
    }
    return result;
}

std::string BuildPath(std::string_view path, std::string_view base) {
    if (path.empty()) {
        return {};
    }
    const std::string copy = ToNativeSeparators(path);
    if (copy.front() == '/') {
        return copy;
    }
    // A relative base leaves the result relative. "." and ".." are not resolved: "../x" from
    // "/home/u/" gives "/home/u/../x".
    const std::string folder = base.empty() ? GetCurrentFolder(true) : GetFolderPart(base);
    if (folder.empty()) {
        return {};
    }
    return JoinPath({folder, copy});
}

std::string MakeAbsolutePath(std::string_view name) {
    return BuildPath(name);
}

std::string ChildPath(std::string_view folder, std::string_view name) {
    // The length is given because a view made from the literal alone would end at the NUL and not
    // refuse it.
    constexpr std::string_view kRefused("/\\\0", 3);
    if (folder.empty() || name.empty() || name == "." || name == ".." ||
        name.find_first_of(kRefused) != std::string_view::npos) {
        return {};
    }
    const std::string path = JoinPath({folder, name});
    // The text test cannot see where links lead, so the joined path is checked too; a check that
    // throws counts as a refusal.
    try {
        return IsPathInsideFolder(path, std::string(folder)) ? path : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

std::string JoinFolderNameExtension(std::string_view folder, std::string_view name,
                                    std::string_view extension) {
    std::string file(name);
    if (extension.empty() || extension.front() != '.') {
        file += '.';
    }
    // The name is checked with its extension attached, so a separator in either one is refused.
    return ChildPath(folder, file + std::string(extension));
}

std::string AddTrailingBackslash(std::string_view path) {
    std::string result(path);
    if (result.empty() || IsPathSeparator(result.back())) {
        return result;
    }
    if (result.back() == '.') {
        // "." and ".." name folders, so their dots stay: "../.." becomes "../../".
        if (result == "." || (result.size() >= 2 && result[result.size() - 2] == '.')) {
            return result + '/';
        }
        result.pop_back();
        return result;
    }
    return result + '/';
}

std::string RemoveTrailingSlash(std::string_view path) {
    // Takes off one separator at most, and even the root's: "/" becomes empty.
    if (!path.empty() && IsPathSeparator(path.back())) {
        path.remove_suffix(1);
    }
    return std::string(path);
}

std::string AbbreviatePath(std::string_view path, std::size_t maximum) {
    const std::string_view text = TrimSpace(path);
    if (text.size() <= maximum) {
        return std::string(text);
    }
    const std::size_t nameLength = GetFileNamePart(text).size();
    // Five more than the name is the least that leaves room for one leading character, the three
    // dots and the separator before the name.
    if (maximum >= nameLength + 5) {
        const std::size_t half = (maximum - nameLength) / 2;
        // Head, dots and tail add up to maximum in both cases. With maximum 30 and a name of 10,
        // half is 10: 8 + 3 + 19. With maximum 20, half is 5: 4 + 3 + 13.
        const std::size_t tail = half > 5 ? maximum - half - 1 : maximum - half - 2;
        const std::size_t head = half > 5 ? half - 2 : half - 1;
        return std::string(text.substr(0, head)) + "..." +
               std::string(text.substr(text.size() - tail));
    }
    if (maximum > 3) {
        return "..." + std::string(text.substr(text.size() - (maximum - 3)));
    }
    return std::string(text.substr(text.size() - maximum));
}

std::string GetCurrentFolder(bool withSeparator) {
    // With a null buffer getcwd allocates the text itself, at the length it needs, and it has to
    // go back through free.
    const std::unique_ptr<char, decltype(&std::free)> current(getcwd(nullptr, 0), &std::free);
    if (current == nullptr) {
        return {};
    }
    const std::string folder = current.get();
    return withSeparator && folder.back() != '/' ? folder + '/' : folder;
}

void SetCurrentFolderFromPath(std::string_view path) {
    const std::string folder = GetFolderPart(path);
    if (chdir(folder.c_str()) != 0) {
        return; // a folder that cannot be entered leaves the current one
    }
}

std::string GetExeFolder() {
    return GetFolderPart(GetModuleFilePath());
}

std::string FindProgramFile(std::string_view name) {
    const std::string beside = JoinPath({GetExeFolder(), name});
    if (PathExists(beside)) {
        return beside;
    }
    return kv::platform::FindOnSearchPath(name);
}

CCurrentFolderScope::CCurrentFolderScope(const char* path) {
    if (path != nullptr) {
        // Saved before the change. It stays empty for a null path or an unnameable current
        // directory, and then the destructor changes nothing. Nested scopes must end in reverse
        // order to get back to the first folder.
        saved_ = GetCurrentFolder(false);
        SetCurrentFolderFromPath(path);
    }
}

CCurrentFolderScope::~CCurrentFolderScope() {
    if (!saved_.empty()) {
        SetCurrentFolderFromPath(saved_);
    }
}

} // namespace kv
