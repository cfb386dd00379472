/*
 * Database coordinates become output integers here, and the integers become axis words, G codes
 * and decimals. Initialisation derives one scale from the units and digit counts. Transformed
 * points then go through the shared axis writer, which pads, checks and trims. All texts are built
 * in one buffer, tracked by used_, so a caller must use or copy each text before asking for the
 * next. The last point and last G code are remembered between calls, so call order decides what is
 * left out. The end of the code converts the NC format record to and from its fixed byte layout.
 */
#include "camcommon/output_format.hpp"

#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/text/format.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kv {

namespace {

// The database holds this many decimals of its inch or centimetre.
int DatabaseDecimals() {
    return ResolutionFactor() == 1000 ? 7 : 6;
}

std::int32_t ScaleRounded(double v) {
    // The negated comparison also catches NaN, which fails every comparison and so must not reach
    // the integer conversion.
    if (!(std::fabs(v) < 2147483647.0)) {
        return kNoCoordinate;
    }
    return RoundToInt(v);
}

} // namespace

// Must run before formatting, since scale, digit limit and mode all come from here. It clears the
// global offset and the pen position but leaves the origin alone, so a step offset has to be set
// afterwards.
void OUTPUT_FORMAT::InitCommon(std::uint8_t flags, std::uint8_t left, std::uint8_t right) {
    formatFlags_ = flags;
    leftDigits_ = left;
    rightDigits_ = right;
    metric_ = (flags & kMetric) != 0;
    SetUnitFactor();
    scale_ = unitFactor_;
    // Drops the database decimals the output does not keep. With 6 database decimals, inch to inch
    // and 4 right digits, d is 2 and the scale 0.01, so 1500000 (1.5 inch) becomes 15000. A
    // negative d multiplies instead.
    const int d = DatabaseDecimals() - rightDigits_;
    scale_ = d >= 0 ? scale_ / std::pow(10.0, d) : scale_ * std::pow(10.0, -d);
    totalDigits_ = leftDigits_ + rightDigits_;
    SetDecimals(rightDigits_);
    mode_ = (flags & kLeadingOmitted) != 0 ? kModeLeadingOmitted : kModeTrailingOmitted;
    globalOffset_ = {0, 0};
    ResetModal();
    last_ = {0, 0};
    delta_ = {0, 0};
}

void OUTPUT_FORMAT::InitNC(const NC_NUMBER_FORMAT& format) {
    InitCommon(format.positionFlags, format.leftDigits, format.rightDigits);
    bothAxes_ = (format.zeroFlags & kZeroBothAxes) != 0;
    // Overrides the mode InitCommon chose from the position flags; the decimal point wins when
    // both zero flags are set.
    if ((format.zeroFlags & kZeroDecimalPoint) != 0) {
        mode_ = kModeDecimalPoint;
        // Scaled values are still integers with rightDigits_ implied decimals; dividing by this
        // puts the point back, 15000 becoming 1.5 with 4 right digits.
        decimalDivisor_ = std::pow(10.0, rightDigits_);
    } else if ((format.zeroFlags & kZeroAllDigits) != 0) {
        mode_ = kModeAllDigits;
    }
}

void OUTPUT_FORMAT::InitGerber(const GERBER_NUMBER_FORMAT& format) {
    InitCommon(format[0], format[1], format[2]);
}

void OUTPUT_FORMAT::SetUnitFactor() {
    const bool database = MetricDatabase();
    unitFactor_ = 1.0;
    if (database && !metric_) {
        unitFactor_ = 1.0 / 2.54;
    } else if (!database && metric_) {
        unitFactor_ = 2.54;
    }
    // Metric output counts in millimetres while a metric database counts in centimetres. From an
    // inch database the factor is therefore 2.54 * 10 = 25.4. This step must follow the choice
    // above.
    if (metric_) {
        unitFactor_ *= 10.0;
    }
}

// No G code in use is negative, so -1 makes the next FormatGCode write its code even without
// force. The pen position is not touched.
void OUTPUT_FORMAT::ResetModal() {
    pendingCode = -1;
    lastGCode_ = -1;
    lastFeed = -1.0;
}

