#include "io/gerber/read/plain_blocks.hpp"

#include "foundation/text/digit_runs.hpp"
#include "foundation/text/strings.hpp"
#include "io/gerber/read/gerber_codes.hpp"

namespace kv {

namespace {

constexpr int kPlainGDigits = 3;
// Enough for the highest aperture; a longer D code goes the character way.
constexpr int kPlainDDigits = 5;

// The fields read so far; given to the block only once its end is reached.
struct PLAIN_FIELDS {
    std::uint32_t fields = 0;
    int gCode = -1;
    int dOperation = 0;
    std::int64_t aperture = -1;
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t i = 0;
    std::int64_t j = 0;

    // False when the field was there already: a question for the character
    // reading.
    bool Mark(std::uint32_t field) {
        if ((fields & field) != 0) {
            return false;
        }
        fields |= field;
        return true;
    }
};

// A G or D code of 1 to max digits: short, so read a byte at a time.
const char* ReadPlainCode(const char* at, const char* end, int max, std::int64_t& value) {
    const char* const first = at;
    std::int64_t read = 0;
    for (; at != end && IsAsciiDigit(*at); ++at) {
        if (at - first == max) {
            return nullptr;
        }
        read = read * 10 + (*at - '0');
    }
    if (at == first || at == end) {
        return nullptr;
    }
    value = read;
    return at;
}

// A coordinate's sign and digits from at: the end of the number, or null.
const char* ReadPlainCoordinate(const char* at, const char* end, const COORD_READ_STATE& numbers,
                                std::int64_t& value) {
    const bool negative = at != end && *at == '-';
    if (at != end && (*at == '-' || *at == '+')) {
        ++at;
    }
    const char* const number = ReadDigitRun(at, end, numbers.totalDigits, value);
    if (number == nullptr || *number == '.') {
        return nullptr;
    }
    if (numbers.padTrailing) {
        value = PadDigits(value, static_cast<int>(number - at), numbers.totalDigits);
    }
    if (negative) {
        value = -value;
    }
    return number;
}

// The field of the letter, its digits from at: the end of the field, or
// null where the character reading must take the block.
const char* ReadPlainField(char letter, const char* at, const char* end,
                           const COORD_READ_STATE& numbers, PLAIN_FIELDS& read) {
    switch (letter) {
    case 'X':
        return read.Mark(kFieldX) ? ReadPlainCoordinate(at, end, numbers, read.x) : nullptr;
    case 'Y':
        return read.Mark(kFieldY) ? ReadPlainCoordinate(at, end, numbers, read.y) : nullptr;
    case 'I':
        return read.Mark(kFieldI) ? ReadPlainCoordinate(at, end, numbers, read.i) : nullptr;
    case 'J':
        return read.Mark(kFieldJ) ? ReadPlainCoordinate(at, end, numbers, read.j) : nullptr;
    case 'G': {
        std::int64_t code = 0;
        const char* const next = ReadPlainCode(at, end, kPlainGDigits, code);
        if (next == nullptr || StartsTextBlock(code) || !read.Mark(kFieldG)) {
            return nullptr;
        }
        read.gCode = static_cast<int>(code);
        return next;
    }
    case 'D': {
        std::int64_t code = 0;
        const char* const next = ReadPlainCode(at, end, kPlainDDigits, code);
        if (next == nullptr || code > kHighestGerberAperture) {
            return nullptr;
        }
        if (code >= 4) {
            read.aperture = code;
            return read.Mark(kFieldT) ? next : nullptr;
        }
        read.dOperation = code == 0 ? 2 : static_cast<int>(code);
        return read.Mark(kFieldD) ? next : nullptr;
    }
    default:
        return nullptr;
    }
}

} // namespace

std::int64_t PadDigits(std::int64_t value, int kept, int totalDigits) {
    for (int k = kept; k < totalDigits && value < kNumberLimit; ++k) {
        value *= 10;
    }
    return value;
}

bool StartsTextBlock(std::int64_t gCode) {
    return gCode == 4 || (gCode >= 40 && gCode <= 49) || gCode == 56 || gCode == 57;
}

std::size_t ScanPlainBlock(std::string_view bytes, const COORD_READ_STATE& numbers,
                           GERBER_BLOCK& block) {
    if (numbers.totalDigits <= 0 || numbers.totalDigits > kUnlimitedDigits) {
        return 0;
    }
    PLAIN_FIELDS read;
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    while (at != end) {
        const char letter = *at++;
        if (letter == '*') {
            if (read.fields == 0) {
                return 0;
            }
            block.fields = read.fields;
            block.gCode = read.gCode;
            block.dOperation = read.dOperation;
            block.aperture = read.aperture;
            block.x = read.x;
            block.y = read.y;
            block.i = read.i;
            block.j = read.j;
            return static_cast<std::size_t>(at - 1 - bytes.data());
        }
        at = ReadPlainField(letter, at, end, numbers, read);
        if (at == nullptr) {
            return 0;
        }
    }
    return 0;
}

} // namespace kv
