#include "foundation/numbers/number_texts.hpp"

#include "foundation/text/format.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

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

// x * 10^decimals is computed within 2^-23 of its exact value while it stays
// below 2^30; unless that lands within 1e-6 of a tie, it rounds to the same
// integer as the exact decimal expansion of x, which printf rounds. False:
// outside that range or near a tie, nothing appended.
bool AppendRoundedInIntegers(std::string& out, double x, int decimals) {
    constexpr std::array<std::uint64_t, 9> kPowers = {
        1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000, 100'000'000};
    if (!std::isfinite(x) || decimals < 0 || decimals >= static_cast<int>(kPowers.size())) {
        return false;
    }
    const std::uint64_t power = kPowers[static_cast<std::size_t>(decimals)];
    const double scaled = std::abs(x) * static_cast<double>(power);
    if (scaled >= 1 << 30) {
        return false;
    }
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (std::abs(fraction - 0.5) < 1e-6) {
        return false;
    }
    const std::uint64_t rounded = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
    std::array<char, 32> buffer{};
    char* end = buffer.data();
    if (std::signbit(x)) {
        *end++ = '-';
    }
    end = std::to_chars(end, buffer.data() + buffer.size(), rounded / power).ptr;
    std::uint64_t fractionDigits = rounded % power;
    if (fractionDigits != 0) {
        int places = decimals;
        while (fractionDigits % 10 == 0) {
            fractionDigits /= 10;
            --places;
        }
        *end++ = '.';
        char* digits = end;
        end += places;
        for (char* p = end; p != digits; fractionDigits /= 10) {
            *--p = static_cast<char>('0' + fractionDigits % 10);
        }
    }
    out.append(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    return true;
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
    std::string text;
    AppendNumberTrimmed(text, x, decimals);
    return text;
}

void AppendNumberTrimmed(std::string& out, double x, int decimals) {
    // Writers put out one of these per coordinate: the common case builds no
    // string of its own, and most values round in integers.
    if (AppendRoundedInIntegers(out, x, decimals)) {
        return;
    }
    constexpr int kMostDecimals = 30;
    if (std::isfinite(x) && decimals >= 0 && decimals <= kMostDecimals) {
        std::array<char, 400> buffer{};
        const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x,
                                                std::chars_format::fixed, decimals);
        if (error == std::errc{}) {
            const char* last = end;
            if (decimals > 0) {
                while (last[-1] == '0') {
                    --last;
                }
                if (last[-1] == '.') {
                    --last;
                }
            }
            out.append(buffer.data(), static_cast<std::size_t>(last - buffer.data()));
            return;
        }
    }
    out += TrimFractionZeros(FixedText(x, decimals));
}

} // namespace kv
