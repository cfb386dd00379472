/*
 * Packs copied elements into one block of bytes for the clipboard and takes such a block apart
 * again. Encoding joins a reference text and a job file image; splitting checks the stated lengths
 * against the real size before it hands out views of the two parts. The reference text then goes
 * through ParseClipboardReference, which turns it into a point in database units. A block may come
 * from another program, so each size is checked before it is used.
 */
#include "app/shell/clipboard_block.hpp"

#include "foundation/containers/little_endian.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/numbers/units.hpp"

#include <cmath>
#include <limits>

namespace kv {

namespace {

constexpr std::size_t kLengthBytes = 4;

// Works at whatever offset the block has reached; the words need no alignment.
void AppendWord(std::vector<std::uint8_t>& block, std::uint32_t word) {
    const std::size_t at = block.size();
    block.resize(at + kLengthBytes);
    StoreLe32(block.data() + at, word);
}

// The caller has checked that the word lies inside the block.
std::uint32_t WordAt(std::span<const std::uint8_t> block, std::uint64_t offset) {
    return LoadLe32(block.subspan(offset, kLengthBytes).data());
}

// The name must match exactly, including case. The loop relies on the unit codes from inch to
// micron being consecutive.
int UnitsCodeOfName(std::string_view name) {
    for (int code = kUnitsInch; code <= kUnitsMicron; ++code) {
        if (UnitsName(code) == name) {
            return code;
        }
    }
    return kNoUnits;
}

// The range is tested before the cast: the limit of 1,000,000,000 lies inside 32 bits, so the
// conversion cannot overflow. NaN and infinity fail the first test.
std::optional<std::int32_t> ReferenceCoordinate(double value, double factor) {
    const double scaled = value * factor;
    if (!std::isfinite(scaled) || std::fabs(scaled) > kClipboardReferenceLimit) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(std::llround(scaled));
}

} // namespace

std::optional<std::vector<std::uint8_t>>
EncodeClipboardBlock(std::string_view referenceText, std::span<const std::uint8_t> jobImage) {
    // Summed in 64 bits, so the total cannot wrap. Once the total fits 32 bits, both lengths
    // inside it do too, and the casts below lose nothing.
    const std::uint64_t size =
        std::uint64_t{referenceText.size()} + jobImage.size() + kClipboardBlockOverhead;
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> block;
    block.reserve(size);
    AppendWord(block, static_cast<std::uint32_t>(referenceText.size()));
    block.insert(block.end(), referenceText.begin(), referenceText.end());
    block.push_back(0);
    AppendWord(block, 0);
    AppendWord(block, static_cast<std::uint32_t>(jobImage.size()));
    block.insert(block.end(), jobImage.begin(), jobImage.end());
    return block;
}

std::optional<CLIPBOARD_BLOCK_PARTS> SplitClipboardBlock(std::span<const std::uint8_t> block) {
    const std::uint64_t size = block.size();
    if (size < kLengthBytes) {
        return std::nullopt;
    }
    const std::uint64_t textLength = WordAt(block, 0);
    // Strictly less is needed, so the image has at least one byte, and the length word that ends
    // at textLength + 13 lies inside the block.
    if (textLength + kClipboardBlockOverhead >= size) {
        return std::nullopt;
    }
    // The image length follows 4 bytes of text length, the text, its NUL and the 4 reserved bytes.
    // With a text of 5 bytes it is at 14 and the image starts at 18; an image of 100 bytes makes a
    // block of 118.
    const std::uint64_t imageLength = WordAt(block, textLength + 9);
    if (imageLength != size - textLength - kClipboardBlockOverhead) {
        return std::nullopt;
    }
    const auto* text = reinterpret_cast<const char*>(block.data() + kLengthBytes);
    // The view includes the byte meant for the NUL. An earlier NUL ends the text sooner, and bytes
    // after it are ignored.
    const std::string_view withNul(text, textLength + 1);
    const std::size_t nul = withNul.find('\0');
    if (nul == std::string_view::npos) {
        return std::nullopt;
    }
    return CLIPBOARD_BLOCK_PARTS{withNul.substr(0, nul),
                                 block.subspan(textLength + kClipboardBlockOverhead)};
}

std::optional<lPOINT> ParseClipboardReference(std::string_view text) {
    // The last blank separates the unit from the numbers, so a blank after the unit leaves an
    // empty name.
    const std::size_t blank = text.rfind(' ');
    if (blank == std::string_view::npos) {
        return std::nullopt;
    }
    const int code = UnitsCodeOfName(text.substr(blank + 1));
    if (code == kNoUnits) {
        return std::nullopt;
    }
    const LeadingNumber x = ReadLeadingDouble(text);
    // When x cannot be read, y takes over its zero length, so the one test below covers both
    // numbers.
    const LeadingNumber y = x.length != 0 ? ReadLeadingDouble(text.substr(x.length)) : x;
    if (y.length == 0) {
        return std::nullopt;
    }
    const double factor = UnitsToDatabaseFactor(code);
    const std::optional<std::int32_t> px = ReferenceCoordinate(x.value, factor);
    const std::optional<std::int32_t> py = ReferenceCoordinate(y.value, factor);
    if (!px || !py) {
        return std::nullopt;
    }
    return lPOINT{*px, *py};
}

} // namespace kv
