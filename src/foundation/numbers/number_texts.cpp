#include "foundation/numbers/number_texts.hpp"

#include "foundation/text/format.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace kv {

namespace {

// "%.*f" as printf writes it in the C locale. Reports format hundreds of
// thousands of coordinates, so the common case skips the general formatter.
std::string FixedText(double x, int decimals) {
    constexpr int kMostDecimals = 30;
    if (std::isfinite(x) && decimals >= 0 && decimals <= kMostDecimals) {
        std::array<char, 400> buffer{};
        const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x,
                                                std::chars_format::fixed, decimals);
        if (error == std::errc{}) {
            return std::string(buffer.data(), end);
        }
    }
    return FormatString("%.*f", decimals, x);
}

} // namespace

std::string FormatNumberTrimZeros(double x, int decimals) {
    std::string text = FixedText(x, decimals);
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
    }
    return text;
}

std::string TrimFractionZeros(std::string text) {
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    return text;
}

std::string FormatNumberTrimmed(double x, int decimals) {
    return TrimFractionZeros(FixedText(x, decimals));
}

} // namespace kv
