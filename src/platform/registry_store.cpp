/*
 * Keeps trees of keys and typed values in one text file per root, parsed into memory on first use.
 * Queries walk the tree that Load cached in roots_, so another process's writes show up only after
 * a Modify on that root has read the file again. Modify locks the file, parses its present text,
 * runs the change on that fresh tree, replaces the file and then adopts the tree as the cache. The
 * encoders and decoders must stay in step, or files already written no longer load. A pointer from
 * Find is not to be used after the next Modify on its root.
 */
#include "platform/registry_store.hpp"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::platform {
namespace {

constexpr std::string_view kHeader = "# Tessaralon registry store 1\n";
constexpr char kHexDigits[] = "0123456789abcdef";

// Folds A to Z only, whatever the locale; bytes from 0x80 up, such as parts of a UTF-8 character,
// compare as they are.
unsigned char Lower(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// Names keep every byte: blanks, separators and the markers of the format are
// written as %XX, and an empty name as "@".
std::string EncodeName(const std::string& name) {
    // A name that really is "@" comes out as "%40", so the bare marker stands for the empty name
    // alone.
    if (name.empty()) {
        return "@";
    }
    std::string out;
    for (const char ch : name) {
        // Plain char may be signed; without the cast a byte such as 0xE9 could be negative and
        // index outside kHexDigits. As unsigned it gives 14 and 9, hence "%e9".
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7F || c == '%' || c == '/' || c == '@' || c == '=') {
            out += '%';
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// An empty input gives an empty string, not a failure, so a value without bytes survives being
// written and read. An odd count of digits or a non-hex digit fails the whole text.
std::optional<std::string> DecodeHex(std::string_view hex) {
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexValue(hex[i]);
        const int low = HexValue(hex[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        out += static_cast<char>(high * 16 + low);
    }
    return out;
}

std::optional<std::string> DecodeName(std::string_view text) {
    if (text == "@") {
        return std::string();
    }
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text: for "%41" the check is 0 + 2 >= 3 and passes on,
        // for "%4" it is 2 >= 2 and the name is refused.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const auto byte = DecodeHex(text.substr(i + 1, 2));
        if (!byte) {
            return std::nullopt;
        }
        out += *byte;
        i += 2;
    }
    return out;
}

std::string EncodeBytes(const std::string& bytes) {
    std::string out;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        out += kHexDigits[c >> 4];
        out += kHexDigits[c & 15];
    }
    return out;
}

// Writes a key's line, then its values, then its sub-keys. The values have to come before the
// first sub-key, because the reader gives a "V" line to the latest "K" line. The top node has an
// empty path and is written as "K ". A key "My App" whose unnamed value has type 1 and bytes "hi"
// gives "K My%20App" and "V @ 1 6869".
void SerializeKey(const RegistryKeyNode& node, const std::string& path, std::string& out) {
    out += "K " + path + "\n";
    for (const auto& [name, value] : node.values) {
        out += "V " + EncodeName(name) + " " + std::to_string(value.type) + " " +
               EncodeBytes(value.bytes) + "\n";
    }
    for (const auto& [name, child] : node.subKeys) {
        SerializeKey(child, path.empty() ? EncodeName(name) : path + "/" + EncodeName(name), out);
    }
}

std::vector<std::string_view> SplitBlanks(std::string_view line) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // The <= yields a last empty piece after a trailing blank. "V a 1 " therefore splits into four
    // parts, the fourth empty, which is how a value with no bytes is stored; with < it would have
    // three and be refused.
    while (start <= line.size()) {
        const std::size_t blank = line.find(' ', start);
        const std::size_t end = blank == std::string_view::npos ? line.size() : blank;
        parts.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Walks down from the given node and lets operator[] add each missing level; an empty path returns
// the node itself. It sets no depth limit, so callers check kMaxRegistryKeyDepth first.
RegistryKeyNode& MakeKey(RegistryKeyNode& tree, const RegistryPath& key) {
    RegistryKeyNode* node = &tree;
    for (const std::string& level : key) {
        node = &node->subKeys[level];
    }
    return *node;
}

// The levels a "K" line names, up to one beyond the depth limit; nothing for
// a damaged line. An empty level is written "@", so an empty piece between
// slashes is damage.
std::optional<RegistryPath> PathOfLine(std::string_view path) {
    RegistryPath levels;
    std::size_t start = 0;
    // Stops once 65 levels are held, one over the limit of 64: enough for the caller to tell that
    // the key is too deep without decoding the rest of a very long line.
    while (start < path.size() && levels.size() <= kMaxRegistryKeyDepth) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        const std::string_view piece = path.substr(start, end - start);
        auto name = DecodeName(piece);
        if (piece.empty() || !name) {
            return std::nullopt;
        }
        levels.push_back(std::move(*name));
        start = end + 1;
    }
    return levels;
}

// Takes a line of exactly four parts: marker, name, decimal type, hex bytes. The key is touched
// only after all of them decoded, so a damaged line leaves no half-made value behind. If a name
// occurs twice in a key, ignoring case, the later value wins.
bool ParseValueLine(RegistryKeyNode& key, std::string_view line) {
    const auto parts = SplitBlanks(line);
    if (parts.size() != 4) {
        return false;
    }
    std::uint32_t type = 0;
    const auto [end, error] =
        std::from_chars(parts[2].data(), parts[2].data() + parts[2].size(), type);
    const auto name = DecodeName(parts[1]);
    const auto bytes = DecodeHex(parts[3]);
    // from_chars stops at the first non-digit without an error, so "12x" is caught only by
    // comparing the end pointer; a type beyond 32 bits is caught by the error code.
    if (error != std::errc() || end != parts[2].data() + parts[2].size() || !name || !bytes) {
        return false;
    }
    key.values[*name] = RegistryValue{type, *bytes};
    return true;
}

struct FileText {
    std::string text;
    // Empty when the file was read or does not exist.
    std::string error;
};

// Reads from the descriptor's current offset to the end, retrying when a signal interrupts. After
// a failure the text may hold the part read so far, so callers must look at the error before the
// text.
FileText ReadOpenFile(int fd) {
    FileText read;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            read.text.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            return read;
        } else if (errno != EINTR) {
            read.error = std::strerror(errno);
            return read;
        }
    }
}

FileText ReadStoreFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is no error: the root starts out empty and can still be written. The same
        // holds for the empty path FileOf returns when no folder is set, as open reports ENOENT
        // for it.
        return {{}, errno == ENOENT ? std::string() : std::strerror(errno)};
    }
    FileText read = ReadOpenFile(fd);
    ::close(fd);
    return read;
}