void OUTPUT_FORMAT::SetDecimals(int n) {
    decimals_ = n;
}

lPOINT OUTPUT_FORMAT::TransformPoint(std::int32_t x, std::int32_t y) const {
    // Summed in 64 bits, because coordinate, offset and origin together can exceed 32 bits.
    const std::int64_t px = std::int64_t{x} + globalOffset_.x - origin_.x;
    const std::int64_t py = std::int64_t{y} + globalOffset_.y - origin_.y;
    if (scale_ == 1.0) {
        const auto fits = [](std::int64_t v) { return v > -0x7FFFFFFF && v < 0x7FFFFFFF; };
        return fits(px) && fits(py)
                   ? lPOINT{static_cast<std::int32_t>(px), static_cast<std::int32_t>(py)}
                   : kNoPoint;
    }
    const std::int32_t sx = ScaleRounded(static_cast<double>(px) * scale_);
    const std::int32_t sy = ScaleRounded(static_cast<double>(py) * scale_);
    // One axis out of range voids the whole point, so no half-valid point is passed on.
    return sx == kNoCoordinate || sy == kNoCoordinate ? kNoPoint : lPOINT{sx, sy};
}

// Lengths get the scale only; origin and global offset apply to positions.
std::int32_t OUTPUT_FORMAT::ScaleLength(std::int32_t length) const {
    return scale_ == 1.0 ? length : ScaleRounded(length * scale_);
}

// An axis is written when it moved since the last call, or when both are demanded. From (100, 200)
// to (100, 350) in output units, absolute gives only Y with 350 and incremental only Y with 150.
// An unmoved point gives an empty text.
std::string_view OUTPUT_FORMAT::FormatCoordinates(std::int32_t x, std::int32_t y, bool forceBoth) {
    const lPOINT p = TransformPoint(x, y);
    const bool none = p == kNoPoint;
    const bool absolute = Absolute();
    // The difference is taken between already rounded output points, so incremental moves add up
    // to the absolute position without accumulating rounding error.
    delta_ = none ? kNoPoint
                  : lPOINT{static_cast<std::int32_t>(std::int64_t{p.x} - last_.x),
                           static_cast<std::int32_t>(std::int64_t{p.y} - last_.y)};
    last_ = p;
    used_ = 0;
    const bool both = forceBoth || bothAxes_;
    if (delta_.x != 0 || both) {
        AppendAxis('X', absolute || none ? p.x : delta_.x);
    }
    if (delta_.y != 0 || both) {
        AppendAxis('Y', absolute || none ? p.y : delta_.y);
    }
    return Text();
}

std::string_view OUTPUT_FORMAT::FormatAxisValue(char letter, std::int32_t value) {
    used_ = 0;
    AppendAxis(letter, value);
    return Text();
}

std::string_view OUTPUT_FORMAT::FormatAxisLength(char letter, std::int32_t length) {
    return FormatAxisValue(letter, ScaleLength(length));
}

// Writes both axes even when zero, and leaves the pen position unchanged.
std::string_view OUTPUT_FORMAT::FormatOffsetXY(std::int32_t dx, std::int32_t dy) {
    used_ = 0;
    AppendAxis('X', ScaleLength(dx));
    AppendAxis('Y', ScaleLength(dy));
    return Text();
}

std::string_view OUTPUT_FORMAT::FormatGCode(int code, bool force) {
    used_ = 0;
    if (!force && code == lastGCode_) {
        return Text();
    }
    lastGCode_ = code;
    buffer_[0] = 'G';
    char* out = buffer_.data() + 1;
    if (twoDigitG_ && code >= 0 && code < 10) {
        *out++ = '0';
    }
    out = std::to_chars(out, buffer_.data() + buffer_.size(), code).ptr;
    used_ = static_cast<std::size_t>(out - buffer_.data());
    return Text();
}

// Takes a scaled integer and applies the decimal divisor, unlike FormatTrimmedDecimal, which
// prints its value as given.
std::string_view OUTPUT_FORMAT::FormatDecimal(std::int32_t value) {
    used_ = 0;
    AppendDecimal(value / decimalDivisor_, decimals_);
    return Text();
}

