#pragma once

#include "geometry/primitives/point.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kv {

// The fields of an NC format record that the coordinate formatter reads.
struct NC_NUMBER_FORMAT {
    // 0x01 leading zeros omitted, 0x02 absolute, 0x04 metric.
    std::uint8_t positionFlags = 0x03;
    std::uint8_t leftDigits = 2;
    std::uint8_t rightDigits = 4;
    // 0x02 both axes in every block, 0x04 all digits, 0x08 decimal point.
    std::uint8_t zeroFlags = 0;
};

// The whole NC format record of the settings, 56 bytes as stored: the
// dialect and number format the reader uses, then the NC writer's options.
// Bytes without a field are kept as they were read.
struct NC_FORMAT {
    static constexpr std::uint8_t kDialectExcellon = 0;
    static constexpr std::uint8_t kDialectWessel = 1;
    static constexpr std::uint8_t kDialectSiebMeyer = 2;
    // Zero flags of the writer: tool table header and trailer, both axes in
    // every block, the two zero modes, step-and-repeat codes, time stamp
    // header, unit line, no R repeat blocks.
    static constexpr std::uint8_t kToolTable = 0x01;
    static constexpr std::uint8_t kBothAxes = 0x02;
    static constexpr std::uint8_t kAllDigits = 0x04;
    static constexpr std::uint8_t kDecimalPoint = 0x08;
    static constexpr std::uint8_t kStepRepeatCodes = 0x10;
    static constexpr std::uint8_t kTimeStamp = 0x20;
    static constexpr std::uint8_t kUnitLine = 0x40;
    static constexpr std::uint8_t kNoRepeatBlocks = 0x80;
    // paramFlags: tool parameters in the Sieb & Meyer tool table, table feed
    // in rout sections.
    static constexpr std::uint8_t kToolTableParams = 0x02;
    static constexpr std::uint8_t kRoutTableFeed = 0x04;
    // siebMeyerG11 and excellonM16: after which paths.
    static constexpr std::uint8_t kAfterNoPath = 0;
    static constexpr std::uint8_t kAfterEveryPath = 1;
    static constexpr std::uint8_t kAfterLastPath = 2;

    std::uint8_t dialect = kDialectExcellon;
    std::uint8_t zeroFlags = 0;
    std::uint8_t positionFlags = 0x02;
    std::uint8_t leftDigits = 2;
    std::uint8_t rightDigits = 4;
    std::array<std::uint8_t, 7> unused5{};
    std::uint8_t zeroSet = 0;
    std::uint8_t modeCodes = 0;
    std::array<std::uint8_t, 2> unused14{};
    std::int32_t topMCode = 0;
    std::int32_t bottomMCode = 0;
    std::uint8_t paramFlags = 0;
    std::uint8_t excellonFormat1 = 0;
    std::array<std::uint8_t, 14> unused26{};
    std::int32_t siebMeyerVersion = 0;
    std::uint8_t omitDigitPattern = 0;
    std::uint8_t negativeRoutTools = 0;
    std::uint8_t integerTableFeed = 0;
    std::uint8_t siebMeyerG11 = kAfterNoPath;
    std::uint8_t excellonM16 = kAfterNoPath;
    std::array<std::uint8_t, 7> unused49{};

    // What the coordinate formatter reads of it.
    NC_NUMBER_FORMAT NumberFormat() const {
        return {positionFlags, leftDigits, rightDigits, zeroFlags};
    }

    // The stored image, little-endian.
    static constexpr std::size_t kSize = 56;
    std::array<std::uint8_t, kSize> ToBytes() const;
    static NC_FORMAT FromBytes(std::span<const std::uint8_t, kSize> bytes);

    friend bool operator==(const NC_FORMAT&, const NC_FORMAT&) = default;
};

// The Gerber writer's three-byte record: position flags, left and right digits.
using GERBER_NUMBER_FORMAT = std::array<std::uint8_t, 3>;

enum OutputNumberMode : std::int32_t {
    kModeLeadingOmitted = 0,
    kModeTrailingOmitted = 1,
    kModeAllDigits = 2,
    kModeDecimalPoint = 3,
};