// Holds an exclusive flock on the file that is at the path now. A writer that
// replaced the file while this one waited leaves the lock on a file no longer
// there, so the lock is taken again on the new one.
class StoreFileLock {
public:
    explicit StoreFileLock(const std::string& path) {
        for (;;) {
            // O_CREAT gives the first change of a new store a file to lock; being empty, it parses
            // as an empty tree. Mode 0600 keeps it to this user.
            fd_ = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
            if (fd_ < 0) {
                error_ = std::strerror(errno);
                return;
            }
            struct stat locked {};
            struct stat current {};
            while (::flock(fd_, LOCK_EX) != 0) {
                if (errno != EINTR) {
                    error_ = std::strerror(errno);
                    return;
                }
            }
            // The path and the descriptor must name the same inode. If another writer renamed a
            // new file into place during the wait, they differ, and a lock on the old inode would
            // exclude nobody who opens the path now.
            if (::fstat(fd_, &locked) == 0 && ::stat(path.c_str(), &current) == 0 &&
                locked.st_dev == current.st_dev && locked.st_ino == current.st_ino) {
                return;
            }
            ::close(fd_);
        }
    }
    // Closing the descriptor releases the flock. The lock is close-on-exec, so a program started
    // meanwhile does not hold on to it.
    ~StoreFileLock() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    StoreFileLock(const StoreFileLock&) = delete;
    StoreFileLock& operator=(const StoreFileLock&) = delete;

    // Empty when locked.
    const std::string& Error() const { return error_; }
    // Reads through the locked descriptor, so the bytes come from the very file the lock is on.
    // The offset moves with the read, so a second call would find nothing.
    FileText Read() const { return ReadOpenFile(fd_); }

private:
    int fd_ = -1;
    std::string error_;
};

