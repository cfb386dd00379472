#include "board/board_database.hpp"
#include "board/layer_sets.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "gerber_fixture.hpp"
#include "io/export_file.hpp"
#include "io/gerber/gerber_layer_export.hpp"
#include "io/gerber/gerber_writer.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {
namespace {

// A fine inch job read from Gerber text, then written back.
class GerberWriterTest : public GerberReaderTest {
protected:
    GerberWriterTest() { SetMetricDatabase(false); }

    // The layer written as one file through the output protocol.
    std::string Export(GERBER_FORMAT& format, const std::vector<int>& layers = {1}) {
        EXPORT_RUN run;
        run.SetOverwriteConfirmed(true);
        EXPORT_FILE file;
        const std::string path = root + "/written.gbr";
        EXPECT_TRUE(file.OpenExportFile(run, path, kCodingAscii));
        GERBER_WRITER writer(format, file.Channel());
        writer.WriteGerberHeader(layers);
        writer.WriteGerberLayers(layers);
        writer.WriteGerberEnd();
        EXPECT_TRUE(file.FinishExportFile());
        return Read(path);
    }
    static GERBER_FORMAT Default() {
        GERBER_FORMAT format;
        format.layerName = false;
        return format;
    }
    // The body between the aperture list and the end.
    static std::string Body(const std::string& text) {
        const std::size_t last = text.find("\r\n", text.rfind("%ADD"));
        return text.substr(last == std::string::npos ? 0 : last + 2);
    }
};

const char* const kInchHead = "%FSLAX25Y25*%\n%MOIN*%\n";

TEST_F(GerberWriterTest, FormatStatementsFollowTheCoordinateFlags) {
    ASSERT_TRUE(Import(std::string(kInchHead) + "%ADD10C,0.01*%\nD10*\nX100000Y0D03*\nM02*\n"));
    GERBER_FORMAT format = Default();
    EXPECT_EQ(Export(format).substr(0, 34), "%IPPOS*%\r\n%FSLAX25Y25*%\r\n%MOIN*%\r\n");
    format.coordinateFlags = kCoordMetric;
    format.integerDigits = 3;
    format.decimalDigits = 4;
    const std::string text = Export(format);
    EXPECT_NE(text.find("%FSTIX34Y34*%\r\n%MOMM*%\r\n"), std::string::npos) << text;
    // 25.4 mm with trailing zeros omitted; the way home is a delta.
    EXPECT_NE(text.find("X0254Y0D03*\r\nX-0254D02*\r\nM02*"), std::string::npos) << text;
}

TEST_F(GerberWriterTest, StandardAperturesAreWrittenInAscendingOrder) {
    ASSERT_TRUE(Import(std::string(kInchHead) +
                       "%ADD12R,0.05X0.05*%\n%ADD10C,0.01*%\n%ADD11C,0.01X0.004*%\n"
                       "%ADD13O,0.06X0.03*%\n%ADD14R,0.06X0.03*%\n"
                       "D10*\nX0Y0D03*\nD11*\nX1000D03*\nD12*\nX2000D03*\nD13*\nX3000D03*\n"
                       "D14*\nX4000D03*\nM02*\n"));
    GERBER_FORMAT format = Default();
    const std::string text = Export(format);
    EXPECT_NE(text.find("%ADD10C,0.01*%\r\n%ADD11C,0.01X0.004*%\r\n%ADD12R,0.05X0.05*%\r\n"
                        "%ADD13O,0.06X0.03*%\r\n%ADD14R,0.06X0.03*%\r\n"),
              std::string::npos)
        << text;
}

TEST_F(GerberWriterTest, DrawsChainAndD01IsModalUnlessAsked) {
    ASSERT_TRUE(Import(std::string(kInchHead) +
                       "%ADD10C,0.01*%\nD10*\nX0Y0D02*\nG01X100000D01*\nX100000Y100000D01*\n"
                       "M02*\n"));
    GERBER_FORMAT format = Default();
    const std::string body = Body(Export(format));
    // The reader keeps the later draw first; the chain runs on from it.
    EXPECT_EQ(body, "\r\n%LPD*%\r\nX0Y0D02*\r\nD10*\r\nX100000Y100000D02*\r\nG01*\r\n"
                    "X100000Y0D01*\r\nX0*\r\nM02*\r\n");
    format.outputFlags |= kOutDCodeEachBlock;
    EXPECT_NE(Export(format).find("X100000Y0D01*\r\nX0D01*\r\n"), std::string::npos);
}

TEST_F(GerberWriterTest, AScratchLevelSwitchesPolarityAndMovesHome) {
    ASSERT_TRUE(Import(std::string(kInchHead) +
                       "%ADD10C,0.01*%\nD10*\nX100000Y100000D03*\n%LPC*%\nX200000Y100000D03*\n"
                       "M02*\n"));
    GERBER_FORMAT format = Default();
    const std::string body = Body(Export(format));
    EXPECT_NE(body.find("D03*\r\n\r\n%LPC*%\r\nX0Y0D02*\r\nX200000Y100000D03*"), std::string::npos)
        << body;
}

TEST_F(GerberWriterTest, AHalfCircleInQuadrantModeIsTwoUnsignedQuarterArcs) {
    ASSERT_TRUE(Import(std::string(kInchHead) +
                       "%ADD10C,0.01*%\nD10*\nG75*\nX100000Y0D02*\nG02X-100000Y0I-100000J0D01*\n"
                       "M02*\n"));
    GERBER_FORMAT format = Default();
    format.coordinateFlags &= static_cast<std::uint8_t>(~kCoordFullCircle);
    const std::string body = Body(Export(format));
    EXPECT_NE(body.find("G74*\r\n"), std::string::npos) << body;
    EXPECT_NE(body.find("G02*\r\nX0Y-100000I100000J0D01*\r\nX-100000Y0I0J100000*\r\n"),
              std::string::npos)
        << body;
    format.coordinateFlags |= kCoordFullCircle;
    const std::string full = Body(Export(format));
    EXPECT_NE(full.find("G75*\r\nX100000Y0D02*\r\nG02*\r\nX-100000Y0I-100000J0D01*"),
              std::string::npos)
        << full;
}

TEST_F(GerberWriterTest, ALayerWithoutDataWritesNothingBeforeTheEnd) {
    ASSERT_TRUE(Import(std::string(kInchHead) + "%ADD10C,0.01*%\nD10*\nX0Y0D03*\nM02*\n"));
    GERBER_FORMAT format = Default();
    EXPECT_EQ(Export(format, {2}), "%IPPOS*%\r\n%FSLAX25Y25*%\r\n%MOIN*%\r\nM02*\r\n");
}

TEST_F(GerberWriterTest, RefusalsComeBeforeAnyOutput) {
    ASSERT_TRUE(Import(std::string(kInchHead) + "%ADD10C,0.01*%\nD10*\nX0Y0D03*\nM02*\n"));
    struct Case {
        const char* name;
        GerberDialect dialect;
        CharacterCoding coding;
        bool refused;
    };
    const Case cases[] = {
        {"EIA for Extended", kGerberExtended, kCodingEia, true},
        {"EIA for V2", kGerberExtendedV2, kCodingEia, true},
        {"EBCDIC for V2", kGerberExtendedV2, kCodingEbcdic, true},
        {"EBCDIC for Extended", kGerberExtended, kCodingEbcdic, false},
        {"EIA for Basic", kBasicGerber, kCodingEia, false},
    };
    TEXT_CHANNEL channel;
    for (const Case& c : cases) {
        SetLastErrorNumber(kErrNone);
        GERBER_FORMAT format = Default();
        format.dialect = c.dialect;
        format.coding = c.coding;
        EXPECT_EQ(GERBER_WRITER(format, channel).CheckCharacterCoding(), !c.refused) << c.name;
        if (c.refused && c.coding == kCodingEia) {
            EXPECT_EQ(LastErrorNumber(), 190) << c.name;
        }
    }
    GERBER_FORMAT format = Default();
    format.fillDCode = 77;
    try {
        GERBER_WRITER(format, channel).WriteGerberLayers({1});
        FAIL();
    } catch (const QXT_EXCEPTION& e) {
        EXPECT_EQ(e.Text(), "Cannot fill polygons with D77. It is undefined");
    }
}

TEST_F(GerberWriterTest, LayerNamesAreEscapedAndFileNamesMadeSafe) {
    EXPECT_EQ(EscapeGerberText("GND*1,%a\\b"), "GND\\u002A1\\u002C\\u0025a\\u005Cb");
    EXPECT_EQ(EscapeGerberText("REF\\u002A\\u002A"), "REF\\u002A\\u002A");
    EXPECT_EQ(SafeLayerFileName("/boards/x/top.gtl", 3), "top.gtl");
    EXPECT_EQ(SafeLayerFileName("C:\\cam\\..", 3), "layer3");
    EXPECT_EQ(SafeLayerFileName("", 7), "layer7");
}

} // namespace
} // namespace kv
