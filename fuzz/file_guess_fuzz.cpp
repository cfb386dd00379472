// The file-type guess over any bytes: it ends, reports error 28 when it
// recognises nothing, and a recognised Gerber or NC file has a sane format and
// an ordered extent.
#include "foundation/reporting/reporting_state.hpp"
#include "fuzz_check.hpp"
#include "io/recognise/file_guess.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::SetMessageLevel(-1);
    kv::SetLastErrorNumber(kv::kErrNone);
    const std::optional<kv::FILE_GUESS> guess =
        kv::GuessFileContent(kv::fuzz::TextOf(data, size), "fuzz.gbr");
    if (!guess) {
        KV_FUZZ_CHECK(kv::LastErrorNumber() == kv::kErrUnknownFileType);
        return 0;
    }
    KV_FUZZ_CHECK(guess->name == "fuzz.gbr");
    KV_FUZZ_CHECK(guess->format.integerDigits >= 0 && guess->format.decimalDigits >= 0);
    KV_FUZZ_CHECK(guess->minX <= guess->maxX && guess->minY <= guess->maxY);
    return 0;
}
