/*
 * Tests AutoblobRun, which merges touching soldermask openings into blobs and writes one pad for
 * each blob on a destination layer. A test puts openings on layer 1 with Flash, Draw or Circle,
 * sets the options, runs it, and reads layer 2 back through BlobPads. Fixed cases pin down shapes
 * and sizes, others cover counting, the size limit, undo and shared D-codes, and a pseudo-random
 * test checks that the openings are covered.
 */
#include "../board/board_fixture.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "generate/mask/autoblob.hpp"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace kv {

namespace {

// A written pad: where, and its aperture's kind and sizes.
struct BLOB_PAD {
    lPOINT at;
    std::uint8_t kind;
    std::int32_t x;
    std::int32_t y;
    friend bool operator==(const BLOB_PAD&, const BLOB_PAD&) = default;
};

// Walks sublayers, their regions and the records of each flash region in the unselected bank. The
// aperture comes from the region's D-code, the position from the record. Sorting by x, then y,
// makes the result independent of the order in which the pads were stored.
std::vector<BLOB_PAD> BlobPads(int layer) {
    std::vector<BLOB_PAD> pads;
    for (const SUBLAYER* s = BankLayerEntry(kUnselectedBank, layer).first; s != nullptr;
         s = s->next) {
        for (const REGION* r = s->chain; r != nullptr; r = r->next) {
            const DC_SHAPE& shape = BoardDCodes().Record(r->dcode).shape;
            // Other kinds of region start with a null record and so are skipped, which is what
            // makes the cast to FLASH_RECORD below valid.
            for (const ELEMENT_RECORD* e = r->kind == kFlash ? r->records : nullptr; e != nullptr;
                 e = e->next) {
                pads.push_back(
                    {static_cast<const FLASH_RECORD*>(e)->point, shape.kind, shape.x, shape.y});
            }
        }
    }
    std::sort(pads.begin(), pads.end(), [](const BLOB_PAD& a, const BLOB_PAD& b) {
        return std::tie(a.at.x, a.at.y) < std::tie(b.at.x, b.at.y);
    });
    return pads;
}

// Soldermask openings on layer 1 consolidated onto layer 2, in whole mils
// (1000 units): square D10 of 10 mils, round D11 of 10, rectangle D12 of
// 20 x 10.
class AutoblobTest : public BoardTest {
public:
    AutoblobTest() {
        // Squares and rounds have one size and leave the second at 0; expected pads and the
        // coverage test below follow this.
        dcodes().SetDCodeShape(10, MakeShape(kShapeSquare, 10000, 0));
        dcodes().SetDCodeShape(11, MakeShape(kShapeRound, 10000, 0));
        dcodes().SetDCodeShape(12, MakeShape(kShapeRect, 20000, 10000));
        options.soldermaskLayer = 1;
        options.destinationLayer = 2;
    }

    // The element call names no region and adds to the one just opened, so OpenRegion comes first.
    // These helpers are public because the case lambdas call them through an AutoblobTest
    // reference, which protected access would not allow from a derived test.
    void Flash(std::int32_t number, lPOINT at) {
        OpenRegion({kUnselectedBank, 1, 1}, kFlash, dcodes().GetDCodeIndex(number));
        ASSERT_TRUE(AddFlashElement(at));
    }
    void Draw(std::int32_t number, lPOINT a, lPOINT b) {
        OpenRegion({kUnselectedBank, 1, 1}, kStraight, dcodes().GetDCodeIndex(number));
        ASSERT_TRUE(AddStraightElement({a, b}));
    }
    // The radius is that of the centre line; the aperture adds half its width outside it.
    void Circle(std::int32_t number, lPOINT centre, std::int32_t radius) {
        OpenRegion({kUnselectedBank, 1, 1}, kArc, dcodes().GetDCodeIndex(number));
        ASSERT_TRUE(AddArcElement(lARC::SetCircle(centre, radius)));
    }