// Joins the problems with "; ", or returns an empty text when there are none. The counts overlap:
// a key nested too deep with one value under it reports 1 key and 2 kept lines.
std::string LoadProblems(const RegistryText& read) {
    std::string problems;
    auto add = [&problems](const std::string& part) {
        problems += problems.empty() ? part : "; " + part;
    };
    if (read.tooDeepKeys > 0) {
        add(std::to_string(read.tooDeepKeys) + " key(s) nested deeper than " +
            std::to_string(kMaxRegistryKeyDepth) + " levels skipped");
    }
    if (!read.keptLines.empty()) {
        add(std::to_string(read.keptLines.size()) + " line(s) not understood kept unchanged");
    }
    if (read.lastLineCut) {
        add("the last line was cut short and skipped");
    }
    return problems;
}

// Creates each missing level from the top down, for "/a/b" first "/a" and then "/a/b". The search
// starts at index 1 to pass over a leading slash; the round in which no slash is left handles the
// full path and ends the loop.
bool MakeFolders(const std::string& folder) {
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
    }
}

// The user flag decides two things at once: which folder holds the file, and whether Modify
// accepts changes to the root.
struct RootFile {
    RegistryRoot root;
    const char* file;
    bool user;
};

// The classes root holds file associations, which are per user here.
constexpr RootFile kRootFiles[] = {
    {RegistryRoot::ClassesRoot, "classes_root.reg", true},
    {RegistryRoot::CurrentUser, "current_user.reg", true},
    {RegistryRoot::LocalMachine, "local_machine.reg", false},
    {RegistryRoot::Users, "users.reg", false},
    {RegistryRoot::CurrentConfig, "current_config.reg", false},
};

// A root not in the table falls back to the entry at index 1, the current user's, so the order of
// the table matters here.
const RootFile& RootFileOf(RegistryRoot root) {
    for (const RootFile& entry : kRootFiles) {
        if (entry.root == root) {
            return entry;
        }
    }
    return kRootFiles[1];
}

} // namespace

// Orders names by their folded bytes, and a name before any longer one it begins. "Size" and
// "SIZE" are neither less than the other, so the maps treat them as one entry and keep the
// spelling inserted first.
bool NoCaseLess::operator()(const std::string& a, const std::string& b) const {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char ca = Lower(static_cast<unsigned char>(a[i]));
        const unsigned char cb = Lower(static_cast<unsigned char>(b[i]));
        if (ca != cb) {
            return ca < cb;
        }
    }
    return a.size() < b.size();
}

std::string SerializeRegistryTree(const RegistryKeyNode& tree) {
    return WriteRegistryText(tree, {});
}

// Returns the tree alone: lines that were not understood are dropped, so text taken through this
// and SerializeRegistryTree loses them. Modify uses the RegistryText functions to carry them over.
RegistryKeyNode ParseRegistryTree(const std::string& text) {
    return ReadRegistryText(text).tree;
}

std::string WriteRegistryText(const RegistryKeyNode& tree,
                              const std::vector<std::string>& keptLines) {
    std::string out(kHeader);
    // Before the first key, so that a kept value line never lands in a key.
    for (const std::string& line : keptLines) {
        out += line;
        out += '\n';
    }
    SerializeKey(tree, "", out);
    return out;
}

RegistryText ReadRegistryText(std::string_view text) {
    RegistryText read;
    RegistryKeyNode* current = nullptr;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t newline = text.find('\n', start);
        // A cut line cannot be trusted even if it parses: "V a 3 0102" cut after "01" still looks
        // complete but holds one byte instead of two. It is not added to the kept lines either.
        if (newline == std::string_view::npos) {
            // Every line is written with its end: this one was cut short.
            read.lastLineCut = true;
            break;
        }
        std::string_view line = text.substr(start, newline - start);
        start = newline + 1;
        // No data is lost here, since a carriage return inside a name is written as "%0d" and
        // value bytes are hex.
        while (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line.empty() || line == kHeader.substr(0, kHeader.size() - 1)) {
            continue;
        }
        bool understood = false;
        if (line.starts_with("K ")) {
            const auto path = PathOfLine(line.substr(2));
            const bool tooDeep = path && path->size() > kMaxRegistryKeyDepth;
            read.tooDeepKeys += tooDeep ? 1 : 0;
            // After a damaged or too deep key there is no current key, so the values below it are
            // kept as text instead of landing in the key before it. Written back in the same
            // order, they are read the same way next time.
            current = path && !tooDeep ? &MakeKey(read.tree, *path) : nullptr;
            understood = current != nullptr;
        } else if (line.starts_with("V ") && current != nullptr) {
            understood = ParseValueLine(*current, line);
        }
        if (!understood) {
            read.keptLines.emplace_back(line);
        }
    }
    return read;
}

