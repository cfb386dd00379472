/*
 * Checks how aperture shapes become lists of packed primitives and how such lists are merged,
 * compacted, scaled, transformed and stored as bytes. A CUSTOM_SHAPE_BUILDER collects the packed
 * primitives, FinishBlock or FinishCustomShape makes a list of them, and PrimsOf unpacks a list so
 * that expectations can be plain numbers. The compaction, round trip and damage tests share the
 * block from EveryPrimitive and reach into it by byte offset, so they depend on the order in which
 * it adds its primitives. Tests of whole shapes mostly read the result from x and y, the extent
 * about the origin.
 */
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/custom_shape_blocks.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board_fixture.hpp"
#include "foundation/containers/little_endian.hpp"
#include "geometry/primitives/rotation.hpp"

#include <random>
#include <stdexcept>

namespace kv {

namespace {

using CustomShapesTest = BoardTest;

// Unpacked copy of one primitive. Bytes 2 and 3 are left out, so a comparison of PRIMs says
// nothing about them.
struct PRIM {
    std::uint8_t polarity;
    std::uint8_t type;
    std::vector<std::int32_t> words; // the words from byte 4 on
};

// Walks the packed list with ForEachPrimitive and copies each primitive out. The expectation on
// the walk's result makes a list that can't be walked to its end fail the calling test too.
std::vector<PRIM> PrimsOf(const CUSTOM_SHAPE_DATA& list) {
    std::vector<PRIM> prims;
    EXPECT_TRUE(ForEachPrimitive(ViewOf(list), [&prims](std::span<const std::uint8_t> p) {
        PRIM prim{p[0], p[1], {}};
        // Reads at most eight words, at offsets 4 to 32, and drops a tail shorter than four bytes.
        // Eight is just enough for the four corners of the diamond; longer primitives are compared
        // by their first eight words.
        for (std::size_t at = 4; at + 4 <= p.size() && at < 36; at += 4) {
            prim.words.push_back(LoadLeI32(p.data() + at));
        }
        prims.push_back(prim);
        return true;
    }));
    return prims;
}

// A shape without a primitive list gives an empty vector, so a caller's size check fails instead
// of a null list being read.
std::vector<PRIM> PrimsOfShape(const DC_SHAPE& shape) {
    const SHAPE_PRIMITIVES primitives = GetShapeAsPrimitives(shape);
    return primitives.list != nullptr ? PrimsOf(*primitives.list) : std::vector<PRIM>{};
}

// A circle outline (four arcs) with a square hole.
GroupListPtr RingWithSquareHole() {
    GroupListPtr group(NewPolyGroup(new lPOLY(0, 0, 1000)));
    auto* hole = new lPOLY;
    // Pairs of x and y: lower left, upper left, upper right, lower right, which is clockwise with
    // y pointing up.
    const std::int32_t words[] = {-100, -100, -100, 100, 100, 100, 100, -100};
    hole->SetVertexWords(words, 0);
    // The box follows from the corners, so it is worked out after they are set and before the hole
    // joins the group.
    hole->RecomputeBBox();
    group->AddHole(hole);
    return group;
}

// A block holding every primitive type.
std::unique_ptr<CUSTOM_SHAPE_DATA> EveryPrimitive() {
    // The order matters to the tests. The circle comes first, so its 16 bytes end where
    // CompactionDropsGaps inserts a gap, and its centre x is the word at byte 8 that
    // BlocksRoundTripThroughBytes alters. The polygon list comes last, so DamagedBlocksAreRefused
    // can find it by counting back from the end. Paint and scratch are both present, which makes
    // the summary mixed.
    CUSTOM_SHAPE_BUILDER builder("PAD1", kCustomKindMda);
    const lPOINT triangle[] = {{0, 0}, {100, 0}, {0, 100}};
    lARC arc = lARC::SetCircle({10, 20}, 50);
    // Arc ends are relative to the centre: this one is the top of the circle, at {10, 70} on the
    // board. The quadrant mask depends on the ends and has to be computed after they change.
    arc.end = {0, 50};
    arc.ComputeQuadrantMask();
    builder.AddShapePrimitive(CirclePrimitive(100, {1, 2}), kPrimPaint);
    builder.AddShapePrimitive(RectPrimitive(30, 40, {-5, 6}), kPrimScratch);
    builder.AddShapePrimitive(LinePrimitive(kPrimFlatLine, 10, {0, 0}, {70, 80}), kPrimPaint);
    builder.AddShapePrimitive(LinePrimitive(kPrimRoundLine, 12, {-70, 0}, {0, -80}), kPrimPaint);
    builder.AddShapePrimitive(RingPrimitive(90, 40, {3, 3}), kPrimPaint);
    builder.AddShapePrimitive(VertexPrimitive(triangle), kPrimScratch);
    // The alternative type shares the layout of the ordinary polygon, so a packed polygon with
    // another type in byte 1 is enough. The arc line below is treated the same way.
    std::vector<std::uint8_t> alt = VertexPrimitive(triangle);
    alt[1] = kPrimPolygonAlt;
    builder.AddShapePrimitive(alt, kPrimPaint);
    builder.AddShapePrimitive(ArcLinePrimitive(8, arc), kPrimPaint);
    std::vector<std::uint8_t> arcAlt = ArcLinePrimitive(9, arc);
    arcAlt[1] = kPrimArcLineAlt;
    builder.AddShapePrimitive(arcAlt, kPrimPaint);
    builder.AddShapePrimitive(PolyListPrimitive(*RingWithSquareHole()), kPrimPaint);
    return builder.FinishBlock();
}

// A gap stores its whole length, header included, as a 32-bit value at byte 2. The size must
// therefore be at least 6 for that value to fit.
std::vector<std::uint8_t> Gap(std::uint32_t size) {
    std::vector<std::uint8_t> gap(size);
    gap[1] = kPrimGap;
    StoreLe32(gap.data() + 2, size);
    return gap;
}

// Names in angle brackets are the kind that converted shapes receive, such as "<Rectangle>", and *
// and ? are refused as well.
TEST(CustomShapeNames, UsableNames) {
    EXPECT_FALSE(IsUsableCustomName("<Round>"));
    EXPECT_TRUE(IsUsableCustomName("PAD1"));
    EXPECT_FALSE(IsUsableCustomName("A*"));
    EXPECT_FALSE(IsUsableCustomName("B?"));
    EXPECT_FALSE(IsUsableCustomName(""));
}

TEST_F(CustomShapesTest, BuiltInKindsDecompose) {
    struct Case {
        DC_SHAPE shape;
        std::vector<PRIM> prims;
    };
    // A rectangle becomes a flat line as wide as its short side, running along the long one. An
    // odd length puts the extra unit on the positive end: 101 runs from -50 to 51. An obround's
    // round caps add half the width at both ends, so 100 by 40 leaves a line of 60, from -30 to
    // 30. The bullet's rectangle covers -50 to 30, and its circle of 40 about x = 30 reaches 50.
    // For round and diamond the second size is the hole, a scratch circle.
    const Case cases[] = {
        {MakeShape(kShapeRound, 100, 40),
         {{kPrimPaint, kPrimCircle, {100, 0, 0}}, {kPrimScratch, kPrimCircle, {40, 0, 0}}}},
        {MakeShape(kShapeRect, 100, 40), {{kPrimPaint, kPrimFlatLine, {40, -50, 0, 50, 0}}}},
        {MakeShape(kShapeRect, 40, 101), {{kPrimPaint, kPrimFlatLine, {40, 0, -50, 0, 51}}}},
        {MakeShape(kShapeObround, 40, 100), {{kPrimPaint, kPrimRoundLine, {40, 0, -30, 0, 30}}}},
        {MakeShape(kShapeSquare, 51, 0), {{kPrimPaint, kPrimFlatLine, {51, -25, 0, 26, 0}}}},
        {MakeShape(kShapeDiamond, 100, 20),
         {{kPrimPaint, kPrimPolygon, {50, 0, 0, 50, -50, 0, 0, -50}},
          {kPrimScratch, kPrimCircle, {20, 0, 0}}}},
        {MakeShape(kShapeBullet, 100, 40),
         {{kPrimPaint, kPrimRect, {80, 40, -10, 0}}, {kPrimPaint, kPrimCircle, {40, 30, 0}}}},
    };
    for (const Case& c : cases) {
        const std::vector<PRIM> prims = PrimsOfShape(c.shape);
        // Stops here on a wrong count, because the loop below indexes both lists with the same i.
        ASSERT_EQ(prims.size(), c.prims.size()) << ShapeKindLetter(c.shape.kind);
        for (std::size_t i = 0; i < prims.size(); ++i) {
            EXPECT_EQ(prims[i].polarity, c.prims[i].polarity);
            EXPECT_EQ(prims[i].type, c.prims[i].type);
            EXPECT_EQ(prims[i].words, c.prims[i].words) << ShapeKindLetter(c.shape.kind) << i;
        }
    }
    const SHAPE_PRIMITIVES round = GetShapeAsPrimitives(MakeShape(kShapeRound, 100, 40));
    EXPECT_EQ(round.list->summary, kSummaryMixed);
    // Two circles of 16 bytes: a header of four bytes and three words, the diameter and the
    // centre.
    EXPECT_EQ(round.list->primitives.size(), 32u);
    EXPECT_EQ(GetShapeAsPrimitives(MakeShape(kShapePolygon, 10, 0)).list, nullptr);
}

TEST_F(CustomShapesTest, RoundRectOctagonAndCrossFitTheirSize) {
    DC_SHAPE rounded = MakeShape(kShapeRoundRect, 100, 60);
    rounded.data = 10;
    DC_SHAPE cross = MakeShape(kShapeCross, 100, 11);
    // The cross has 11 as its y, a D-code number and not a height, so D11 gets a shape before the
    // cross is converted.
    dcodes().GetOrAddDCode(11)->shape = MakeShape(kShapeRound, 20, 0);
    for (const DC_SHAPE& shape : {rounded, MakeShape(kShapeOctagon, 100, 0), cross}) {
        // The conversion rewrites the shape in place, so it works on a copy and the original sizes
        // stay available for comparison.
        DC_SHAPE custom = shape;
        ASSERT_TRUE(ConvertShapeToCustom(custom)) << ShapeKindLetter(shape.kind);
        EXPECT_EQ(custom.x, shape.x) << ShapeKindLetter(shape.kind);
        // Of the three, the rounded rectangle alone has a height in y. The octagon and the cross
        // must come out as high as they are wide.
        EXPECT_EQ(custom.y, shape.kind == kShapeRoundRect ? shape.y : shape.x);
    }
    EXPECT_EQ(PrimsOfShape(rounded).size(), 5u);
    // Half the height of 60 is 30. A data value of 31 goes beyond that, and no list is made.
    rounded.data = 31;
    EXPECT_EQ(GetShapeAsPrimitives(rounded).list, nullptr);
}

TEST_F(CustomShapesTest, EveryTargetTypeHasPrimitivesWithinItsSize) {
    for (std::int32_t type = 0; type <= 15; ++type) {
        const CUSTOM_SHAPE_DATA list = GetTargetPrimitives(type, 20000);
        ASSERT_GT(list.primitiveCount, 0u) << type;
        ASSERT_TRUE(IsPrimitiveListSound(ViewOf(list))) << type;
        // A target shape carries its type in y, so y is no size before the conversion.
        DC_SHAPE target = MakeShape(kShapeTarget, 20000, type);
        ASSERT_TRUE(ConvertShapeToCustom(target)) << type;
        EXPECT_LE(target.x, 20000) << type;
        EXPECT_GT(target.x, 0) << type;
    }
    // Guards against two neighbouring types sharing one drawing, which the size checks in the loop
    // would not notice.
    EXPECT_FALSE(PrimitiveListsEqual(ViewOf(GetTargetPrimitives(11, 20000)),
                                     ViewOf(GetTargetPrimitives(12, 20000))));
}

// An empty builder makes FinishCustomShape return false, and the shape must keep its kind and size
// so that the caller can go on using it.
TEST_F(CustomShapesTest, FinishWithoutPrimitivesLeavesTheShape) {
    DC_SHAPE shape = MakeShape(kShapeRect, 30, 20);
    const CUSTOM_SHAPE_BUILDER builder("X1");
    EXPECT_FALSE(FinishCustomShape(builder, shape));
    EXPECT_EQ(shape.kind, kShapeRect);
    EXPECT_EQ(shape.x, 30);
}

// With no paint to measure, the scratch primitives set the extent, taken as twice the farthest
// reach from the origin. The circle reaches x = 120, giving 240. The rectangle spans y from -20 to
// 40, giving 80. The block's size is the larger of the two.
TEST_F(CustomShapesTest, ScratchOnlyShapeTakesItsExtentFromAllPrimitives) {
    DC_SHAPE shape;
    CUSTOM_SHAPE_BUILDER builder("S1");
    builder.AddShapePrimitive(CirclePrimitive(40, {100, 0}), kPrimScratch);
    builder.AddShapePrimitive(RectPrimitive(20, 60, {0, 10}), kPrimScratch);
    ASSERT_TRUE(FinishCustomShape(builder, shape));
    EXPECT_EQ(shape.kind, kShapeCustom);
    EXPECT_EQ(shape.custom->summary, kSummaryScratchOnly);
    EXPECT_EQ(shape.x, 240);
    EXPECT_EQ(shape.y, 80);
    EXPECT_EQ(shape.custom->size, 240u);
    EXPECT_EQ(CustomShapeSummaryText(*shape.custom), "primitives=2, scratch only");
}

// A builder makes itself current when constructed and gives the place back to the one before it
// when destroyed. The throw checks that stack unwinding restores the outer builder as well.
TEST_F(CustomShapesTest, BuildersStackAndPopOnEveryPath) {
    EXPECT_EQ(CurrentShapeBuilder(), nullptr);
    {
        CUSTOM_SHAPE_BUILDER outer;
        EXPECT_EQ(CurrentShapeBuilder(), &outer);
        try {
            CUSTOM_SHAPE_BUILDER inner("IN");
            EXPECT_EQ(CurrentShapeBuilder(), &inner);
            throw std::runtime_error("reader failed");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(CurrentShapeBuilder(), &outer);
    }
    EXPECT_EQ(CurrentShapeBuilder(), nullptr);
}

TEST_F(CustomShapesTest, ScalingAShortLineMakesAPaintCircle) {
    const std::vector<std::uint8_t> line = LinePrimitive(kPrimFlatLine, 20, {10, 10}, {11, 10});
    std::vector<std::uint8_t> scratch = line;
    scratch[0] = kPrimScratch;
    // At 0.1 the ends {10, 10} and {11, 10} both round to {1, 1}, so no line is left and a circle
    // of the scaled width, 20 * 0.1 = 2, stands in for it. The scratch polarity of the line is not
    // carried over.
    const std::vector<std::uint8_t> scaled = ScalePrimitive(scratch, 0.1);
    EXPECT_EQ(scaled, CirclePrimitive(2, {1, 1}));
    const std::vector<std::uint8_t> longer = ScalePrimitive(line, 2);
    EXPECT_EQ(longer, LinePrimitive(kPrimFlatLine, 40, {20, 20}, {22, 20}));
}

// A flat line with a circle of its own width on both ends covers the same area as a round line, so
// the three become one primitive.
TEST_F(CustomShapesTest, LineCapsMergeInAnyOrder) {
    const lPOINT a{0, 0};
    const lPOINT b{100, 0};
    const auto line = LinePrimitive(kPrimFlatLine, 10, a, b);
    const auto capA = CirclePrimitive(10, a);
    const auto capB = CirclePrimitive(10, b);
    const std::vector<std::vector<std::uint8_t>> orders[] = {
        {line, capA, capB}, {capB, line, capA}, {capA, capB, line}};
    for (const auto& order : orders) {
        CUSTOM_SHAPE_BUILDER builder;
        // An unrelated ring in front shows that merging finds its line further down the list and
        // leaves other primitives alone.
        builder.AddShapePrimitive(RingPrimitive(50, 10, {7, 7}), kPrimPaint);
        for (const auto& p : order) {
            builder.AddShapePrimitive(p, kPrimPaint);
        }
        auto block = builder.FinishBlock();
        MergeLineCaps(*block);
        EXPECT_EQ(block->primitiveCount, 2u);
        EXPECT_EQ(block->primitives.size(), 20u + 24u);
        const std::vector<PRIM> prims = PrimsOf(*block);
        EXPECT_EQ(prims[1].type, kPrimRoundLine);
        EXPECT_EQ(prims[1].words, (std::vector<std::int32_t>{10, 0, 0, 100, 0}));
    }
    CUSTOM_SHAPE_BUILDER mixed;
    mixed.AddShapePrimitive(line, kPrimPaint);
    // One cap erases instead of painting. Merging it would change the picture, so the three
    // primitives must stay.
    mixed.AddShapePrimitive(capA, kPrimScratch);
    mixed.AddShapePrimitive(capB, kPrimPaint);
    auto block = mixed.FinishBlock();
    MergeLineCaps(*block);
    EXPECT_EQ(block->primitiveCount, 3u);
}

TEST_F(CustomShapesTest, CompactionDropsGaps) {
    auto block = EveryPrimitive();
    const CUSTOM_SHAPE_DATA original = *block;
    std::vector<std::uint8_t>& bytes = block->primitives;
    const std::vector<std::uint8_t> gap = Gap(12);
    // Byte 16 is the boundary after the first circle. A gap put anywhere inside a primitive would
    // break the walk through the list.
    bytes.insert(bytes.begin() + 16, gap.begin(), gap.end());
    bytes.insert(bytes.end(), gap.begin(), gap.end());
    // Gaps count as primitives, so the count has to include both before the list is checked for
    // soundness.
    block->primitiveCount += 2;
    ASSERT_TRUE(IsPrimitiveListSound(ViewOf(*block)));
    ASSERT_TRUE(CompactPrimitiveList(*block));
    EXPECT_EQ(block->primitives, original.primitives);
    EXPECT_EQ(block->primitiveCount, original.primitiveCount);
    // Overwrites the type of the first primitive. With 12 there, compaction must report failure.
    block->primitives[1] = 12;
    EXPECT_FALSE(CompactPrimitiveList(*block));
}

TEST_F(CustomShapesTest, BlocksRoundTripThroughBytes) {
    auto block = EveryPrimitive();
    ASSERT_EQ(block->primitiveCount, 10u);
    EXPECT_EQ(block->summary, kSummaryMixed);
    const std::vector<std::uint8_t> image = CustomShapeBlockImage(*block);
    // The primitives follow a header of 56 bytes.
    EXPECT_EQ(image.size(), 56 + block->primitives.size());
    CUSTOM_SHAPE_DATA read;
    ASSERT_TRUE(ReadCustomShapeBlock(image, read));
    EXPECT_EQ(read.name, "PAD1");
    EXPECT_EQ(read.origin, kCustomKindMda);
    EXPECT_TRUE(PrimitiveListsEqual(ViewOf(read), ViewOf(*block)));
    // Writing the block that was read must give the same bytes, which also covers header fields
    // not compared one by one.
    EXPECT_EQ(CustomShapeBlockImage(read), image);

    // A subfigure's kind and subfile number sit in bytes 4 and 5.
    block->origin = kCustomKindSubfigure;
    block->subfile = 7;
    const std::vector<std::uint8_t> subfigure = CustomShapeBlockImage(*block);
    EXPECT_EQ(subfigure[4], kCustomKindSubfigure);
    EXPECT_EQ(subfigure[5], 7);
    ASSERT_TRUE(ReadCustomShapeBlock(subfigure, read));
    // read still holds the first block here, so equality also shows that reading replaces the
    // earlier contents.
    EXPECT_EQ(read, *block);

    CUSTOM_SHAPE_DATA other = *block;
    // Moves the first circle's centre x from 1 to 2, a difference in a single word that the
    // comparison has to notice.
    StoreLeI32(other.primitives.data() + 8, 2);
    EXPECT_FALSE(PrimitiveListsEqual(ViewOf(other), ViewOf(*block)));
}

TEST_F(CustomShapesTest, PolygonListsComeBackWithArcsAndHoles) {
    const GroupListPtr group = RingWithSquareHole();
    const std::vector<std::uint8_t> primitive = PolyListPrimitive(*group);
    // The link and address fields of the polygon record are written as zero, so no memory address
    // gets into the bytes. The reader has to rebuild the chain from the rest.
    EXPECT_EQ(LoadLe32(primitive.data() + 8), 0u) << "next word";
    EXPECT_EQ(LoadLe32(primitive.data() + 8 + 16), 0u) << "address of the words";
    const GroupListPtr back = PrimitiveToPolyGroup(primitive);
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == *group);
    EXPECT_TRUE(back->HasArcs());
    ASSERT_NE(back->polys->next, nullptr);
    // A plain circle converts to a polygon group too: diameter 10 about the origin gives a box
    // from -5 to 5.
    const GroupListPtr circle = PrimitiveToPolyGroup(CirclePrimitive(10, {0, 0}));
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->polys->box, (lRECT{-5, -5, 5, 5}));
}

TEST_F(CustomShapesTest, DamagedBlocksAreRefused) {
    const std::vector<std::uint8_t> image = CustomShapeBlockImage(*EveryPrimitive());
    CUSTOM_SHAPE_DATA read;
    // Tries each length from 0 to one byte short of the full image. All must be refused, wherever
    // the cut falls.
    for (std::size_t size = 0; size < image.size(); ++size) {
        const std::vector<std::uint8_t> cut(image.begin(),
                                            image.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(ReadCustomShapeBlock(cut, read)) << size;
    }
    // The fixed seed makes the damage the same on each run, so a failing round can be repeated.
    std::mt19937 random(21);
    int accepted = 0;
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::uint8_t> damaged = image;
        const int hits = 1 + static_cast<int>(random() % 4);
        for (int h = 0; h < hits; ++h) {
            damaged[random() % damaged.size()] = static_cast<std::uint8_t>(random());
        }
        // Read from a buffer of exactly its own size, so that any read past
        // the end is caught.
        auto exact = std::make_unique<std::uint8_t[]>(damaged.size());
        std::copy(damaged.begin(), damaged.end(), exact.get());
        CUSTOM_SHAPE_DATA any;
        if (ReadCustomShapeBlock({exact.get(), damaged.size()}, any)) {
            ++accepted;
            // Damage may leave a readable block, for instance when it changes a coordinate.
            // Acceptance is fine as long as the list can still be walked.
            EXPECT_TRUE(IsPrimitiveListSound(ViewOf(any)));
        }
    }
    // If the reader refused all damaged images, the soundness check above would never run and the
    // loop would prove little.
    EXPECT_GT(accepted, 0);
    std::vector<std::uint8_t> overlong = image;
    // A length near the top of the 32-bit range: added to the 56 header bytes in 32 bits it would
    // wrap round to 40 and look small.
    StoreLe32(overlong.data() + 44, 0xFFFFFFF0u);
    EXPECT_FALSE(ReadCustomShapeBlock(overlong, read));
    std::vector<std::uint8_t> manyPolygons = CustomShapeBlockImage(*EveryPrimitive());
    const std::size_t polyList =
        manyPolygons.size() - PolyListPrimitive(*RingWithSquareHole()).size();
    // Byte 4 of the polygon list holds the number of polygons. The reader must check it against
    // the bytes present before relying on it.
    StoreLe32(manyPolygons.data() + polyList + 4, 0x7FFFFFFF);
    EXPECT_FALSE(ReadCustomShapeBlock(manyPolygons, read));
}

// Follows one shape through its edits. Doubling gives 200 by 80. Moving by 10 puts the right edge
// at 110, and since the extent is symmetrical about the origin, x becomes 220. The quarter turn
// exchanges x and y. Raising the line's width from 80 to 100 then widens x.
TEST_F(CustomShapesTest, CustomShapesScaleMoveAndTransform) {
    DC_SHAPE shape = MakeShape(kShapeRect, 100, 40);
    ASSERT_TRUE(ConvertShapeToCustom(shape));
    EXPECT_EQ(shape.custom->name, "<Rectangle>");
    ScaleCustomShape(shape, 2);
    EXPECT_EQ(shape.x, 200);
    EXPECT_EQ(shape.y, 80);
    MoveCustomShape(shape, 10, 0);
    EXPECT_EQ(shape.x, 220);
    EXPECT_EQ(CustomShapeBoxCentre(shape), (lPOINT{10, 0}));
    {
        // The transform applies within this block and is restored at its end, before the later
        // steps.
        const ScopedTransformState turn(RotatePoint90);
        TransformCustomShape(shape);
    }
    EXPECT_EQ(shape.x, 80);
    EXPECT_EQ(shape.y, 220);
    SetMinimumPrimitiveWidth(shape, 100);
    EXPECT_EQ(shape.x, 100);
}

// Mirroring turns clockwise into anticlockwise. Reversing the corner order and exchanging the arc
// ends restores the direction: the start {50, 0} becomes {-50, 0} and is now the end.
TEST_F(CustomShapesTest, MirroringReversesPolygonsAndExchangesArcEnds) {
    const lPOINT triangle[] = {{0, 0}, {100, 0}, {0, 50}};
    lARC arc = lARC::SetCircle({10, 0}, 50);
    arc.start = {50, 0};
    arc.end = {0, -50};
    arc.ComputeQuadrantMask();
    const ScopedTransformState mirror(MirrorPointX);
    const std::vector<std::uint8_t> polygon = TransformPrimitive(VertexPrimitive(triangle));
    const lPOINT mirrored[] = {{0, 50}, {-100, 0}, {0, 0}};
    EXPECT_EQ(polygon, VertexPrimitive(mirrored));
    lARC expected = arc;
    expected.centre = {-10, 0};
    expected.start = {0, -50};
    expected.end = {-50, 0};
    expected.ComputeQuadrantMask();
    EXPECT_EQ(TransformPrimitive(ArcLinePrimitive(6, arc)), ArcLinePrimitive(6, expected));
    // A rectangle is symmetrical about its own centre, so its centre moves and its sides stay.
    const std::vector<std::uint8_t> rect = TransformPrimitive(RectPrimitive(30, 20, {5, 5}));
    EXPECT_EQ(rect, RectPrimitive(30, 20, {-5, 5}));
}

TEST_F(CustomShapesTest, UndefinedShapeIsScaledToTheOldSize) {
    DC_SHAPE shape = MakeShape(kShapePolygon, 5000, 0);
    MakeUndefinedCustomShape(shape, "REF7");
    ASSERT_EQ(shape.kind, kShapeCustom);
    EXPECT_EQ(shape.custom->name, "REF7");
    EXPECT_EQ(shape.custom->primitiveCount, 5u);
    EXPECT_EQ(shape.x, 5000);
    const std::vector<PRIM> prims = PrimsOf(*shape.custom);
    EXPECT_EQ(prims[1].polarity, kPrimScratch);
    // A stroke 345 wide, from {-1250, -1250} to {-1250, 1250}: a quarter of 5000 away from the
    // centre.
    EXPECT_EQ(prims[1].words, (std::vector<std::int32_t>{345, -1250, -1250, -1250, 1250}));
    DC_SHAPE plain = MakeShape(kShapeEmpty, 10000, 0);
    EXPECT_TRUE(ConvertShapeToCustom(plain));
    EXPECT_EQ(plain.custom->name, "<Undefined>");
    EXPECT_EQ(plain.x, 10000);
}

} // namespace

} // namespace kv
