/*
 * Replaces a whole file by filling a temporary beside it and swapping that in at the end.
 * BeginReplace follows symlinks to the real target, runs its checks, creates and locks the
 * temporary, then hands name and descriptor to a PosixReplacementFile. Write and WriteAt touch
 * only the temporary; Commit flushes it and renames it over the target, or copies it into the
 * target where a rename would lose hard links or ownership. Destroying the object without Commit
 * deletes the temporary and leaves the target as it was. Callers read errno after a failure, so
 * cleanup preserves it.
 */
#include "platform/posix_file_writer.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <random>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kv::platform {
namespace {

constexpr std::size_t kNameMax = NAME_MAX;
// The kernel's own limit on links followed in one lookup.
constexpr int kMaxLinkHops = 40;
constexpr std::string_view kSuffixLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kSuffixLength = 6;
constexpr int kNameAttempts = 100;

// The path a chain of symlinks finally names (which need not exist yet);
// empty, with errno ELOOP, for a chain that does not end.
std::string FinalTarget(std::string path) {
    // Each pass looks up one path, so a chain of 39 links ends at the fortieth lookup, while 40
    // links or a loop run out of passes and give ELOOP.
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {};
        // A failed lstat also ends the walk, which is how a dangling link yields the name to
        // create. BeginReplace repeats the lstat and sorts out the error.
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return path;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t n = readlink(path.c_str(), link.data(), link.size());
        // A result that fills the buffer may have been cut short, so it counts as a failure.
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) {
            return {};
        }
        link.resize(static_cast<std::size_t>(n));
        const std::size_t slash = path.rfind('/');
        // A relative link is resolved against the folder holding it: "/a/b" linking to "c/d"
        // becomes "/a/c/d". If the path has no slash, the link text is already relative to the
        // current folder.
        if (link.front() != '/' && slash != std::string::npos) {
            link.insert(0, path, 0, slash + 1);
        }
        path = link;
    }
    errno = ELOOP;
    return {};
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NameInFolder(const std::string& path) {
    // Without a slash, npos + 1 is 0: the whole path is the name.
    return path.substr(path.rfind('/') + 1);
}

// ".<name>.<random>" beside the target, the name cut so that the whole stays
// a legal file name.
std::string TemporaryName(const std::string& target) {
    // Seeded once per process. Uniqueness does not rest on it, since CreateTemporary lets O_EXCL
    // decide.
    static std::mt19937 random{std::random_device{}()};
    const std::size_t slash = target.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    // The 2 stands for the two dots. With a NAME_MAX of 255 the name may keep 247 bytes: 1 + 247 +
    // 1 + 6 = 255.
    const std::size_t room = kNameMax - kSuffixLength - 2;
    std::string name = target.substr(0, start) + "." + target.substr(start, room) + ".";
    std::uniform_int_distribution<std::size_t> pick(0, kSuffixLetters.size() - 1);
    for (std::size_t i = 0; i < kSuffixLength; ++i) {
        name += kSuffixLetters[pick(random)];
    }
    return name;
}

// The temporary stays locked while its replacement runs, so that another
// save can tell it from the leftover of a killed one.
int CreateTemporary(const std::string& target, mode_t mode, std::string& name) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        name = TemporaryName(target);
        // O_EXCL makes an existing name fail instead of being opened. Reading is needed as well as
        // writing because RewriteInPlace copies from this same descriptor.
        const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            // The lock belongs to the open descriptor, so the kernel drops it when the process
            // dies, and the leftover then becomes removable.
            flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        // Only a name clash is worth another random name; other errors would repeat.
        if (errno != EEXIST) {
            return -1;
        }
    }
    return -1;
}

bool IsTemporaryOf(std::string_view entry, std::string_view prefix) {
    // The length test comes first and guarantees that the suffix is exactly six characters: for
    // ".a.txt." (7) only names of 13 characters go on to the comparison.
    if (entry.size() != prefix.size() + kSuffixLength || entry.substr(0, prefix.size()) != prefix) {
        return false;
    }
    return entry.substr(prefix.size()).find_first_not_of(kSuffixLetters) == std::string_view::npos;
}

