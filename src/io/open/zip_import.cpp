/*
 * Unpacks a zip archive into a folder while keeping its entries inside that folder and within the
 * size limits. UnpackZipArchive opens the file, loads libzip and runs one ZipUnpacker, which takes
 * the entries in index order: type and name are checked, folders made, then the data copied
 * through a fixed buffer. A refused entry is noted and the loop goes on; passing the total limit
 * stops it. The refusals gather in one list that is shown after the loop. The libzip handles are
 * closed through the same function table that opened them.
 */
#include "io/open/zip_import.hpp"

#include "foundation/files/paths.hpp"
#include "foundation/files/regular_files.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "io/open/zip_library.hpp"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
namespace kv {

namespace {

// Bytes inflated per read: enough to keep libzip busy, small enough that an
// entry never needs its own size in memory.
constexpr std::size_t kUnpackBufferSize = 64 * 1024;
// Refusals named in the error box; more are counted.
constexpr std::size_t kRefusalsNamed = 20;
constexpr unsigned kUnixModeShift = 16;

// Discarding closes the archive without writing anything back. The deleter carries the function
// table because libzip is loaded at run time and cannot be called by name.
struct ArchiveCloser {
    const ZIP_LIBRARY* zip;
    void operator()(zip_t* archive) const { zip->discard(archive); }
};
struct EntryCloser {
    const ZIP_LIBRARY* zip;
    void operator()(zip_file_t* entry) const { zip->closeEntry(entry); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;
using EntryPtr = std::unique_ptr<zip_file_t, EntryCloser>;

// Owns the descriptor of a newly created file. O_EXCL makes the open fail when the name exists,
// and O_NOFOLLOW keeps it from going through a link; mode 0600 leaves the file to its owner.
// Copying is disabled because two owners would close the same descriptor twice.
class OutputFile {
public:
    explicit OutputFile(const std::string& path)
        : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)) {}
    ~OutputFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    bool IsOpen() const { return fd_ >= 0; }
    bool Write(const char* data, std::size_t size) {
        // A write may take fewer bytes than asked, so the loop moves on by what was taken. An
        // interrupted call is repeated; a result of 0 counts as failure, or the loop might never
        // end.
        while (size > 0) {
            const ssize_t written = ::write(fd_, data, size);
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                return false;
            }
            data += written;
            size -= static_cast<std::size_t>(written);
        }
        return true;
    }

private:
    int fd_;
};

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

bool HasDriveLetter(std::string_view part) {
    return part.size() >= 2 && part[1] == ':' &&
           ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z'));
}

// Why the entry is not a plain file or folder; empty when it is one.
std::string SpecialEntryReason(const ZIP_LIBRARY& zip, zip_t* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // The high half of the attributes is a file mode just for entries made on Unix; for other
    // systems, or when the attributes cannot be read, the entry is treated as plain.
    if (zip.externalAttributes(archive, index, 0, &system, &attributes) != 0 ||
        system != ZIP_OPSYS_UNIX) {
        return {};
    }
    // Attributes 0x81A40000 shift down to 0x81A4, octal 100644, whose type bits say regular file.
    // 0xA1FF0000 gives octal 120777, a symbolic link. Type 0 means that no type was recorded and
    // is accepted.
    const mode_t type = (attributes >> kUnixModeShift) & S_IFMT;
    if (type == 0 || type == S_IFREG || type == S_IFDIR) {
        return {};
    }
    return type == S_IFLNK ? "it is a link" : "it is not a plain file";
}

// The folders of the parts below the root, created private; empty when one
// cannot be made or would lead out of the root.
std::string MakeEntryFolders(const std::string& root, const std::vector<std::string>& parts,
                             std::size_t count) {
    std::string folder = root;
    // With a count of 0 the root itself is returned and nothing is created.
    for (std::size_t i = 0; i < count; ++i) {
        folder = ChildPath(folder, parts[i]);
        if (folder.empty()) {
            return {};
        }
        // A folder that is already there is fine, since several entries share it. lstat is used
        // rather than stat so that a link to a folder is not taken for one and followed out of the
        // root.
        struct stat info {};
        if (::mkdir(folder.c_str(), 0700) != 0 &&
            (errno != EEXIST || ::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))) {
            return {};
        }
    }
    return folder;
}

