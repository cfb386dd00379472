#include "foundation/numbers/number_texts.hpp"

#include "foundation/text/format.hpp"

namespace kv {

std::string FormatNumberTrimZeros(double x, int decimals) {
    std::string text = FormatString("%.*f", decimals, x);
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
    return TrimFractionZeros(FormatString("%.*f", decimals, x));
}

} // namespace kv
