#include "io/recognise/file_signatures.hpp"

#include <cstddef>
#include <cstdint>

namespace kv {

namespace {

struct SIGNATURE {
    std::string_view bytes;
    GuessKind kind;
};

using namespace std::string_view_literals;

// The job file's header line without its version number.
constexpr SIGNATURE kSignatures[] = {
    {"PK\x03\x04"sv, kGuessZipArchive},
    {"PK\x05\x06"sv, kGuessZipArchive},
    {"Rar!\x1A\x07"sv, kGuessRarArchive},
    {"\x1F\x8B"sv, kGuessGzipArchive},
    {"7z\xBC\xAF\x27\x1C"sv, kGuessSevenZipArchive},
    {"Brisvel Technology Zorb7 JOB V"sv, kGuessJobFile},
    {"BM"sv, kGuessBitmap},
    {"\x89PNG\r\n\x1A\n"sv, kGuessBitmap},
    {"GIF8"sv, kGuessBitmap},
    {"\xFF\xD8\xFF"sv, kGuessBitmap},
    {"II*\0"sv, kGuessBitmap},
    {"MM\0*"sv, kGuessBitmap},
};

// The HEADER record (6 bytes, type 0, two-byte integer) and the BGNLIB record
// (28 bytes, type 1, two-byte integers) that open every GDSII stream.
bool IsGdsBinary(std::string_view bytes) {
    return bytes.size() >= 10 && bytes.starts_with("\x00\x06\x00\x02"sv) &&
           bytes.substr(6, 4) == "\x00\x1C\x01\x02"sv;
}

// Tar headers are 512-byte blocks: the name at 0, the size in octal at 124,
// "ustar" at 257.
constexpr std::size_t kTarBlock = 512;
constexpr int kTarEntriesLooked = 100000;

std::string_view TarField(std::string_view header, std::size_t at, std::size_t size) {
    const std::string_view field = header.substr(at, size);
    return field.substr(0, field.find('\0'));
}

// The octal size; nothing when the field is not octal.
std::optional<std::uint64_t> TarSize(std::string_view header) {
    std::uint64_t size = 0;
    bool digits = false;
    for (const char c : TarField(header, 124, 12)) {
        if (c >= '0' && c <= '7') {
            size = size * 8 + static_cast<std::uint64_t>(c - '0');
            digits = true;
        } else if (c != ' ' || digits) {
            break;
        }
    }
    return digits ? std::optional<std::uint64_t>(size) : std::nullopt;
}

// The job's "matrix/matrix", whatever folder holds the job.
bool IsOdbMatrix(std::string_view header) {
    const std::string_view name = TarField(header, 0, 100);
    return name == "matrix/matrix" || name.ends_with("/matrix/matrix");
}

} // namespace

bool IsTarHead(std::string_view bytes) {
    return bytes.size() >= kTarBlock && bytes.substr(257, 5) == "ustar";
}

namespace {

bool IsOdbTar(std::string_view bytes) {
    std::size_t at = 0;
    for (int n = 0; n < kTarEntriesLooked && bytes.size() - at >= kTarBlock; ++n) {
        const std::string_view header = bytes.substr(at, kTarBlock);
        if (!IsTarHead(header)) {
            return false;
        }
        if (IsOdbMatrix(header)) {
            return true;
        }
        const std::optional<std::uint64_t> size = TarSize(header);
        if (!size || *size > bytes.size()) {
            return false;
        }
        const std::uint64_t blocks = (*size + kTarBlock - 1) / kTarBlock;
        at += kTarBlock * (1 + static_cast<std::size_t>(blocks));
        if (at > bytes.size()) {
            return false;
        }
    }
    return false;
}

} // namespace

std::optional<GuessKind> SignatureKindOf(std::string_view bytes) {
    for (const SIGNATURE& signature : kSignatures) {
        if (bytes.starts_with(signature.bytes)) {
            return signature.kind;
        }
    }
    if (IsGdsBinary(bytes)) {
        return kGuessGdsBinary;
    }
    if (IsOdbTar(bytes)) {
        return kGuessOdb;
    }
    return std::nullopt;
}

} // namespace kv
