/*
 * Moves little-endian fields between memory and one file, which is open either for reading or for
 * writing. Reads go through stdio with a buffer owned by the stream, and position_ and size_ give
 * the bytes left that every length is held against. Writes collect in buffer_, pass to the
 * replacement file in Flush, and take the target's place when Close commits. The typed reads all
 * come down to ReadBytes, and both opens and Close end the previous use through Forget.
 */
#include "job/file/job_stream.hpp"

#include "foundation/containers/little_endian.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "platform/system.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace kv {

void StreamFatalError(int code, const std::string& name) {
    // The report comes first because the exception carries only kErrSilent, not the code or the
    // name.
    ReportError(code, name);
    throw ErrorGuardAbort{kErrSilent};
}

namespace {

// The refusals of a replacement that only an in-place rewrite could do say
// what the user can do about them.
std::string ReplaceRefusalReason(int reason) {
    switch (reason) {
    case EMLINK:
        return "The file has other names (hard links), which a save would part from it.\n"
               "Save under another name.";
    case EPERM:
        return "A save would give the file another owner or group.\nSave under another name.";
    default:
        return std::strerror(reason);
    }
}

} // namespace

JOB_STREAM::JOB_STREAM() = default;

JOB_STREAM::~JOB_STREAM() {
    Forget();
}

bool JOB_STREAM::OpenForReading(const std::string& path) {
    Forget();
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (file == nullptr) {
        ErrorBox("Can't %s file \"%s\".\n%s", "read", path, std::strerror(errno));
        return false;
    }
    struct stat facts {};
    const bool regular = fstat(fileno(file), &facts) == 0 && S_ISREG(facts.st_mode);
    // A small file gets a small buffer: zeroing the whole one costs more than
    // reading a short job.
    if (regular) {
        // The buffer is the file size plus one, held between 4 KB and 512 KB: a 10,000-byte file
        // gets 10,001 bytes, a 100-byte file 4,096.
        readBuffer_.resize(std::clamp<std::size_t>(static_cast<std::size_t>(facts.st_size) + 1,
                                                   kMinimumReadBuffer, kBufferSize));
    }
    // setvbuf has to come before the first read, and stdio then uses readBuffer_ until fclose, so
    // the vector must not be resized or freed while the file is open.
    if (!regular || std::setvbuf(file, readBuffer_.data(), _IOFBF, readBuffer_.size()) != 0) {
        std::fclose(file);
        readBuffer_.clear();
        return false;
    }
    reading_ = file;
    name_ = path;
    size_ = static_cast<std::uint64_t>(facts.st_size);
    position_ = 0;
    return true;
}

bool JOB_STREAM::OpenForWriting(const std::string& path) {
    Forget();
    writing_ = platform::FileWriter().BeginReplace(
        path,
        {.privateNewFile = false, .refuseRewriteInPlace = true, .removeStaleTemporaries = true});
    if (writing_ == nullptr) {
        ErrorBox("Can't %s file \"%s\".\n%s", "write", path, ReplaceRefusalReason(errno));
        return false;
    }
    name_ = path;
    buffer_.reserve(kBufferSize);
    flushed_ = 0;
    writeFailed_ = false;
    writeError_ = 0;
    return true;
}

bool JOB_STREAM::Close() {
    if (reading_ != nullptr) {
        Forget();
        return true;
    }
    // The chain stops at the first failure, so a stream with a failed write never reaches Commit.
    // A failed Commit passes through WriteFailed to keep errno before Forget can change it.
    const bool committed =
        writing_ != nullptr && !writeFailed_ && Flush() && (writing_->Commit() || WriteFailed());
    Forget();
    return committed;
}

bool JOB_STREAM::WriteFailed() {
    writeError_ = errno;
    writeFailed_ = true;
    return false;
}

void JOB_STREAM::Discard() {
    Forget();
}

void JOB_STREAM::Forget() {
    // The file is closed before its buffer is freed, since stdio still holds a pointer into it.
    // writeError_ is left alone so that WriteError can answer after Close.
    if (reading_ != nullptr) {
        std::fclose(reading_);
        reading_ = nullptr;
    }
    // Without a commit the replacement removes its temporary.
    writing_.reset();
    readBuffer_.clear();
    readBuffer_.shrink_to_fit();
    buffer_.clear();
    size_ = 0;
    position_ = 0;
    flushed_ = 0;
}

void JOB_STREAM::Fail(int code) {
    // The clean-up runs while the stream is still open; Fail itself closes nothing.
    if (beforeFatal_) {
        beforeFatal_();
    }
    StreamFatalError(code, name_);
}

int JOB_STREAM::ReadByteOrEnd() {
    if (reading_ == nullptr || Remaining() == 0) {
        return -1;
    }
    const int c = std::fgetc(reading_);
    // The size taken at opening promised another byte, so an EOF here is a failed read or a file
    // that shrank, not the normal end.
    if (c == EOF) {
        Fail(kErrJobTruncated);
    }
    ++position_;
    return c;
}