// Removes the target's temporaries that no running replacement holds locked.
void RemoveStaleTemporaries(const std::string& target, const std::string& own) {
    // No file is made here. Running the name through TemporaryName applies the same cut to long
    // names, and dropping the random tail leaves the shared prefix.
    const std::string sample = NameInFolder(TemporaryName(target));
    const std::string prefix = sample.substr(0, sample.size() - kSuffixLength);
    const std::string folder = FolderOf(target);
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) {
        return;
    }
    const std::string ownName = NameInFolder(own);
    while (const dirent* entry = readdir(listing)) {
        const std::string_view name(entry->d_name);
        // The caller's own temporary is skipped by name, so its survival does not depend on its
        // lock.
        if (!IsTemporaryOf(name, prefix) || name == ownName) {
            continue;
        }
        // Without waiting: a FIFO under such a name is no temporary of ours.
        const int fd =
            openat(dirfd(listing), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat facts {};
        // A lock that cannot be had at once belongs to a running replacement. One obtained here is
        // held across the unlink and released by the close below.
        if (fstat(fd, &facts) == 0 && S_ISREG(facts.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) {
            unlinkat(dirfd(listing), entry->d_name, 0);
        }
        close(fd);
    }
    closedir(listing);
}

bool WriteAll(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    // write may take only part of the data, so the loop continues from what was accepted. Zero
    // size succeeds without a call, and a zero result counts as failure so that the loop cannot
    // spin.
    while (done < size) {
        const ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteAllAt(int fd, std::uint64_t offset, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        // pwrite leaves the file position alone: after 100 bytes through Write, patching 4 bytes
        // at offset 0 still lets the next Write continue at 100.
        const ssize_t n = pwrite(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool IsReadOnly(const std::string& target, const struct stat& info) {
    // The mode bits are tested separately because root passes the access check even on a file that
    // has no write bit. AT_EACCESS asks for the effective user, the one that would write.
    return (info.st_mode & 0222U) == 0 ||
           faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0;
}

// Gives the temporary the old file's owner, group and mode; false when the
// owner or group could not be given, which a rename would then change.
bool TakeIdentity(int fd, const struct stat& old) {
    struct stat own {};
    if (fstat(fd, &own) != 0) {
        return false;
    }
    // An id of -1 leaves that half unchanged. Owner and group are set in separate calls so that
    // one refusal does not stop the other.
    const bool owner =
        own.st_uid == old.st_uid || fchown(fd, old.st_uid, static_cast<gid_t>(-1)) == 0;
    const bool group =
        own.st_gid == old.st_gid || fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
    // After fchown, which clears the set-id bits.
    return fchmod(fd, old.st_mode & 07777U) == 0 && owner && group;
}

// Copies the finished temporary into the target itself.
bool RewriteInPlace(const std::string& target, int temporary) {
    // Opened without O_TRUNC; the old tail is cut only after the copy has finished.
    const int fd = open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool written = true;
    off_t size = 0;
    char chunk[65536];
    for (;;) {
        // pread takes an explicit offset because the temporary's own position stands wherever
        // Write left it. size serves as that offset and ends up as the new length.
        const ssize_t n = pread(temporary, chunk, sizeof chunk, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            written = n == 0;
            break;
        }
        if (!WriteAll(fd, chunk, static_cast<std::size_t>(n))) {
            written = false;
            break;
        }
        size += n;
    }
    // Without ftruncate, 4 new bytes over an old 10 would leave 6 old ones at the end.
    written = written && ftruncate(fd, size) == 0 && fsync(fd) == 0;
    // close stands first so that it runs even when the copy failed.
    return close(fd) == 0 && written;
}

// A rename survives a power loss only once the folder itself is flushed. Failure is ignored, as
// the target has already been replaced by then.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// Owns the descriptor and the temporary's name. A negative fd_ means finished, and Write, WriteAt
// and Commit then return false; an empty temporary_ means there is nothing to delete.
class PosixReplacementFile final : public IReplacementFile {
public:
    PosixReplacementFile(std::string target, std::string temporary, int fd, bool inPlace,
                         bool keepOnFailedRename)
        : target_(std::move(target)), temporary_(std::move(temporary)), fd_(fd), inPlace_(inPlace),
          keepOnFailedRename_(keepOnFailedRename) {}
    ~PosixReplacementFile() override { Discard(); }
    PosixReplacementFile(const PosixReplacementFile&) = delete;
    PosixReplacementFile& operator=(const PosixReplacementFile&) = delete;

    bool Write(const void* data, std::size_t size) override {
        return fd_ >= 0 && WriteAll(fd_, data, size);
    }
    bool WriteAt(std::uint64_t offset, const void* data, std::size_t size) override {
        return fd_ >= 0 && WriteAllAt(fd_, offset, data, size);
    }
    bool Commit() override;
    std::string KeptTemporary() const override { return kept_; }

private:
    void Discard();

    std::string target_;
    std::string temporary_;
    int fd_;
    // A rename would leave the other names with the old contents, or hand
    // the file to a new owner or group.
    bool inPlace_;
    bool keepOnFailedRename_;
    // Stays empty unless a rename failed and the caller asked to keep the temporary.
    std::string kept_;
};

bool PosixReplacementFile::Commit() {
    if (fd_ < 0) {
        return false;
    }
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete contents.
    bool replaced = fsync(fd_) == 0;
    if (replaced && inPlace_) {
        replaced = RewriteInPlace(target_, fd_);
    }
    const int fd = fd_;
    // Cleared before close, so that Discard never closes the same number twice, even if close
    // reports an error.
    fd_ = -1;
    replaced = close(fd) == 0 && replaced;
    if (replaced && !inPlace_) {
        replaced = std::rename(temporary_.c_str(), target_.c_str()) == 0;
        if (replaced) {
            SyncFolder(FolderOf(target_));
            temporary_.clear();
            return true;
        }
        if (keepOnFailedRename_) {
            kept_ = std::move(temporary_);
            // A moved-from string has no guaranteed value; clearing it keeps Discard from deleting
            // the file just kept.
            temporary_.clear();
        }
    }
    // A successful in-place rewrite also comes through here, since its temporary is no longer
    // needed.
    Discard();
    return replaced;
}

void PosixReplacementFile::Discard() {
    // close and unlink may overwrite errno, and the caller needs the reason for the original
    // failure.
    const int reason = errno;
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        temporary_.clear();
    }
    errno = reason;
}

} // namespace

std::unique_ptr<IReplacementFile> PosixFileWriter::BeginReplace(const std::string& path,
                                                                const ReplaceOptions& options) {
    if (path.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    std::string target = FinalTarget(path);
    if (target.empty()) {
        return nullptr;
    }
    struct stat old {};
    const bool exists = lstat(target.c_str(), &old) == 0;
    // ENOENT just means a new file; other errors leave the target's state unknown and end the
    // attempt.
    if (!exists && errno != ENOENT) {
        return nullptr;
    }
    if (exists && !S_ISREG(old.st_mode)) {
        errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
        return nullptr;
    }
    if (exists && !options.overwriteReadOnly && IsReadOnly(target, old)) {
        errno = EACCES;
        return nullptr;
    }
    // Hard links are known before a temporary exists, so this refusal needs no cleanup. An
    // ownership mismatch shows only after TakeIdentity, hence the second check below.
    if (exists && options.refuseRewriteInPlace && old.st_nlink > 1) {
        errno = EMLINK;
        return nullptr;
    }
    std::string temporary;
    // An existing file's temporary stays private until TakeIdentity gives it the old mode. For a
    // new file the umask narrows 0666.
    const mode_t mode = exists || options.privateNewFile ? 0600 : 0666;
    const int fd = CreateTemporary(target, mode, temporary);
    if (fd < 0) {
        return nullptr;
    }
    const bool sameIdentity = !exists || TakeIdentity(fd, old);
    const bool inPlace = exists && (old.st_nlink > 1 || !sameIdentity);
    if (inPlace && options.refuseRewriteInPlace) {
        close(fd);
        unlink(temporary.c_str());
        errno = old.st_nlink > 1 ? EMLINK : EPERM;
        return nullptr;
    }
    if (options.removeStaleTemporaries) {
        RemoveStaleTemporaries(target, temporary);
    }
    return std::make_unique<PosixReplacementFile>(std::move(target), std::move(temporary), fd,
                                                  inPlace, options.keepTemporaryOnFailedRename);
}

bool PosixFileWriter::ReplaceFile(const std::string& path, const std::string& bytes,
                                  const ReplaceOptions& options) {
    const std::unique_ptr<IReplacementFile> file = BeginReplace(path, options);
    // If Write fails, Commit is skipped and the file's destructor deletes the temporary.
    return file != nullptr && file->Write(bytes.data(), bytes.size()) && file->Commit();
}

} // namespace kv::platform