FileRegistryStore::FileRegistryStore(std::string userFolder, std::string machineFolder)
    : userFolder_(std::move(userFolder)), machineFolder_(std::move(machineFolder)) {}

void FileRegistryStore::SetProblemReporter(std::function<void(std::string_view)> report) {
    report_ = std::move(report);
}

void FileRegistryStore::Report(const std::string& text) const {
    if (report_) {
        report_(text);
    }
}

void FileRegistryStore::ReportUnreadable(const std::string& file, const std::string& error) const {
    Report("Settings file " + file + " could not be read (" + error +
           "); changed settings are not saved");
}

std::string FileRegistryStore::FileOf(RegistryRoot root) const {
    const RootFile& entry = RootFileOf(root);
    const std::string& folder = entry.user ? userFolder_ : machineFolder_;
    if (folder.empty()) {
        return {}; // never the root folder or the current one
    }
    return folder + "/" + entry.file;
}

// Reads a root's file once and caches the outcome, a failure included: an unreadable root stays
// empty and closed to changes for the life of this store. Map entries do not move, so the returned
// reference stays valid while other roots are loaded.
FileRegistryStore::LoadedRoot& FileRegistryStore::Load(RegistryRoot root) {
    const auto found = roots_.find(root);
    if (found != roots_.end()) {
        return found->second;
    }
    const std::string file = FileOf(root);
    const FileText read = ReadStoreFile(file);
    LoadedRoot loaded;
    if (!read.error.empty()) {
        loaded.readable = false;
        ReportUnreadable(file, read.error);
    } else {
        RegistryText text = ReadRegistryText(read.text);
        const std::string problems = LoadProblems(text);
        if (!problems.empty()) {
            Report("Settings file " + file + ": " + problems);
        }
        loaded.tree = std::move(text.tree);
    }
    return roots_.emplace(root, std::move(loaded)).first->second;
}

RegistryKeyNode& FileRegistryStore::Tree(RegistryRoot root) {
    return Load(root).tree;
}

namespace {

// Returns null at the first missing level and never adds one, unlike MakeKey. An empty path finds
// the tree itself, so the top of a root always exists.
RegistryKeyNode* FindIn(RegistryKeyNode& tree, const RegistryPath& key) {
    RegistryKeyNode* node = &tree;
    for (const std::string& level : key) {
        const auto child = node->subKeys.find(level);
        if (child == node->subKeys.end()) {
            return nullptr;
        }
        node = &child->second;
    }
    return node;
}

} // namespace

RegistryKeyNode* FileRegistryStore::Find(RegistryRoot root, const RegistryPath& key) {
    return FindIn(Tree(root), key);
}

// Returns true only when the change was made and the file replaced. The change gets the freshly
// parsed tree and returns false to say there is nothing to write. The cached tree stays as it was
// if locking, reading or writing fails.
template <typename Change>
bool FileRegistryStore::Modify(RegistryRoot root, Change change) {
    LoadedRoot& loaded = Load(root);
    // Never over a file that could not be read: what it holds would be lost.
    if (!RootFileOf(root).user || !loaded.readable || !MakeFolders(userFolder_)) {
        return false;
    }
    // Another instance may have written since the load: its changes are kept
    // and only this change is applied over them.
    const std::string file = FileOf(root);
    // Held until the function returns, so reading, changing and replacing form one step for other
    // processes using this lock. The folder has to exist by now, since the lock opens the file
    // itself.
    const StoreFileLock lock(file);
    if (!lock.Error().empty()) {
        return false;
    }
    const FileText current = lock.Read();
    if (!current.error.empty()) {
        ReportUnreadable(file, current.error);
        return false;
    }
    RegistryText fresh = ReadRegistryText(current.text);
    if (!change(fresh.tree)) {
        // Nothing is written, but the tree just read is newer than the cached one and replaces it.
        loaded.tree = std::move(fresh.tree);
        return false;
    }
    if (!FileWriter().ReplaceFile(file, WriteRegistryText(fresh.tree, fresh.keptLines))) {
        return false;
    }
    loaded.tree = std::move(fresh.tree);
    return true;
}