    AUTOBLOB_OPTIONS options;
};

} // namespace

TEST_F(AutoblobTest, TouchingOpeningsBecomeOnePadOfTheirCommonBox) {
    struct CASE {
        const char* name;
        std::function<void(AutoblobTest&)> openings;
        std::vector<BLOB_PAD> pads;
    };
    const std::vector<CASE> cases{
        {"overlapping squares",
         [](AutoblobTest& t) {
             // The boxes span -5000 to 5000 and 1000 to 11000 in x. Together they are 16000 wide,
             // centred on 3000.
             t.Flash(10, {0, 0});
             t.Flash(10, {6000, 0});
         },
         {{{3000, 0}, kShapeRect, 16000, 10000}}},
        {"rounds whose boxes meet only at the corners",
         [](AutoblobTest& t) {
             // The boxes overlap by 1000 at a corner, but the centres are about 12728 apart, more
             // than the two radii of 5000, so the pads stay separate.
             t.Flash(11, {0, 0});
             t.Flash(11, {9000, 9000});
         },
         {{{0, 0}, kShapeRound, 10000, 0}, {{9000, 9000}, kShapeRound, 10000, 0}}},
        {"a round touching a rectangle along an edge",
         [](AutoblobTest& t) {
             // The round ends at x = 5000, just where the rectangle begins (15000 - 10000).
             // Touching is enough to merge: -5000 to 25000 makes 30000, centred on 10000.
             t.Flash(11, {0, 0});
             t.Flash(12, {15000, 0});
         },
         {{{10000, 0}, kShapeRect, 30000, 10000}}},
        {"a lone pad keeps its aperture",
         [](AutoblobTest& t) {
             t.Flash(12, {0, 0});
         },
         {{{0, 0}, kShapeRect, 20000, 10000}}},
        {"a horizontal round draw",
         [](AutoblobTest& t) {
             // The round ends add 5000 on each side, giving 50000 x 10000; a level draw keeps its
             // rounded shape as an obround.
             t.Draw(11, {0, 0}, {40000, 0});
         },
         {{{20000, 0}, kShapeObround, 50000, 10000}}},
        {"a diagonal draw",
         [](AutoblobTest& t) {
             // A slanted draw becomes the rectangle around it: -5000 to 35000 by -5000 to 15000,
             // so 40000 x 20000.
             t.Draw(11, {0, 0}, {30000, 10000});
         },
         {{{15000, 5000}, kShapeRect, 40000, 20000}}},
        {"a full circle",
         [](AutoblobTest& t) {
             // The outer radius is 20000 + 5000, hence a round pad of 50000.
             t.Circle(11, {0, 0}, 20000);
         },
         {{{0, 0}, kShapeRound, 50000, 0}}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the openings of the case before, which would otherwise join this one's blobs.
        ClearBank(kUnselectedBank, false);
        c.openings(*this);
        options.clearDestination = true;
        EXPECT_EQ(AutoblobRun(options), static_cast<int>(c.pads.size()));
        EXPECT_EQ(platform.BoxTexts().back(), std::to_string(c.pads.size()) + " found");
        EXPECT_EQ(BlobPads(2), c.pads);
    }
}

TEST_F(AutoblobTest, SameOnlyCountsAndTheLargestSizeLeavesBlobsOut) {
    Flash(10, {0, 0});
    Flash(10, {6000, 0});
    Flash(11, {100000, 0});
    // Destination 0 means count and report only: no pads are written, and the three openings stay
    // as they are.
    options.destinationLayer = 0;
    EXPECT_EQ(AutoblobRun(options), 2);
    EXPECT_EQ(platform.BoxTexts().back(), "2 found");
    EXPECT_TRUE(BlobPads(2).empty());
    EXPECT_EQ(BlobPads(1).size(), 3u);
    options.destinationLayer = 2;
    // The merged squares are 16000 wide and fall out; the lone round of 10000 remains.
    options.largestShape = 15000;
    EXPECT_EQ(AutoblobRun(options), 1);
    EXPECT_EQ(BlobPads(2), (std::vector<BLOB_PAD>{{{100000, 0}, kShapeRound, 10000, 0}}));
    ASSERT_TRUE(UndoLastStep());
    EXPECT_TRUE(BlobPads(2).empty());
}

// Sides are rounded to whole mils before the D-code search, so two blobs a
// little apart in size share the first one's new D-code.
TEST_F(AutoblobTest, BlobsOfTheSameRoundedSizeShareTheirDCode) {
    Flash(10, {0, 0});
    Flash(10, {6000, 0});
    Flash(10, {0, 200000});
    // Ten units further than the pair above: 16010 rounds to the same 16 mils as 16000.
    Flash(10, {6010, 200000});
    const std::int32_t before = dcodes().Count();
    EXPECT_EQ(AutoblobRun(options), 2);
    EXPECT_EQ(dcodes().Count(), before + 1);
    const std::vector<BLOB_PAD> pads = BlobPads(2);
    ASSERT_EQ(pads.size(), 2u);
    EXPECT_EQ(pads[0].x, pads[1].x);
    EXPECT_TRUE(dcodes().FindDCode(500) != nullptr);
}

// Many openings along a row merge into one blob however the tree splits them.
TEST_F(AutoblobTest, AChainOfOverlappingPadsAcrossTheCellsIsOneBlob) {
    // Steps of 9000 with pads of 10000 leave neighbours overlapping by 1000 in x, and a shift of
    // 1000 in y doesn't part them.
    for (std::int32_t x = -500000; x <= 500000; x += 9000) {
        Flash(10, {x, (x / 9000) % 2 == 0 ? 0 : 1000});
    }
    // Far from the row, so it counts as the second blob.
    Flash(10, {0, 400000});
    options.destinationLayer = 0;
    EXPECT_EQ(AutoblobRun(options), 2);
}

} // namespace kv

