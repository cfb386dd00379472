/*
 * Checks how OUTPUT_FORMAT turns integer database coordinates into NC and Gerber text, and how
 * NC_FORMAT maps to its stored bytes. The scaling depends on two global settings, the metric flag
 * and the resolution factor, which the fixture sets and later restores. A format is set up with
 * InitNC or InitGerber before it writes. After that it remembers the last point and the last G
 * code, so the result of a call depends on the calls before it.
 */
#include "camcommon/output_format.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/exceptions.hpp"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace kv {
namespace {

// One inch of a fine inch database.
constexpr std::int32_t kInch = 10000000;

class OutputFormatTest : public ::testing::Test {
protected:
    // The initializers save the global settings before the body changes them; the destructor puts
    // them back even after a failed assertion.
    OutputFormatTest() : metric_(MetricDatabase()), resolution_(ResolutionFactor()) {
        SetMetricDatabase(false);
        SetResolutionFactor(1000);
    }
    ~OutputFormatTest() override {
        SetMetricDatabase(metric_);
        SetResolutionFactor(resolution_);
    }

    // Takes a value already in output digits: the message shows the number just as it was passed.
    static std::string TooLargeText(OUTPUT_FORMAT& format, char letter, std::int32_t value) {
        try {
            format.FormatAxisValue(letter, value);
        } catch (const QXT_EXCEPTION& e) {
            return e.Text();
        }
        return "no exception";
    }

private:
    bool metric_;
    int resolution_;
};

struct PointCase {
    const char* name;
    // In order: position flags, digits before the point, digits after it, zero flags. In the
    // position flags, 1 drops leading zeros, 2 means absolute and 4 means millimetres.
    NC_NUMBER_FORMAT format;
    std::int32_t x;
    std::int32_t y;
    const char* text;
};

// Five quarters of an inch are 012500 in 2.4 digits. Without trailing zeros that is 0125, without
// leading zeros 12500. One inch is 25.4 mm, so 3.3 digits give 25400.
TEST_F(OutputFormatTest, WritesAPointInEachNumberMode) {
    const PointCase cases[] = {
        {"trailing omitted", {0x02, 2, 4, 0}, kInch / 4 * 5, 0, "X0125"},
        {"trailing omitted zero", {0x02, 2, 4, 0x02}, 0, kInch, "X0Y01"},
        {"leading omitted", {0x03, 2, 4, 0}, kInch / 4 * 5, 0, "X12500"},
        {"all digits", {0x03, 2, 4, 0x04}, kInch / 4 * 5, -kInch / 2, "X012500Y-005000"},
        {"decimal point", {0x03, 2, 4, 0x08}, kInch / 4 * 5, 2 * kInch, "X1.25Y2.0"},
        {"millimetres", {0x07, 3, 3, 0}, kInch, 0, "X25400"},
    };
    for (const PointCase& c : cases) {
        // A new object for each case, since a used one would leave out axes that match its last
        // point.
        OUTPUT_FORMAT format;
        format.InitNC(c.format);
        EXPECT_EQ(format.FormatCoordinates(c.x, c.y, false), c.text) << c.name;
    }
}

TEST_F(OutputFormatTest, IncrementalWritesDeltasAndLeavesOutUnchangedAxes) {
    OUTPUT_FORMAT format;
    format.InitNC({0x01, 2, 4, 0});
    EXPECT_EQ(format.FormatCoordinates(kInch, kInch, false), "X10000Y10000");
    EXPECT_EQ(format.FormatCoordinates(kInch / 2 * 3, kInch, false), "X5000");
    // The last argument forces both axes, so the unchanged one appears as Y0. X goes from 1.5 back
    // to 1 inch, hence -5000.
    EXPECT_EQ(format.FormatCoordinates(kInch, kInch, true), "X-5000Y0");
}

TEST_F(OutputFormatTest, OriginAndMetricDatabaseScaleEveryPoint) {
    SetMetricDatabase(true);
    OUTPUT_FORMAT format;
    format.SetOrigin({1000000, 0});
    format.InitGerber({0x07, 4, 6});
    // 1 mm of a fine metric database is 1e6 units.
    EXPECT_EQ(format.FormatCoordinates(3500000, 1000000, false), "X2500000Y1000000");
    // The origin outlives a second InitGerber. 25400000 units past it are 25.4 mm, one inch, so
    // 2.4 digits give 10000.
    format.InitGerber({0x03, 2, 4});
    EXPECT_EQ(format.FormatCoordinates(1000000 + 25400000, 0, true), "X10000Y0");
}

TEST_F(OutputFormatTest, ANumberTooLargeForTheDigitsFailsWithTheFormat) {
    OUTPUT_FORMAT format;
    format.InitNC({0x03, 2, 4, 0});
    try {
        format.FormatCoordinates(100 * kInch, 0, false);
        FAIL();
    } catch (const QXT_EXCEPTION& e) {
        // 100 inches in 2.4 digits are 1000000, seven digits where six fit.
        EXPECT_EQ(e.Text(), "Coordinate X1000000 is too large for 6 digit output.\n"
                            "Format is: 2.4, Leading zeros suppressed, Absolute, English");
    }
    EXPECT_TRUE(format.IsTooLarge(1000000));
    // The sign takes no digit, so -999999 still fits.
    EXPECT_FALSE(format.IsTooLarge(-999999));
}

TEST_F(OutputFormatTest, TheNoPointMarkerFailsInEveryModeAndFormat) {
    struct Case {
        const char* name;
        NC_NUMBER_FORMAT format;
    };
    // The last two formats have 11 and 12 digits, more than the ten of 2147483647, so counting
    // digits alone would let the marker through.
    const Case cases[] = {
        {"decimal point", {0x03, 2, 4, 0x08}},
        {"4.7", {0x03, 4, 7, 0}},
        {"5.7 all digits", {0x07, 5, 7, 0x04}},
    };
    for (const Case& c : cases) {
        OUTPUT_FORMAT format;
        format.InitNC(c.format);
        EXPECT_TRUE(format.IsTooLarge(kNoCoordinate)) << c.name;
        EXPECT_NE(
            TooLargeText(format, 'Y', kNoCoordinate).find("Coordinate Y2147483647 is too large"),
            std::string::npos)
            << c.name;
    }
    OUTPUT_FORMAT format;
    format.InitNC({0x07, 5, 7, 0});
    // 100 inches are 2540 mm, or 25400000000 with seven decimals. That fits 12 digits but not a
    // 32-bit integer.
    EXPECT_THROW(format.FormatCoordinates(100 * kInch, 0, false), QXT_EXCEPTION)
        << "beyond 32 bits after scaling to millimetres";
}

TEST_F(OutputFormatTest, GCodesAreModalUnlessForced) {
    OUTPUT_FORMAT format;
    format.InitGerber({0x03, 2, 5});
    EXPECT_EQ(format.FormatGCode(1, false), "G01");
    EXPECT_EQ(format.FormatGCode(1, false), "");
    EXPECT_EQ(format.FormatGCode(1, true), "G01");
    format.SetGFormat(false);
    // With SetGFormat(false) the code loses its leading zero.
    EXPECT_EQ(format.FormatGCode(2, false), "G2");
    format.ResetModal();
    // ResetModal forgets the last code, so the same one is written again without force.
    EXPECT_EQ(format.FormatGCode(2, false), "G2");
}

TEST_F(OutputFormatTest, DecimalsKeepOneDigitAfterThePoint) {
    OUTPUT_FORMAT format;
    format.InitNC({0x03, 2, 4, 0x08});
    EXPECT_EQ(format.FormatDecimal(10000), "1.0");
    EXPECT_EQ(format.FormatDecimal(122500), "12.25");
    EXPECT_EQ(format.FormatTrimmedDecimal(0.0100, 6), "0.01");
    EXPECT_EQ(format.FormatOffsetXY(kInch, -kInch / 2), "X1.0Y-0.5");
    EXPECT_EQ(format.FormatAxisLength('I', kInch / 4), "I0.25");
}

TEST(NCFormatRecord, FieldsSitAtTheirStoredOffsets) {
    const NC_FORMAT fresh;
    EXPECT_EQ(fresh.dialect, NC_FORMAT::kDialectExcellon);
    EXPECT_EQ(fresh.positionFlags, 0x02);
    EXPECT_EQ(fresh.leftDigits, 2);
    EXPECT_EQ(fresh.rightDigits, 4);

    std::array<std::uint8_t, NC_FORMAT::kSize> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Each byte holds its offset plus one, so an expected value tells where its field sits:
        // rightDigits is 5 and lies at offset 4. Wider fields are read low byte first.
        bytes[i] = static_cast<std::uint8_t>(i + 1);
    }
    // This is the highest byte of a four-byte field, so 0xFF makes the number negative.
    bytes[23] = 0xFF; // bottomMCode negative
    const NC_FORMAT format = NC_FORMAT::FromBytes(bytes);
    EXPECT_EQ(format.dialect, 1);
    EXPECT_EQ(format.zeroFlags, 2);
    EXPECT_EQ(format.rightDigits, 5);
    EXPECT_EQ(format.zeroSet, 13);
    EXPECT_EQ(format.modeCodes, 14);
    EXPECT_EQ(format.topMCode, 0x14131211);
    EXPECT_EQ(format.bottomMCode, static_cast<std::int32_t>(0xFF171615));
    EXPECT_EQ(format.paramFlags, 25);
    EXPECT_EQ(format.excellonFormat1, 26);
    EXPECT_EQ(format.siebMeyerVersion, 0x2C2B2A29);
    EXPECT_EQ(format.omitDigitPattern, 45);
    EXPECT_EQ(format.negativeRoutTools, 46);
    EXPECT_EQ(format.integerTableFeed, 47);
    EXPECT_EQ(format.siebMeyerG11, 48);
    EXPECT_EQ(format.excellonM16, 49);
    // Bytes without a field come back as they were.
    EXPECT_EQ(format.ToBytes(), bytes);

    const NC_NUMBER_FORMAT number = format.NumberFormat();
    EXPECT_EQ(number.positionFlags, 3);
    EXPECT_EQ(number.leftDigits, 4);
    EXPECT_EQ(number.rightDigits, 5);
    EXPECT_EQ(number.zeroFlags, 2);
}

} // namespace
} // namespace kv