bool FileRegistryStore::KeyExists(RegistryRoot root, const RegistryPath& key) {
    return Find(root, key) != nullptr;
}

bool FileRegistryStore::CreateKey(RegistryRoot root, const RegistryPath& key) {
    if (key.size() > kMaxRegistryKeyDepth) {
        return false;
    }
    // An existing key in a user root needs no lock or write. For a machine root the call goes on
    // to Modify, which refuses it, so success is not reported for a root that cannot be changed.
    if (Find(root, key) != nullptr && RootFileOf(root).user) {
        return true;
    }
    return Modify(root, [&](RegistryKeyNode& tree) {
        MakeKey(tree, key);
        return true;
    });
}

std::optional<RegistryValue> FileRegistryStore::Value(RegistryRoot root, const RegistryPath& key,
                                                      const std::string& name) {
    const RegistryKeyNode* node = Find(root, key);
    if (node == nullptr) {
        return std::nullopt;
    }
    const auto value = node->values.find(name);
    if (value == node->values.end()) {
        return std::nullopt;
    }
    return value->second;
}

bool FileRegistryStore::SetValue(RegistryRoot root, const RegistryPath& key,
                                 const std::string& name, const RegistryValue& value) {
    if (key.size() > kMaxRegistryKeyDepth) {
        return false;
    }
    return Modify(root, [&](RegistryKeyNode& tree) {
        // Assigning to a name that exists in another case replaces the value but keeps the old
        // spelling.
        MakeKey(tree, key).values[name] = value;
        return true;
    });
}

bool FileRegistryStore::DeleteValue(RegistryRoot root, const RegistryPath& key,
                                    const std::string& name) {
    return Modify(root, [&](RegistryKeyNode& tree) {
        RegistryKeyNode* node = FindIn(tree, key);
        // A missing key and a missing value both give false, which makes Modify skip the write.
        return node != nullptr && node->values.erase(name) > 0;
    });
}

bool FileRegistryStore::DeleteKey(RegistryRoot root, const RegistryPath& key) {
    // The root itself cannot be deleted, and the parent path below needs at least one level for
    // key.end() - 1 to be valid.
    if (key.empty()) {
        return false;
    }
    return Modify(root, [&](RegistryKeyNode& tree) {
        RegistryKeyNode* parent = FindIn(tree, RegistryPath(key.begin(), key.end() - 1));
        if (parent == nullptr) {
            return false;
        }
        const auto child = parent->subKeys.find(key.back());
        if (child == parent->subKeys.end() || !child->second.subKeys.empty()) {
            return false;
        }
        parent->subKeys.erase(child);
        return true;
    });
}

std::optional<std::vector<std::string>> FileRegistryStore::SubKeys(RegistryRoot root,
                                                                   const RegistryPath& key) {
    const RegistryKeyNode* node = Find(root, key);
    if (node == nullptr) {
        return std::nullopt;
    }
    // An existing key without sub-keys gives an empty list, distinct from the nullopt of a missing
    // key. Names come in NoCaseLess order, as first spelled.
    std::vector<std::string> names;
    for (const auto& entry : node->subKeys) {
        names.push_back(entry.first);
    }
    return names;
}

std::optional<std::vector<std::pair<std::string, RegistryValue>>>
FileRegistryStore::Values(RegistryRoot root, const RegistryPath& key) {
    const RegistryKeyNode* node = Find(root, key);
    if (node == nullptr) {
        return std::nullopt;
    }
    return std::vector<std::pair<std::string, RegistryValue>>(node->values.begin(),
                                                              node->values.end());
}

} // namespace kv::platform
