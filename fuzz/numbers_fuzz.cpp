// Leading numbers against the C locale's strtod and strtol.
#include "foundation/numbers/leading_numbers.hpp"
#include "fuzz_check.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <locale.h>

namespace {

// Reads the number at the start of the input with the project's reader and with the C library,
// then compares value, sign of zero, length used and range flag. The same text is then read as an
// integer. The locale is fixed so that the decimal point does not depend on the process.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    return c;
}

bool SameDouble(double a, double b) {
    // Plain equality would reject two NaNs and accept 0.0 for -0.0.
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

// strtod reads hexadecimal, which the reader leaves alone by design.
bool IsHexadecimal(const char* number) {
    const char* p = number;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) {
        ++p;
    }
    if (*p == '+' || *p == '-') {
        ++p;
    }
    return p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(kv::fuzz::TextOf(data, size));
    // The C functions stop at a NUL, while the reader is given the whole string.
    if (text.find('\0') != std::string::npos) {
        return 0;
    }
    const kv::LeadingNumber read = kv::ReadLeadingDouble(text);
    char* end = nullptr;
    errno = 0;
    const double expected = strtod_l(text.c_str(), &end, CLocale());
    const bool range = errno == ERANGE;
    const auto used = static_cast<std::size_t>(end - text.c_str());
    if (IsHexadecimal(text.c_str())) {
        KV_FUZZ_CHECK(read.value == 0);
    } else {
        KV_FUZZ_CHECK(read.length == used);
        KV_FUZZ_CHECK(SameDouble(read.value, expected));
        // strtod also says ERANGE for results it had to round into the subnormals.
        KV_FUZZ_CHECK(!read.outOfRange || range);
    }

    errno = 0;
    const long wide = strtol_l(text.c_str(), nullptr, 10, CLocale());
    // Where long is wider than int, "3000000000" comes back whole and is clamped to 2147483647,
    // the result expected of the reader.
    const long clamped = std::clamp<long>(wide, INT_MIN, INT_MAX);
    KV_FUZZ_CHECK(kv::LeadingInt(text) == static_cast<int>(clamped));
    return 0;
}
