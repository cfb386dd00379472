// Base64: what is encoded decodes to the same bytes (up to the first zero
// byte, where decoding stops), and any text decodes without harm.
#include "foundation/text/base64.hpp"
#include "fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(kv::fuzz::TextOf(data, size));
    std::string text = bytes;
    KV_FUZZ_CHECK(kv::Base64EncodeInPlace(text));
    KV_FUZZ_CHECK(text.size() >= (bytes.size() + 2) / 3 * 4);
    for (std::size_t line = 0; line < text.size(); line += 78) {
        KV_FUZZ_CHECK(text.find("\r\n", line) == std::string::npos ||
                      text.find("\r\n", line) - line <= 76);
    }
    kv::Base64DecodeInPlace(text);
    KV_FUZZ_CHECK(text == bytes.substr(0, bytes.find('\0')));

    std::string any = bytes;
    if (kv::Base64DecodeInPlace(any)) {
        std::string again = any;
        kv::Base64EncodeInPlace(again);
        kv::Base64DecodeInPlace(again);
        KV_FUZZ_CHECK(again == any.substr(0, any.find('\0')));
    }
    return 0;
}