// Does the work for one archive. The function table and the archive handle are borrowed and must
// outlive it; Run is meant for one call, as the totals and refusals are not reset.
class ZipUnpacker {
public:
    ZipUnpacker(const ZIP_LIBRARY& zip, zip_t* archive, std::string archiveName, std::string root,
                const ZIP_LIMITS& limits, const ImportStatusFunction& status)
        : zip_(zip), archive_(archive), archiveName_(std::move(archiveName)),
          root_(std::move(root)), limits_(limits), status_(status) {}

    bool Run() {
        const zip_int64_t count = zip_.entryCount(archive_, 0);
        // A negative count is tested first, because it would turn into a huge number in the
        // unsigned comparison.
        if (count < 0 || static_cast<zip_uint64_t>(count) > limits_.entries) {
            ErrorBox("The archive '%s' holds %d entries; at most %d are unpacked", archiveName_,
                     static_cast<long long>(count), static_cast<long long>(limits_.entries));
            return false;
        }
        for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count) && !stopped_;
             ++index) {
            UnpackEntry(index);
        }
        ReportRefusals();
        // Refused entries alone do not make the result false; reaching the total limit does.
        return !stopped_;
    }

private:
    void Refuse(const std::string& name, std::string_view reason) {
        refusals_.push_back(FormatString("'%s': %s", name, reason));
    }

    void UnpackEntry(zip_uint64_t index) {
        zip_stat_t stat;
        zip_.statInit(&stat);
        if (zip_.statIndex(archive_, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_NAME) == 0) {
            // There is no name to show here, so the entry is named by its index, such as #7.
            Refuse(FormatString("#%d", static_cast<long long>(index)), "it cannot be read");
            return;
        }
        const std::string name = stat.name;
        std::string reason = SpecialEntryReason(zip_, archive_, index);
        std::optional<std::vector<std::string>> parts;
        // The name is split after the type check has passed; a failing split fills the same
        // reason, so one refusal serves both checks.
        if (reason.empty()) {
            parts = SplitArchiveEntryName(name, reason);
        }
        if (!parts) {
            Refuse(name, reason);
            return;
        }
        // An entry is a folder when its name ends in a separator or has no real parts, such as
        // ".". Calling back() is valid because the split has already refused empty names.
        if (parts->empty() || IsSeparator(name.back())) {
            if (MakeEntryFolders(root_, *parts, parts->size()).empty()) {
                Refuse(name, "its folder cannot be made");
            }
            return;
        }
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 &&
            stat.encryption_method != ZIP_EM_NONE) {
            Refuse(name, "it is encrypted");
            return;
        }
        // This first check goes by the size the archive states and saves inflating; CopyEntry
        // counts the real bytes again.
        if ((stat.valid & ZIP_STAT_SIZE) != 0 && stat.size > limits_.entryBytes) {
            Refuse(name, FormatString("it is larger than %d bytes",
                                      static_cast<long long>(limits_.entryBytes)));
            return;
        }
        // For "top/cu/a.gbr" the first two parts become folders and the last is the file name. The
        // subtraction cannot wrap, since an empty list was handled above.
        const std::string folder = MakeEntryFolders(root_, *parts, parts->size() - 1);
        const std::string path = folder.empty() ? folder : ChildPath(folder, parts->back());
        if (path.empty()) {
            Refuse(name, "it cannot be placed in the folder");
            return;
        }
        status_.Report(FormatString("Unpacking %s", name));
        // An entry without a stated size is passed as 0, so its first inflated byte already counts
        // as beyond that size.
        if (!CopyEntry(index, name, path, (stat.valid & ZIP_STAT_SIZE) != 0 ? stat.size : 0)) {
            ::unlink(path.c_str());
        }
    }

    bool CopyEntry(zip_uint64_t index, const std::string& name, const std::string& path,
                   zip_uint64_t stated) {
        OutputFile output(path);
        if (!output.IsOpen()) {
            // errno still holds the result of the open in the constructor, so no other system call
            // may come between. EEXIST comes from O_EXCL and shows that an earlier entry took the
            // name.
            Refuse(name, errno == EEXIST ? "its name is there twice" : "it cannot be written");
            return false;
        }
        const EntryPtr entry(zip_.openEntry(archive_, index, 0), EntryCloser{&zip_});
        if (!entry) {
            Refuse(name, zip_.errorText(zip_.archiveError(archive_)));
            return false;
        }
        std::array<char, kUnpackBufferSize> buffer{};
        std::uint64_t inflated = 0;
        for (;;) {
            const zip_int64_t read = zip_.readEntry(entry.get(), buffer.data(), buffer.size());
            if (read < 0) {
                Refuse(name, zip_.errorText(zip_.entryError(entry.get())));
                return false;
            }
            if (read == 0) {
                return true;
            }
            // Both counters grow before the limits are tested, and the write comes last. If an
            // entry states 100 bytes and 150 are read, it is refused before that block reaches the
            // disk. The total also includes the bytes of entries that are refused later.
            inflated += static_cast<std::uint64_t>(read);
            total_ += static_cast<std::uint64_t>(read);
            if (inflated > stated) {
                Refuse(name, "it inflates beyond its stated size");
                return false;
            }
            if (inflated > limits_.entryBytes) {
                Refuse(name, FormatString("it is larger than %d bytes",
                                          static_cast<long long>(limits_.entryBytes)));
                return false;
            }
            if (total_ > limits_.totalBytes) {
                Refuse(name, FormatString("the archive unpacks to more than %d bytes",
                                          static_cast<long long>(limits_.totalBytes)));
                // The whole archive is over its limit, so the loop in Run must end, not just this
                // entry.
                stopped_ = true;
                return false;
            }
            if (!output.Write(buffer.data(), static_cast<std::size_t>(read))) {
                Refuse(name, "it cannot be written");
                return false;
            }
        }
    }

    void ReportRefusals() const {
        if (refusals_.empty()) {
            return;
        }
        std::string lines;
        for (std::size_t i = 0; i < refusals_.size() && i < kRefusalsNamed; ++i) {
            lines += "\n" + refusals_[i];
        }
        // With 23 refusals, 20 are listed and the last line says "and 3 more".
        if (refusals_.size() > kRefusalsNamed) {
            lines += FormatString("\nand %d more",
                                  static_cast<long long>(refusals_.size() - kRefusalsNamed));
        }
        ErrorBox("Entries of the archive '%s' were not unpacked:%s", archiveName_, lines);
    }

    const ZIP_LIBRARY& zip_;
    zip_t* archive_;
    std::string archiveName_;
    std::string root_;
    ZIP_LIMITS limits_;
    ThrottledStatus status_;
    std::vector<std::string> refusals_;
    std::uint64_t total_ = 0;
    bool stopped_ = false;
};

} // namespace

