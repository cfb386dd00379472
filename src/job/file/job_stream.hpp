#pragma once

#include "job/file/byte_writer.hpp"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kv {

namespace platform {
class IReplacementFile;
}

// The one open binary stream of the job file, the polygons file or the AOI
// raster file: little-endian fields read and written through a 512 KB buffer.
// It knows nothing of what the file holds. Lengths read from the file are
// checked against the bytes left before anything is allocated. A failed read
// is fatal: the error is reported with the file's name and ErrorGuardAbort
// (already reported) is thrown to the operation's guard.
//
// Writing goes to a temporary file beside the target that replaces it only
// when Close succeeds; a stream destroyed or discarded before leaves the old
// file as it was.
class JOB_STREAM final : public BYTE_WRITER {
public:
    static constexpr std::size_t kBufferSize = 0x80000;
    static constexpr std::size_t kMinimumReadBuffer = 0x1000;

    JOB_STREAM();
    ~JOB_STREAM() override;
    JOB_STREAM(const JOB_STREAM&) = delete;
    JOB_STREAM& operator=(const JOB_STREAM&) = delete;

    // False after the box "Can't %s file \"%s\".\n%s".
    bool OpenForReading(const std::string& path);
    bool OpenForWriting(const std::string& path);
    bool IsOpen() const { return reading_ != nullptr || writing_ != nullptr; }
    bool IsWriting() const { return writing_ != nullptr; }
    const std::string& Name() const { return name_; }
    // The stream is forgotten in every case; false when written bytes could
    // not be put in the target's place (the old file then stays).
    bool Close();
    // Why the last write or Close failed (an errno value); 0 when not known.
    int WriteError() const { return writeError_; }
    // Abandons a file being written: the target keeps its old bytes.
    void Discard();

    // Run before a fatal error throws (an owner's clean-up of a half-read
    // record); null for none.
    void SetBeforeFatal(std::function<void()> cleanUp) { beforeFatal_ = std::move(cleanUp); }
    [[noreturn]] void Fail(int code);

    // --- Reading ---
    std::uint64_t Position() const { return position_; }
    std::uint64_t Remaining() const { return size_ - position_; }
    // The next byte, or -1 at the end of the file.
    int ReadByteOrEnd();
    void ReadBytes(void* data, std::size_t size);
    std::uint8_t ReadU8();
    std::uint16_t ReadU16();
    std::int16_t ReadI16() { return static_cast<std::int16_t>(ReadU16()); }
    std::uint32_t ReadU32();
    std::int32_t ReadI32() { return static_cast<std::int32_t>(ReadU32()); }
    double ReadF64();
    lPOINT ReadPoint();
    lRECT ReadBox();
    // A u32 length (1 or more, counting the NUL) and its bytes; the text up
    // to the first NUL among them.
    std::string ReadCountedString();
    std::vector<std::uint8_t> ReadBlob(std::uint64_t size);
    // Error 95 when a length read from the file exceeds the bytes left.
    void CheckLength(std::uint64_t size);
    // Error 100 when the bytes are not there to pass over.
    void Skip(std::uint64_t size);
    // Characters up to a NUL (taken, not kept), the end of the file or max.
    std::string ReadLine(std::size_t max);

    // --- Writing ---
    bool Put(const void* data, std::size_t size) override;
    // Bytes written so far.
    std::uint64_t WritePosition() const { return flushed_ + buffer_.size(); }
    // Overwrites a u32 written before (a length learned afterwards).
    bool PatchU32(std::uint64_t position, std::uint32_t value);

private:
    bool Flush();
    void Forget();
    // Marks the write failed, keeping errno as its reason.
    bool WriteFailed();

    std::string name_;
    std::FILE* reading_ = nullptr;
    std::unique_ptr<platform::IReplacementFile> writing_;
    std::vector<char> readBuffer_;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;
    std::uint64_t flushed_ = 0;
    bool writeFailed_ = false;
    int writeError_ = 0;
    std::function<void()> beforeFatal_;
};

// Reports the error with the file's name and throws ErrorGuardAbort.
[[noreturn]] void StreamFatalError(int code, const std::string& name);

} // namespace kv
