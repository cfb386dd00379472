/*
 * Recognises a file kind by comparing the leading bytes with a fixed table.
 */
#include "io/file_signatures.hpp"

namespace kv {

namespace {

struct SIGNATURE {
    // The sv literals keep an embedded zero byte: "MM\0*"sv has four bytes, where a C string would
    // end after "MM".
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

} // namespace

// The first match wins; input shorter than a signature cannot match it.
std::optional<GuessKind> SignatureKindOf(std::string_view bytes) {
    for (const SIGNATURE& signature : kSignatures) {
        if (bytes.starts_with(signature.bytes)) {
            return signature.kind;
        }
    }
    return std::nullopt;
}

} // namespace kv
