/*
 * Moves an ODB++ job between an archive file and a folder through libarchive, and finds the job
 * inside either. Unpacking tests each entry's name, kind and size as it streams past, so entries
 * before a bad one are already on disk when the error is raised. Packing collects its first error
 * in a string and reports it only after the temporary file is closed and removed. The two search
 * functions report nothing and answer with false or an empty string.
 */
#include "io/odb/convert/odb_archive.hpp"

#include "foundation/reporting/user_messages.hpp"

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kv {

namespace {

namespace fs = std::filesystem;

// Frees the reader on each way out, including the exceptions that the message calls raise in the
// middle of a read.
struct ARCHIVE_CLOSER {
    void operator()(archive* a) const { archive_read_free(a); }
};

// The entry's path below the folder; nothing for a name that would leave it.
bool SafeEntryPath(const std::string& name, fs::path& relative) {
    // Refuses rooted names with either slash, names holding a NUL, and names whose second
    // character is a colon, as in "C:job".
    if (name.empty() || name.front() == '/' || name.front() == '\\' ||
        name.find('\0') != std::string::npos || (name.size() > 1 && name[1] == ':')) {
        return false;
    }
    std::string part;
    relative.clear();
    // Runs one step past the end so that the last part is handled like one followed by a slash.
    // "job/./a//b" becomes job/a/b, while "a/../b" is refused although it would stay inside the
    // folder.
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/' || name[i] == '\\') {
            if (part == "..") {
                return false;
            }
            if (!part.empty() && part != ".") {
                relative /= part;
            }
            part.clear();
        } else {
            part += name[i];
        }
    }
    return !relative.empty();
}

} // namespace

void UnpackOdbArchive(const std::string& path, const std::string& folder,
                      QXT::IUserMessages& messages, const ODB_ARCHIVE_LIMITS& limits) {
    std::unique_ptr<archive, ARCHIVE_CLOSER> reader(archive_read_new());
    // The compression and the format are recognised from the content, so the file's extension
    // plays no part.
    archive_read_support_filter_all(reader.get());
    archive_read_support_format_tar(reader.get());
    archive_read_support_format_zip(reader.get());
    archive_read_support_format_gnutar(reader.get());
    // The message call throws, so the code after a call of fail is not reached.
    const auto fail = [&messages, &path](const std::string& why) {
        messages.Error("Cannot read the ODB++ archive \"%s\":\n%s", PackFormatArgs(path, why));
    };
    if (archive_read_open_filename(reader.get(), path.c_str(), 1 << 16) != ARCHIVE_OK) {
        fail(archive_error_string(reader.get()) != nullptr ? archive_error_string(reader.get())
                                                           : "not an archive");
    }
    std::uint64_t entries = 0;
    std::uint64_t bytes = 0;
    std::vector<char> buffer(1 << 16);
    archive_entry* entry = nullptr;
    while (true) {
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF) {
            break;
        }
        // A warning still delivers a usable entry, so only worse results end the unpacking.
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
            fail(archive_error_string(reader.get()) != nullptr ? archive_error_string(reader.get())
                                                               : "corrupt archive");
        }
        // Folders count as entries too. With the default limit entry 100000 passes and the next
        // one ends the run.
        if (++entries > limits.entries) {
            fail("too many entries");
        }
        // An entry without a name becomes an empty one, which SafeEntryPath refuses.
        const char* rawName = archive_entry_pathname(entry);
        const std::string name = rawName != nullptr ? rawName : "";
        fs::path relative;
        if (!SafeEntryPath(name, relative)) {
            fail("the entry \"" + name + "\" leads out of the job folder");
        }
        const mode_t type = archive_entry_filetype(entry);
        if (type == AE_IFDIR) {
            fs::create_directories(fs::path(folder) / relative);
            continue;
        }
        // As no links are created, a later entry cannot be written through one that this archive
        // made.
        if (type != AE_IFREG || archive_entry_hardlink(entry) != nullptr) {
            fail("the entry \"" + name + "\" is a link or a special file");
        }
        const fs::path target = fs::path(folder) / relative;
        // An archive may list a file before its folder, or not list the folder at all.
        fs::create_directories(target.parent_path());
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        while (true) {
            const la_ssize_t n = archive_read_data(reader.get(), buffer.data(), buffer.size());
            if (n == 0) {
                break;
            }
            if (n < 0) {
                fail(archive_error_string(reader.get()) != nullptr
                         ? archive_error_string(reader.get())
                         : "truncated archive");
            }
            // Counts the bytes really unpacked, summed over all entries, and tests the sum before
            // the block is written. The size stated in an entry's header is not relied on.
            bytes += static_cast<std::uint64_t>(n);
            if (bytes > limits.bytes) {
                fail("it unpacks to too many bytes");
            }
            out.write(buffer.data(), n);
        }
        if (!out) {
            fail("cannot write \"" + target.string() + "\"");
        }
    }
}