std::optional<std::vector<std::string>> SplitArchiveEntryName(std::string_view name,
                                                              std::string& reason) {
    // System calls end a path at the first NUL, so the name that was checked would differ from the
    // one that was opened.
    if (name.find('\0') != std::string_view::npos) {
        reason = "its name holds a NUL";
        return std::nullopt;
    }
    if (name.empty() || IsSeparator(name.front())) {
        reason = "its name is absolute";
        return std::nullopt;
    }
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The loop also runs with start equal to the size, which gives an empty last part after a
    // trailing separator. Empty and "." parts are dropped: "a//./b\c" gives a, b and c, and "a/"
    // gives a.
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) {
            ++end;
        }
        const std::string_view part = name.substr(start, end - start);
        // Tested while no part has been kept, so "C:x" and "./C:x" are refused but "a/C:x" passes.
        if (parts.empty() && HasDriveLetter(part)) {
            reason = "its name has a drive letter";
            return std::nullopt;
        }
        if (part == "..") {
            reason = "its name leads out of the folder";
            return std::nullopt;
        }
        if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        start = end + 1;
    }
    return parts;
}

bool UnpackZipArchive(const std::string& archive, const std::string& folder,
                      const ZIP_LIMITS& limits, const ImportStatusFunction& status) {
    const int fd = OpenRegularFile(archive);
    if (fd < 0) {
        ReportReadError(archive);
        return false;
    }
    const ZIP_LIBRARY* zip = LoadZipLibrary();
    if (zip == nullptr) {
        ::close(fd);
        ErrorBox("The archive '%s' cannot be read: the zip library cannot be loaded", archive);
        return false;
    }
    int error = 0;
    // On success libzip takes over the descriptor and closes it with the archive. On failure it
    // still belongs to this function, which is why it is closed in the branch below.
    const ArchivePtr opened(zip->openDescriptor(fd, 0, &error), ArchiveCloser{zip});
    if (!opened) {
        ::close(fd);
        zip_error_t details;
        zip->errorInit(&details, error);
        ErrorBox("The archive '%s' cannot be read: %s", archive, zip->errorText(&details));
        // The error text belongs to details, so it must not be released until the box has been
        // shown.
        zip->errorFinish(&details);
        return false;
    }
    return ZipUnpacker(*zip, opened.get(), archive, folder, limits, status).Run();
}

} // namespace kv