void JOB_STREAM::ReadBytes(void* data, std::size_t size) {
    if (reading_ == nullptr || size > Remaining() || std::fread(data, 1, size, reading_) != size) {
        Fail(kErrJobTruncated);
    }
    position_ += size;
}

std::uint8_t JOB_STREAM::ReadU8() {
    std::uint8_t value = 0;
    ReadBytes(&value, 1);
    return value;
}

std::uint16_t JOB_STREAM::ReadU16() {
    std::uint8_t bytes[2] = {};
    ReadBytes(bytes, sizeof bytes);
    return LoadLe16(bytes);
}

std::uint32_t JOB_STREAM::ReadU32() {
    std::uint8_t bytes[4] = {};
    ReadBytes(bytes, sizeof bytes);
    return LoadLe32(bytes);
}

double JOB_STREAM::ReadF64() {
    std::uint8_t bytes[8] = {};
    ReadBytes(bytes, sizeof bytes);
    return LoadLeDouble(bytes);
}

lPOINT JOB_STREAM::ReadPoint() {
    lPOINT point{};
    point.x = ReadI32();
    point.y = ReadI32();
    return point;
}

lRECT JOB_STREAM::ReadBox() {
    lRECT box{};
    box.minx = ReadI32();
    box.miny = ReadI32();
    box.maxx = ReadI32();
    box.maxy = ReadI32();
    return box;
}

std::string JOB_STREAM::ReadCountedString() {
    const std::uint32_t size = ReadU32();
    if (size < 1) {
        Fail(kErrJobCorrupt);
    }
    // This check must precede the allocation: a damaged length of 0xFFFFFFFF would otherwise ask
    // for 4 GB.
    CheckLength(size);
    std::string text(size, '\0');
    ReadBytes(text.data(), size);
    // All counted bytes are consumed, but the text stops at the first NUL: the four bytes A, B,
    // NUL, C give "AB". Without a NUL, the string's own terminator ends the scan.
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::vector<std::uint8_t> JOB_STREAM::ReadBlob(std::uint64_t size) {
    CheckLength(size);
    std::vector<std::uint8_t> bytes(size);
    ReadBytes(bytes.data(), bytes.size());
    return bytes;
}

void JOB_STREAM::CheckLength(std::uint64_t size) {
    if (size > Remaining()) {
        Fail(kErrJobCorrupt);
    }
}

void JOB_STREAM::Skip(std::uint64_t size) {
    // The bytes left are compared first because a seek past the end of a file succeeds.
    if (reading_ == nullptr || size > Remaining() ||
        fseeko(reading_, static_cast<off_t>(size), SEEK_CUR) != 0) {
        Fail(kErrJobTruncated);
    }
    position_ += size;
}

std::string JOB_STREAM::ReadLine(std::size_t max) {
    std::string text;
    // When max characters come before the NUL, that NUL stays unread and is the next byte of the
    // stream.
    while (text.size() < max) {
        const int c = ReadByteOrEnd();
        if (c <= 0) {
            break;
        }
        text += static_cast<char>(c);
    }
    return text;
}

bool JOB_STREAM::Put(const void* data, std::size_t size) {
    if (writing_ == nullptr || writeFailed_) {
        return false;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        // A full buffer is flushed only when another byte needs room. Putting 600,000 bytes into
        // an empty buffer flushes 524,288 and leaves 75,712 waiting.
        if (buffer_.size() == kBufferSize && !Flush()) {
            return false;
        }
        const std::size_t take = std::min(size, kBufferSize - buffer_.size());
        buffer_.insert(buffer_.end(), bytes, bytes + take);
        bytes += take;
        size -= take;
    }
    return true;
}

bool JOB_STREAM::PatchU32(std::uint64_t position, std::uint32_t value) {
    // Only bytes already put can be patched, so the whole four-byte field must lie before
    // WritePosition.
    if (writing_ == nullptr || writeFailed_ || position + 4 > WritePosition()) {
        return false;
    }
    std::uint8_t bytes[4];
    StoreLe32(bytes, value);
    // The field is still entirely in memory, at index position minus flushed_, so no file access
    // is needed.
    if (position >= flushed_) {
        std::copy(bytes, bytes + 4,
                  buffer_.begin() + static_cast<std::ptrdiff_t>(position - flushed_));
        return true;
    }
    // The field may straddle the flushed part and the buffer.
    if (!Flush() || !writing_->WriteAt(position, bytes, sizeof bytes)) {
        return WriteFailed();
    }
    return true;
}

bool JOB_STREAM::Flush() {
    if (buffer_.empty()) {
        return true;
    }
    if (!writing_->Write(buffer_.data(), buffer_.size())) {
        return WriteFailed();
    }
    // flushed_ grows by what buffer_ loses, so WritePosition stays the same across a flush.
    flushed_ += buffer_.size();
    buffer_.clear();
    return true;
}

} // namespace kv
