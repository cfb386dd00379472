// BASIC scripts: any text either parses or fails with a parse error naming
// the line; nothing else escapes.
#include "fuzz_check.hpp"
#include "script/basic/basic_parse_error.hpp"
#include "script/basic/basic_parser.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = kv::fuzz::TextOf(data, size);
    try {
        kv::ParseBasic(input);
    } catch (const kv::BasicParseError& error) {
        KV_FUZZ_CHECK(error.Line() >= 1);
    }
    return 0;
}