namespace kv {

// Random squares on a 2-mil grid, so that every blob side is a whole number
// of mils and its pad is exact: each opening lies inside one written pad, and
// there are never more pads than openings.
TEST_F(AutoblobTest, EveryOpeningLiesInsideAWrittenPad) {
    // The fixed seed gives the same boards on every run. Unsigned arithmetic wraps by definition,
    // and the shift drops the low bits, which repeat after short periods in such a generator.
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::int32_t n) {
        seed = seed * 1103515245U + 12345U;
        return static_cast<std::int32_t>((seed >> 8) % static_cast<std::uint32_t>(n));
    };
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        ClearBank(kUnselectedBank, false);
        std::vector<lPOINT> openings;
        // From 1 to 60 openings, so the board is never empty; two may fall on the same spot.
        const int count = 1 + next(60);
        for (int i = 0; i < count; ++i) {
            openings.push_back({next(100) * 2000, next(100) * 2000});
            Flash(10, openings.back());
        }
        options.clearDestination = true;
        const int found = AutoblobRun(options);
        const std::vector<BLOB_PAD> pads = BlobPads(2);
        EXPECT_EQ(found, static_cast<int>(pads.size()));
        EXPECT_LE(pads.size(), openings.size());
        for (const lPOINT o : openings) {
            const bool inside = std::any_of(pads.begin(), pads.end(), [o](const BLOB_PAD& p) {
                // A second size of 0 marks a square or round pad, whose first size serves for its
                // height too. The 5000 below is half an opening's side.
                const std::int32_t hy = (p.y == 0 ? p.x : p.y) / 2;
                return o.x - 5000 >= p.at.x - p.x / 2 && o.x + 5000 <= p.at.x + p.x / 2 &&
                       o.y - 5000 >= p.at.y - hy && o.y + 5000 <= p.at.y + hy;
            });
            EXPECT_TRUE(inside) << o.x << ", " << o.y;
        }
    }
}

} // namespace kv
