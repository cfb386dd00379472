/*
 * Checks the byte images of the D-code table and the tool table against fixed offsets. Numbers are
 * stored low byte first, and links that are pointers or chains in memory become indexes in the
 * image. Word and Double decode bytes by shifting, so the checks do not depend on the host's byte
 * order.
 */
#include "board/dcodes/thermal_shapes.hpp"
#include "board/tables/table_images.hpp"
#include "board_fixture.hpp"

#include <bit>
#include <cstring>

namespace kv {

namespace {

using TableImagesTest = BoardTest;

std::uint32_t Word(const std::uint8_t* p) {
    // The top byte is cast first because shifting it as an int could reach the sign bit. Bytes D2
    // 04 00 00 give 1234.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

double Double(const std::uint8_t* p) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) {
        bits = bits << 8 | p[i];
    }
    return std::bit_cast<double>(bits);
}

TEST_F(TableImagesTest, DCodeRecordsHoldFieldsAtTheirOffsets) {
    DIX_DESC* round = dcodes().GetOrAddDCode(11);
    round->shape = MakeShape(kShapeRect, 300, 200, 30);
    round->marks = 0x21;
    round->flashCount = 4;
    round->straightCount = 5;
    round->arcCount = 6;
    round->transcodeLink = 2;
    const auto image = DixDescImage(dcodes(), dcodes().GetDCodeIndex(11));
    std::array<std::uint8_t, 64> expected{};
    // These nine words fill offsets 0 to 35. The array starts zeroed and is compared whole, so
    // stray bytes in the gaps between fields would fail the test too.
    const std::uint32_t words[] = {11, 0x21, 4, 5, 6, 0, 0, 300, 200};
    for (std::size_t i = 0; i < 9; ++i) {
        for (std::size_t b = 0; b < 4; ++b) {
            expected[4 * i + b] = static_cast<std::uint8_t>(words[i] >> (8 * b));
        }
    }
    const auto rotation = std::bit_cast<std::uint64_t>(30.0);
    for (std::size_t b = 0; b < 8; ++b) {
        expected[40 + b] = static_cast<std::uint8_t>(rotation >> (8 * b));
    }
    expected[48] = kShapeRect;
    expected[49] = kShapeEmpty;
    expected[56] = 2;
    EXPECT_EQ(image, expected);
}

TEST_F(TableImagesTest, OwnedBlocksAndToolLinksAreIndexes) {
    DIX_DESC* thermal = dcodes().GetOrAddDCode(11);
    MakeThermalShape(thermal->shape, THERMAL_PARAMS{1000, 600, 100, 45, 4});
    DIX_DESC* custom = dcodes().GetOrAddDCode(12);
    custom->shape = MakeShape(kShapeCustom, 50, 50);
    custom->shape.custom = std::make_unique<CUSTOM_SHAPE_DATA>();
    for (const std::int32_t number : {13, 14}) {
        DIX_DESC* record = dcodes().GetOrAddDCode(number);
        record->shape = MakeShape(kShapeTool, 250, 3);
        SetShapeToolType7(record->shape);
    }
    const std::vector<std::uint8_t> image = DCodeTableImage(dcodes());
    ASSERT_EQ(image.size(), 10001u * 64);
    const auto at = [&](std::int32_t number) {
        return image.data() + 64 * dcodes().GetDCodeIndex(number);
    };
    // A shape that owns a block stores its own index plus one, which leaves 0 free to mean no
    // link.
    EXPECT_EQ(Word(at(11) + 24), dcodes().GetDCodeIndex(11) + 1);
    EXPECT_EQ(Word(at(12) + 24), dcodes().GetDCodeIndex(12) + 1);
    // Both records use tool 3, and the later one heads the chain: the head leads to 14, 14 to 13,
    // and 13 ends it with 0.
    EXPECT_EQ(Word(at(14) + 24), dcodes().GetDCodeIndex(13) + 1);
    EXPECT_EQ(Word(at(13) + 24), 0u);
    EXPECT_EQ(dcodes().toolChainHeads[3], dcodes().GetDCodeIndex(14) + 1);
    EXPECT_EQ(Word(at(13) + 32), 3u);
    EXPECT_EQ(at(11)[48], kShapeThermal);
    EXPECT_EQ(image[64 * 10000 + 48], kShapeUndefined);
}

TEST_F(TableImagesTest, ToolTableLayout) {
    tools().useCount[3] = 7;
    tools().diameter[3] = 1234;
    tools().type[3] = kToolVia;
    tools().params[3].p = {1, 2, 3, 4, 5};
    tools().params[3].q = 9;
    tools().params[3].units = kToolUnitsMetric;
    tools().diametersChanged = 1;
    const std::vector<std::uint8_t> image = ToolTableImage(tools());
    // 256 counts and 256 diameters of 4 bytes end at 2048, 256 type bytes at 2304, 256 parameter
    // records of 48 bytes at 14592, and one flag byte follows.
    ASSERT_EQ(image.size(), 14593u);
    EXPECT_EQ(Word(&image[12]), 7u);
    EXPECT_EQ(Word(&image[1024 + 12]), 1234u);
    EXPECT_EQ(image[2048 + 3], kToolVia);
    const std::uint8_t* params = &image[2304 + 48 * 3];
    EXPECT_EQ(Double(params), 1);
    EXPECT_EQ(Double(params + 32), 5);
    EXPECT_EQ(Word(params + 40), 9u);
    EXPECT_EQ(Word(params + 44), 2u);
    EXPECT_EQ(image[14592], 1);
    // Tool 1 was not touched, so its slot shows the default diameter and not 0.
    EXPECT_EQ(Word(&image[1024 + 4]), static_cast<std::uint32_t>(DefaultToolDiameter()));
}

} // namespace

} // namespace kv