std::string_view OUTPUT_FORMAT::FormatTrimmedDecimal(double value, int decimals) {
    used_ = 0;
    AppendDecimal(value, decimals);
    return Text();
}

// Answers beforehand whether AppendAxis would throw for this value, so the two digit limits must
// stay in step. With 6 digits in all, 999999 fits and 1000000 does not; the sign is not counted.
bool OUTPUT_FORMAT::IsTooLarge(std::int32_t value) const {
    if (value == kNoCoordinate) {
        return true;
    }
    if (mode_ == kModeDecimalPoint) {
        return false;
    }
    // Negating in unsigned arithmetic keeps the most negative value defined.
    const std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    int digits = 1;
    for (std::uint32_t m = magnitude; m >= 10; m /= 10) {
        ++digits;
    }
    return digits > totalDigits_;
}

std::string OUTPUT_FORMAT::Description() const {
    return FormatString("%d.%d, %s zeros suppressed, %s, %s", leftDigits_, rightDigits_,
                        (formatFlags_ & kLeadingOmitted) != 0 ? "Leading" : "Trailing",
                        Absolute() ? "Absolute" : "Incremental", metric_ ? "Metric" : "English");
}

// With 2.4 digits, 15000 becomes X15000 with leading zeros omitted, X015 with trailing zeros
// omitted and X015000 with all digits.
void OUTPUT_FORMAT::AppendAxis(char letter, std::int32_t value) {
    char* const start = buffer_.data() + used_;
    start[0] = letter;
    char* out = start + 1;
    if (value == kNoCoordinate) {
        const auto r = std::to_chars(out, out + 16, value);
        ThrowTooLarge(letter, std::string_view(out, static_cast<std::size_t>(r.ptr - out)));
    }
    if (mode_ == kModeDecimalPoint) {
        // Steps past the letter, since AppendDecimal starts writing at used_.
        used_ += 1;
        AppendDecimal(value / decimalDivisor_, decimals_);
        return;
    }
    char digits[16];
    const std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    const auto r = std::to_chars(digits, digits + sizeof digits, magnitude);
    const int count = static_cast<int>(r.ptr - digits);
    if (value < 0) {
        *out++ = '-';
    }
    if (mode_ != kModeLeadingOmitted) {
        for (int i = count; i < totalDigits_; ++i) {
            *out++ = '0';
        }
    }
    for (int i = 0; i < count; ++i) {
        *out++ = digits[i];
    }
    const std::size_t length = static_cast<std::size_t>(out - (start + 1));
    // Checked before trailing zeros are trimmed: 1000000 in 2.4 would shrink to a harmless looking
    // 1, which a reader takes as 10 instead of 100.
    if (length > static_cast<std::size_t>(totalDigits_) + (value < 0 ? 1u : 0u)) {
        ThrowTooLarge(letter, std::string_view(start + 1, length));
    }
    if (mode_ == kModeTrailingOmitted) {
        // Stops at the first digit, so zero is written as 0 and not as a bare letter.
        while (out - 1 > start + 1 && out[-1] == '0') {
            --out;
        }
    }
    used_ = static_cast<std::size_t>(out - buffer_.data());
}

// Trims trailing zeros but keeps one digit after the point: 1.5000 gives 1.5 and 2.0000 gives 2.0.
void OUTPUT_FORMAT::AppendDecimal(double value, int decimals) {
    char* const start = buffer_.data() + used_;
    char* const end = buffer_.data() + buffer_.size();
    const auto r = std::to_chars(start, end, value, std::chars_format::fixed, decimals);
    char* out = r.ptr;
    const char* point = start;
    while (point < out && *point != '.') {
        ++point;
    }
    // With zero decimals to_chars writes no point, so one is added to keep the number recognisable
    // as a decimal.
    if (point == out) {
        *out++ = '.';
        *out++ = '0';
    } else {
        while (out - 1 > point + 1 && out[-1] == '0') {
            --out;
        }
        if (out - 1 == point) {
            *out++ = '0';
        }
    }
    used_ = static_cast<std::size_t>(out - buffer_.data());
}

