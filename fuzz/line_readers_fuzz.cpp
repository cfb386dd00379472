// Line readers over a file of the input's bytes, against a plain model of
// their rules: every call ends, takes at most its limit, and nothing is lost
// or made up.
#include "foundation/text/line_reading.hpp"
#include "foundation/text/strings.hpp"
#include "fuzz_check.hpp"

#include <memory>

namespace {

// Lets unique_ptr close the stream on every way out of the test.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Gives each reader its own temporary file, set back to the start because writing left the
// position at the end.
File FileOf(const std::string& bytes) {
    File file(std::tmpfile());
    std::fwrite(bytes.data(), 1, bytes.size(), file.get());
    std::rewind(file.get());
    return file;
}

// The trimmed non-blank pieces of at most n characters of each line, as the
// limited readers cut them.
std::vector<std::string> Pieces(const std::string& bytes, std::size_t n) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < bytes.size()) {
        // A last line without a newline runs to the end of the bytes.
        std::size_t end = bytes.find('\n', start);
        const bool ended = end != std::string::npos;
        end = ended ? end : bytes.size();
        // With n = 3, "abcdefg" is cut into "abc", "def" and "g". The test on start lets an empty
        // line in once, where its blank piece is dropped.
        for (std::size_t at = start; at < end || at == start; at += n) {
            const std::string piece = bytes.substr(at, std::min(n, end - at));
            if (!kv::TrimSpace(piece).empty()) {
                pieces.emplace_back(kv::TrimSpace(piece));
            }
            if (at + n >= end) {
                break;
            }
        }
        // Steps over the newline; after an unended last line this passes the size and stops the
        // loop.
        start = end + 1;
    }
    return pieces;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    // The first byte gives a limit of 0 to 15 (17 gives 1) and is not part of the file's text.
    const std::size_t limit = data[0] % 16;
    const std::string bytes(kv::fuzz::TextOf(data + 1, size - 1));

    const File zero = FileOf(bytes);
    // A limit of zero must return nothing and leave the file position at 0.
    KV_FUZZ_CHECK(kv::ReadLineLimited(zero.get(), 0).empty());
    KV_FUZZ_CHECK(kv::ReadNonEmptyLine(zero.get(), 0).empty());
    KV_FUZZ_CHECK(std::ftell(zero.get()) == 0);

    const File textFile = FileOf(bytes);
    for (const std::string& piece : Pieces(bytes, 298)) {
        KV_FUZZ_CHECK(kv::ReadNonEmptyTextFileLine(textFile.get()) == piece);
    }
    // With the expected pieces used up, a further call must return empty, so the reader made up no
    // extra line.
    KV_FUZZ_CHECK(kv::ReadNonEmptyTextFileLine(textFile.get()).empty());

    // A zero limit takes no bytes, so the loop below could not advance.
    if (limit == 0) {
        return 0;
    }
    const File limited = FileOf(bytes);
    std::size_t calls = 0;
    // Each call must move at least one byte forward, which bounds the calls by the file's size.
    while (std::ftell(limited.get()) < static_cast<long>(bytes.size())) {
        const long before = std::ftell(limited.get());
        KV_FUZZ_CHECK(kv::ReadLineLimited(limited.get(), limit).size() <= limit);
        KV_FUZZ_CHECK(std::ftell(limited.get()) > before);
        KV_FUZZ_CHECK(++calls <= bytes.size());
    }
    const File nonEmpty = FileOf(bytes);
    std::size_t lines = 0;
    // The end flag is set by a read that meets the end, not by reaching it, hence one call more
    // than there are bytes: an empty file still takes one.
    while (!std::feof(nonEmpty.get())) {
        KV_FUZZ_CHECK(kv::ReadNonEmptyLine(nonEmpty.get(), limit).size() <= limit);
        KV_FUZZ_CHECK(++lines <= bytes.size() + 1);
    }
    return 0;
}