// Turns database coordinates into the numbers of one output file: units,
// digit counts, zero suppression, absolute or incremental, with the modal
// state that lets a writer leave out unchanged axes and repeated G codes.
// Initialised per file from the process-wide database units. A number that
// does not fit throws QXT_EXCEPTION with "Coordinate %c%s is too large for %d
// digit output.\nFormat is: %s". The texts returned are views into the
// object's own buffer, valid until its next formatting call.
class OUTPUT_FORMAT {
public:
    static constexpr std::uint8_t kLeadingOmitted = 0x01;
    static constexpr std::uint8_t kAbsolute = 0x02;
    static constexpr std::uint8_t kMetric = 0x04;
    static constexpr std::uint8_t kZeroBothAxes = 0x02;
    static constexpr std::uint8_t kZeroAllDigits = 0x04;
    static constexpr std::uint8_t kZeroDecimalPoint = 0x08;

    void InitNC(const NC_NUMBER_FORMAT& format);
    void InitGerber(const GERBER_NUMBER_FORMAT& format);
    // The global unit factor from `metric` alone (the output unit per inch or
    // centimetre of the database).
    void SetUnitFactor();
    void ResetModal();
    void SetDecimals(int n);
    void SetOrigin(lPOINT origin) { origin_ = origin; }
    void SetZeroSetPoint(lPOINT point) { zeroSetPoint_ = point; }
    lPOINT ZeroSetPoint() const { return zeroSetPoint_; }
    // Added to every point before the transform (step-and-repeat copies).
    void SetGlobalOffset(lPOINT offset) { globalOffset_ = offset; }
    void SetBothAxes(bool both) { bothAxes_ = both; }
    // G code numbers as "%02d" (two digits) or "%d".
    void SetGFormat(bool twoDigits) { twoDigitG_ = twoDigits; }
    void SetDecimalDivisor(double divisor) { decimalDivisor_ = divisor; }

    // (x, y) plus the global offset through the origin subtraction and the
    // scaling, rounded half away from zero; the no-point marker beyond 32 bits.
    lPOINT TransformPoint(std::int32_t x, std::int32_t y) const;
    bool TransformIsIdentity() const { return scale_ == 1.0 && origin_ == lPOINT{0, 0}; }
    // A length in database units in output integer units.
    std::int32_t ScaleLength(std::int32_t length) const;

    std::string_view FormatCoordinates(std::int32_t x, std::int32_t y, bool forceBoth);
    std::string_view FormatAxisValue(char letter, std::int32_t value);
    std::string_view FormatAxisLength(char letter, std::int32_t length);
    std::string_view FormatOffsetXY(std::int32_t dx, std::int32_t dy);
    std::string_view FormatGCode(int code, bool force);
    std::string_view FormatDecimal(std::int32_t value);
    std::string_view FormatTrimmedDecimal(double value, int decimals);
    bool IsTooLarge(std::int32_t value) const;
    // "%d.%d, %s zeros suppressed, %s, %s".
    std::string Description() const;

    OutputNumberMode Mode() const { return mode_; }
    int TotalDigits() const { return totalDigits_; }
    bool Metric() const { return metric_; }
    bool Absolute() const { return (formatFlags_ & kAbsolute) != 0; }
    double Scale() const { return scale_; }
    double UnitFactor() const { return unitFactor_; }
    lPOINT Last() const { return last_; }
    lPOINT Delta() const { return delta_; }
    // Sets the pen without writing (a writer that formats the axes itself).
    void SetLast(lPOINT last) { last_ = last; }
    int LastGCode() const { return lastGCode_; }
    int pendingCode = -1;
    double lastFeed = -1.0;

private:
    void InitCommon(std::uint8_t flags, std::uint8_t left, std::uint8_t right);
    // Appends the axis text at used_.
    void AppendAxis(char letter, std::int32_t value);
    void AppendDecimal(double value, int decimals);
    [[noreturn]] void ThrowTooLarge(char letter, std::string_view digits) const;
    std::string_view Text() const { return {buffer_.data(), used_}; }

    OutputNumberMode mode_ = kModeLeadingOmitted;
    int lastGCode_ = -1;
    lPOINT last_{0, 0};
    lPOINT delta_{0, 0};
    std::uint8_t formatFlags_ = kLeadingOmitted | kAbsolute;
    int leftDigits_ = 2;
    int rightDigits_ = 4;
    double scale_ = 1.0;
    double decimalDivisor_ = 1.0;
    double unitFactor_ = 1.0;
    int totalDigits_ = 6;
    bool metric_ = false;
    bool bothAxes_ = false;
    int decimals_ = 4;
    bool twoDigitG_ = true;
    lPOINT origin_{0, 0};
    lPOINT zeroSetPoint_{0, 0};
    lPOINT globalOffset_{0, 0};
    std::array<char, 96> buffer_{};
    std::size_t used_ = 0;
};

} // namespace kv