void OUTPUT_FORMAT::ThrowTooLarge(char letter, std::string_view digits) const {
    ThrowError("Coordinate %c%s is too large for %d digit output.\nFormat is: %s", letter,
               std::string(digits), totalDigits_, Description());
}

namespace {

// Byte offsets of the NC format record's wider fields.
constexpr std::size_t kTopMCodeAt = 16;
constexpr std::size_t kBottomMCodeAt = 20;
constexpr std::size_t kSiebMeyerVersionAt = 40;

// Shifting makes the stored order independent of the host: 0x01020304 is stored as 04 03 02 01.
void PutFormatWord(std::array<std::uint8_t, NC_FORMAT::kSize>& bytes, std::size_t at,
                   std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
}

std::int32_t FormatWordAt(std::span<const std::uint8_t, NC_FORMAT::kSize> bytes, std::size_t at) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        bits |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    }
    return static_cast<std::int32_t>(bits);
}

// The array's own size decides how many bytes move, so resizing an unused field would shift into
// its neighbours or leave a gap.
template <std::size_t N>
void CopyFormatBytes(std::span<const std::uint8_t, NC_FORMAT::kSize> from, std::size_t at,
                     std::array<std::uint8_t, N>& to) {
    std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(at), N, to.begin());
}

template <std::size_t N>
void PutFormatBytes(std::array<std::uint8_t, NC_FORMAT::kSize>& bytes, std::size_t at,
                    const std::array<std::uint8_t, N>& from) {
    std::copy(from.begin(), from.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

} // namespace

// The fields and unused runs together cover all 56 bytes, such as 26 to 39 before the word at 40.
// Offsets here and in FromBytes must change together.
std::array<std::uint8_t, NC_FORMAT::kSize> NC_FORMAT::ToBytes() const {
    std::array<std::uint8_t, kSize> bytes{};
    bytes[0] = dialect;
    bytes[1] = zeroFlags;
    bytes[2] = positionFlags;
    bytes[3] = leftDigits;
    bytes[4] = rightDigits;
    PutFormatBytes(bytes, 5, unused5);
    bytes[12] = zeroSet;
    bytes[13] = modeCodes;
    PutFormatBytes(bytes, 14, unused14);
    PutFormatWord(bytes, kTopMCodeAt, topMCode);
    PutFormatWord(bytes, kBottomMCodeAt, bottomMCode);
    bytes[24] = paramFlags;
    bytes[25] = excellonFormat1;
    PutFormatBytes(bytes, 26, unused26);
    PutFormatWord(bytes, kSiebMeyerVersionAt, siebMeyerVersion);
    bytes[44] = omitDigitPattern;
    bytes[45] = negativeRoutTools;
    bytes[46] = integerTableFeed;
    bytes[47] = siebMeyerG11;
    bytes[48] = excellonM16;
    PutFormatBytes(bytes, 49, unused49);
    return bytes;
}

// Values are taken over without range checks, so a record read and stored again yields the same
// bytes.
NC_FORMAT NC_FORMAT::FromBytes(std::span<const std::uint8_t, kSize> bytes) {
    NC_FORMAT format;
    format.dialect = bytes[0];
    format.zeroFlags = bytes[1];
    format.positionFlags = bytes[2];
    format.leftDigits = bytes[3];
    format.rightDigits = bytes[4];
    CopyFormatBytes(bytes, 5, format.unused5);
    format.zeroSet = bytes[12];
    format.modeCodes = bytes[13];
    CopyFormatBytes(bytes, 14, format.unused14);
    format.topMCode = FormatWordAt(bytes, kTopMCodeAt);
    format.bottomMCode = FormatWordAt(bytes, kBottomMCodeAt);
    format.paramFlags = bytes[24];
    format.excellonFormat1 = bytes[25];
    CopyFormatBytes(bytes, 26, format.unused26);
    format.siebMeyerVersion = FormatWordAt(bytes, kSiebMeyerVersionAt);
    format.omitDigitPattern = bytes[44];
    format.negativeRoutTools = bytes[45];
    format.integerTableFeed = bytes[46];
    format.siebMeyerG11 = bytes[47];
    format.excellonM16 = bytes[48];
    CopyFormatBytes(bytes, 49, format.unused49);
    return format;
}

} // namespace kv
