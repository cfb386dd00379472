// One conversion of the formatter against the C library's snprintf in the C
// locale: flags, width and precision from the input, then an integer, a double
// and a text argument.
#include "foundation/text/format.hpp"
#include "fuzz_check.hpp"

#include <cstring>
#include <locale.h>

namespace {

// The format is made at run time, as the formatter's own are.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
std::string CFormat(const char* format, auto... args) {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    const locale_t previous = uselocale(c);
    const int n = std::snprintf(nullptr, 0, format, args...);
    std::string out(static_cast<std::size_t>(n), '\0');
    std::snprintf(out.data(), out.size() + 1, format, args...);
    uselocale(previous);
    return out;
}
#pragma GCC diagnostic pop

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 12) {
        return 0;
    }
    static constexpr char kFlags[] = "-+ #0";
    std::string spec = "%";
    for (int bit = 0; bit < 5; ++bit) {
        if ((data[0] >> bit & 1) != 0) {
            spec += kFlags[bit];
        }
    }
    if (data[1] % 3 != 0) {
        spec += std::to_string(data[1] % 40);
    }
    if (data[2] % 3 != 0) {
        spec += "." + std::to_string(data[2] % 40);
    }
    std::int64_t bits = 0;
    std::memcpy(&bits, data + 3, 8);
    double x = 0;
    std::memcpy(&x, data + 3, 8);
    const std::string text(kv::fuzz::TextOf(data + 11, size - 11));

    static constexpr char kIntegers[] = "dioxXu";
    static constexpr char kDoubles[] = "feEgGaA";
    const char integer = kIntegers[data[11] % 6];
    const char floating = kDoubles[data[11] % 7];
    const auto number = static_cast<int>(bits);
    const std::string intFormat = spec + integer;
    const std::string doubleFormat = spec + floating;
    const std::string textFormat = spec + 's';
    if (integer == 'd' || integer == 'i') {
        KV_FUZZ_CHECK(kv::FormatString(intFormat.c_str(), number) ==
                      CFormat(intFormat.c_str(), number));
    } else {
        const auto unsignedNumber = static_cast<unsigned>(number);
        KV_FUZZ_CHECK(kv::FormatString(intFormat.c_str(), unsignedNumber) ==
                      CFormat(intFormat.c_str(), unsignedNumber));
    }
    KV_FUZZ_CHECK(kv::FormatString(doubleFormat.c_str(), x) == CFormat(doubleFormat.c_str(), x));
    if (text.find('\0') == std::string::npos && spec.find_first_of("+ #0") == std::string::npos) {
        KV_FUZZ_CHECK(kv::FormatString(textFormat.c_str(), text) ==
                      CFormat(textFormat.c_str(), text.c_str()));
    }
    // Any text as the format, with too few arguments or the wrong kinds.
    const std::string anyFormat(text.substr(0, text.find('\0')));
    kv::FormatString(anyFormat.c_str(), number, text);
    return 0;
}