void PackOdbArchive(const std::string& folder, const std::string& archivePath,
                    QXT::IUserMessages& messages) {
    const fs::path top(folder);
    std::vector<fs::path> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top)) {
        entries.push_back(entry.path());
    }
    // Directory iteration has no fixed order. Sorted paths make the order repeatable and put a
    // folder ahead of its contents.
    std::sort(entries.begin(), entries.end());
    // The temporary name lies in the archive's own folder, so the later rename stays on one file
    // system. mkstemp fills in the X characters in place, and the string then holds the real name.
    std::string temporary = archivePath + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        messages.Error("Cannot create \"%s\"", PackFormatArgs(archivePath));
    }
    // mkstemp makes the file private; the archive is an ordinary output.
    fchmod(fd, 0644);
    struct WRITER_CLOSER {
        void operator()(archive* a) const { archive_write_free(a); }
    };
    // Holds the first error; while it is empty the archive is good so far.
    std::string failure;
    {
        // The inner scope frees the writer before the descriptor is closed, because freeing can
        // still write to it.
        std::unique_ptr<archive, WRITER_CLOSER> writer(archive_write_new());
        archive_write_add_filter_gzip(writer.get());
        archive_write_set_format_pax_restricted(writer.get());
        // Warnings pass. The result tells whether nothing has failed so far, not just whether this
        // call worked.
        const auto check = [&writer, &failure](int status) {
            if (status < ARCHIVE_WARN && failure.empty()) {
                const char* why = archive_error_string(writer.get());
                failure = why != nullptr ? why : "write error";
            }
            return failure.empty();
        };
        check(archive_write_open_fd(writer.get(), fd));
        std::vector<char> buffer(1 << 16);
        for (const fs::path& path : entries) {
            if (!failure.empty()) {
                break;
            }
            // For the folder /tmp/job the file /tmp/job/matrix/matrix is stored as
            // job/matrix/matrix. The folder must come without a trailing slash, as its last part
            // would otherwise be empty.
            const std::string name =
                (fs::path(top.filename()) / path.lexically_relative(top)).generic_string();
            std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(),
                                                                                archive_entry_free);
            archive_entry_set_pathname(entry.get(), name.c_str());
            archive_entry_set_mtime(entry.get(), std::time(nullptr), 0);
            if (fs::is_directory(path)) {
                archive_entry_set_filetype(entry.get(), AE_IFDIR);
                archive_entry_set_perm(entry.get(), 0755);
                check(archive_write_header(writer.get(), entry.get()));
                continue;
            }
            archive_entry_set_filetype(entry.get(), AE_IFREG);
            archive_entry_set_perm(entry.get(), 0644);
            // The tar header precedes the data and states its length, so the size must be set
            // before the header is written.
            archive_entry_set_size(entry.get(), static_cast<la_int64_t>(fs::file_size(path)));
            if (!check(archive_write_header(writer.get(), entry.get()))) {
                break;
            }
            std::ifstream in(path, std::ios::binary);
            // The last read usually comes up short and sets the end flag, yet its bytes are still
            // written before the loop tests the stream again.
            while (in && failure.empty()) {
                in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
                const std::streamsize n = in.gcount();
                if (n > 0 && archive_write_data(writer.get(), buffer.data(),
                                                static_cast<std::size_t>(n)) != n) {
                    // Writing data returns a byte count instead of a status, so a short count is
                    // turned into a failure here.
                    check(ARCHIVE_FATAL);
                }
            }
        }
        if (failure.empty()) {
            // Closing writes the end of the archive. It is done explicitly because the closer
            // would discard its error.
            check(archive_write_close(writer.get()));
        }
    }
    // The close comes first in the condition so that it runs after a failure too; it can also
    // report a delayed write error.
    if (close(fd) != 0 && failure.empty()) {
        failure = "write error";
    }
    std::error_code error;
    if (failure.empty()) {
        fs::rename(temporary, archivePath, error);
        if (error) {
            failure = error.message();
        }
    }
    if (!failure.empty()) {
        // The error code keeps a failed removal from throwing in place of the message below.
        fs::remove(temporary, error);
        messages.Error("Cannot write the ODB++ archive \"%s\":\n%s",
                       PackFormatArgs(archivePath, failure));
    }
}

bool OdbArchiveListsMatrix(const std::string& path) {
    std::unique_ptr<archive, ARCHIVE_CLOSER> reader(archive_read_new());
    archive_read_support_filter_all(reader.get());
    archive_read_support_format_tar(reader.get());
    archive_read_support_format_zip(reader.get());
    if (archive_read_open_filename(reader.get(), path.c_str(), 1 << 16) != ARCHIVE_OK) {
        return false;
    }
    archive_entry* entry = nullptr;
    while (archive_read_next_header(reader.get(), &entry) == ARCHIVE_OK) {
        const char* name = archive_entry_pathname(entry);
        const std::string_view text = name != nullptr ? name : "";
        // The slash in the suffix keeps a folder such as "xmatrix" from matching.
        if (text == "matrix/matrix" || text.ends_with("/matrix/matrix")) {
            return true;
        }
    }
    return false;
}

std::string FindOdbJobRoot(const std::string& folder) {
    std::vector<fs::path> roots;
    const auto look = [&roots](const fs::path& dir) {
        if (fs::is_regular_file(dir / "matrix" / "matrix")) {
            roots.push_back(dir);
        }
    };
    // When the folder itself is a job, nothing below it is searched, so jobs nested inside cannot
    // make the answer ambiguous.
    look(folder);
    if (roots.empty()) {
        std::error_code error;
        for (fs::recursive_directory_iterator it(folder, error), end; it != end && !error;
             it.increment(error)) {
            if (it.depth() >= 3) {
                it.disable_recursion_pending();
            }
            // Linked folders are passed over, so that one job is not found twice.
            if (it->is_directory() && !it->is_symlink()) {
                look(it->path());
            }
        }
    }
    return roots.size() == 1 ? roots.front().string() : std::string();
}

} // namespace kv
