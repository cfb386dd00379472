/*
 * Drives the import sink through its calls and checks what reaches the database, the message boxes
 * or a collector. The usual path is to set a D-code, add flashes, draws, arcs or contours, and
 * then flush, either by changing the D-code or by calling FlushPendingImportElement; until then
 * the layer reads empty. Small helpers define shapes, draw or build squares and measure areas. The
 * later tests install a fake chaining service to follow outline D-codes, whose draws end up as
 * regions.
 */
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/import_dcodes.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_properties.hpp"
#include "board/job.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "geometry/records/poly_builder.hpp"
#include "geometry/records/poly_group.hpp"
#include "import_sink_fixture.hpp"
#include "io/import/import_format.hpp"
#include "io/import/import_outline_chaining.hpp"
#include "io/import/import_queue.hpp"

#include <cmath>
#include <gmock/gmock.h>
#include <numbers>

namespace kv {

namespace {

constexpr lPOINT kOrigin{0, 0};

// A failed ASSERT in a void helper leaves only the helper: the failure is recorded, but the
// calling test goes on.
void DefineDCode(std::int32_t number, const DC_SHAPE& shape) {
    ASSERT_TRUE(BoardDCodes().SetDCodeShape(number, shape));
}

// Adds the four sides as separate draws. The fifth point repeats the first, so in contour mode the
// sides close into one contour; a size of 1000 encloses 1,000,000 square units.
void DrawSquareContour(std::int32_t size) {
    const lPOINT corners[] = {{0, 0}, {size, 0}, {size, size}, {0, size}, {0, 0}};
    for (std::size_t i = 0; i + 1 < std::size(corners); ++i) {
        EXPECT_TRUE(AddImportStraight(corners[i], corners[i + 1]));
    }
}

// Returns a list of one polygon with opposite corners (lo, lo) and (hi, hi), giving each corner
// once. With lo equal to hi the four points coincide, which is how a degenerate region is made
// below.
GroupListPtr SquareList(std::int32_t lo, std::int32_t hi) {
    POLY_BUILDER builder(nullptr);
    for (const lPOINT p : {lPOINT{lo, lo}, lPOINT{hi, lo}, lPOINT{hi, hi}, lPOINT{lo, hi}}) {
        builder.AddPoint(p.x, p.y);
    }
    return GroupListPtr(new lPOLYGROUP(builder.ToPoly(0)));
}

// Sums the signed areas, so a hole is subtracted only if it winds against its outline. Taking the
// absolute value at the end makes the result independent of the outline's own direction.
double AreaOf(const lPOLYGROUP& group) {
    double area = 0;
    for (const lPOLY* poly = group.polys; poly != nullptr; poly = poly->next) {
        area += poly->SignedArea();
    }
    return std::fabs(area);
}

// Reads the net through FLASH_RECORD, so it must be given flash records; draws are cast to their
// own type where their net is needed.
std::int32_t NetOf(const ELEMENT_RECORD* record) {
    return static_cast<const FLASH_RECORD*>(record)->net;
}

// One run under D-code 10 mixes flash, draw, flash. The flush sorts the queue by kind, so both
// flashes share a region although a draw came between them, and they keep their order inside it.
TEST_F(ImportSinkTest, EachKindOfARunLandsInOneRegionInOrder) {
    DefineDCode(10, MakeShape(kShapeRound, 100, 0));
    SetImportDCode(10);
    AddImportFlash({0, 0});
    EXPECT_TRUE(AddImportStraight({0, 0}, {500, 0}));
    AddImportFlash({500, 0});
    EXPECT_TRUE(Regions().empty()) << "queued until the D-code changes";
    // This test gives D-code 11 no shape; the change alone is what files the queue of D-code 10.
    SetImportDCode(11);

    const auto regions = Regions();
    ASSERT_EQ(regions.size(), 2U);
    const REGION_VIEW* flashes = FindRegionOfKind(regions, kFlash);
    ASSERT_NE(flashes, nullptr);
    EXPECT_EQ(flashes->dcode, 10U);
    ASSERT_EQ(flashes->records.size(), 2U);
    EXPECT_EQ(FlashPoint(flashes->records[0]), (lPOINT{0, 0}));
    EXPECT_EQ(FlashPoint(flashes->records[1]), (lPOINT{500, 0}));
    const REGION_VIEW* draws = FindRegionOfKind(regions, kStraight);
    ASSERT_NE(draws, nullptr);
    EXPECT_EQ(draws->dcode, 10U);
    EXPECT_EQ(draws->records.size(), 1U);
}

// Switching contour mode on gathers the four sides, and switching it off turns them into one
// region item. That item waits in the same queue as the flash after it, so the layer is empty
// until the flush files both as separate regions.
TEST_F(ImportSinkTest, ARegionAndAFlashOfOneDCodeShareOneQueue) {
    SetImportDCode(10);
    SetImportContourMode(true, true);
    DrawSquareContour(1000);
    SetImportContourMode(false, true);
    AddImportFlash({2000, 0});
    EXPECT_TRUE(Regions().empty());
    FlushPendingImportElement();

    const auto regions = Regions();
    ASSERT_EQ(regions.size(), 2U);
    const REGION_VIEW* region = FindRegionOfKind(regions, kRegionKind);
    ASSERT_NE(region, nullptr);
    ASSERT_EQ(region->records.size(), 1U);
    EXPECT_DOUBLE_EQ(AreaOf(RegionGroup(region->records[0])), 1e6);
    ASSERT_NE(FindRegionOfKind(regions, kFlash), nullptr);
}

// Outside a contour a zero-length draw returns false and the region of coinciding corners is
// dropped. Inside the contour the zero-length edge at (1000, 0) also returns false and adds no
// corner, so the other three edges still close into a triangle with a count of 3.
TEST_F(ImportSinkTest, ZeroLengthDrawsAndDegenerateRegionsAreDroppedSilently) {
    SetImportDCode(10);
    EXPECT_FALSE(AddImportStraight({5, 5}, {5, 5}));
    AddImportRegion(SquareList(7, 7));
    SetImportContourMode(true, true);
    EXPECT_TRUE(AddImportStraight({0, 0}, {1000, 0}));
    EXPECT_FALSE(AddImportStraight({1000, 0}, {1000, 0}));
    EXPECT_TRUE(AddImportStraight({1000, 0}, {1000, 1000}));
    EXPECT_TRUE(AddImportStraight({1000, 1000}, {0, 0}));
    SetImportContourMode(false, true);
    FlushPendingImportElement();

    const auto regions = Regions();
    ASSERT_EQ(regions.size(), 1U);
    ASSERT_EQ(regions[0].kind, kRegionKind);
    EXPECT_EQ(RegionGroup(regions[0].records[0]).polys->count, 3);
    // The database's own count of refused degenerate elements stays at 0, so the sink has to drop
    // them before it files anything.
    EXPECT_EQ(Board().refused.degenerate, 0U);
    EXPECT_TRUE(Boxes().empty());
}

// A circle that is the contour's single element raises no question. It becomes a polygon close to
// the true circle: pi * 1000 * 1000 is about 3,141,593, and the test allows a difference of 1000.
TEST_F(ImportSinkTest, ALoneFullCircleContourIsACircularRegion) {
    SetImportDCode(10);
    SetImportContourMode(true, true);
    AddImportArc(lARC::SetCircle({0, 0}, 1000));
    SetImportContourMode(false, true);
    FlushPendingImportElement();

    EXPECT_TRUE(Boxes().empty());
    const auto regions = Regions();
    ASSERT_EQ(regions.size(), 1U);
    EXPECT_NEAR(AreaOf(RegionGroup(regions[0].records[0])), std::numbers::pi * 1e6, 1e3);
}

// A full circle between straight edges can also be read as an arc of zero length, so the sink
// asks. Yes leaves the circle out and the square alone remains, 4000 * 4000 = 16e6; No keeps the
// circle, which changes the area.
TEST_F(ImportSinkTest, AFullCircleAmongEdgesAsksWarning19) {
    struct Case {
        platform::BoxAnswer answer;
        bool circleKept;
    };
    for (const Case c :
         {Case{platform::BoxAnswer::Yes, false}, Case{platform::BoxAnswer::No, true}}) {
        // Each answer gets a board of its own. The list of shown boxes belongs to the platform,
        // which lives for the whole test, so it is emptied by hand or the second round would count
        // two boxes.
        JobScope board;
        CWarningsScope warnings;
        platform.boxes.shown.clear();
        platform.boxes.answers = {c.answer};
        SetImportDCode(10);
        SetImportContourMode(true, true);
        DrawSquareContour(4000);
        AddImportArc(lARC::SetCircle({0, 0}, 1000));
        SetImportContourMode(false, true);
        FlushPendingImportElement();

        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1U);
        EXPECT_THAT(boxes[0], testing::HasSubstr("Full circle (zero length arc) encountered in G36 "
                                                 "contour\nat ("));
        const auto regions = Regions();
        ASSERT_EQ(regions.size(), 1U);
        const double area = AreaOf(RegionGroup(regions[0].records[0]));
        // A double holds 16e6 exactly, and the square's corners are whole numbers, so the plain
        // comparison is enough to tell whether the circle took part.
        EXPECT_EQ(area != 16e6, c.circleKept) << area;
    }
}

// A draw of (3000, 3000) from the origin with the D-code's shape, under the
// import kind; the records of the layer afterwards.
std::vector<REGION_VIEW> ImportDiagonalDraw(ImportKind kind, const DC_SHAPE& shape,
                                            lPOINT end = {3000, 3000}) {
    SetCurrentImportKind(kind);
    DefineDCode(10, shape);
    SetImportDCode(10);
    EXPECT_TRUE(AddImportStraight(kOrigin, end));
    // The draw is still queued here; changing the D-code files it so that the layer can be read.
    SetImportDCode(11);
    return RegionsOfLayer(kUnselectedBank, 1);
}

// Shows which draws stay traces and which become polygons, depending on the import kind, the
// aperture and the direction. The same square stays a trace in Gerber and along an axis, but
// becomes a polygon on a diagonal from HPGL or DPF, while the diamond becomes one in both
// directions.
TEST_F(ImportSinkTest, RectangleDrawsBecomePolygonsWhereTheDatabaseCannotHoldThem) {
    const double length = 3000 * std::numbers::sqrt2;
    const double side = 1000;
    const std::int32_t diamondSide = 707; // round(1000 * 0.5 * sqrt 2)
    struct Case {
        const char* what;
        ImportKind kind;
        DC_SHAPE shape;
        lPOINT end;
        double area; // 0: the draw stays a trace
    };
    // The diagonal is 3000 * sqrt 2, about 4243 long. From HPGL the square covers (4243 + 1000) *
    // 1000, about 5.24e6; from DPF 1e6 + 6e6 = 7e6. The diamond covers 707 * 707 = 499,849 plus a
    // band about 1000 wide: 4,741,849 on the diagonal and about 3.5e6 along the axis.
    const Case cases[] = {
        {"square in Gerber",
         ImportKind::kGerber,
         MakeShape(kShapeSquare, 1000, 0),
         {3000, 3000},
         0},
        {"square along an axis", ImportKind::kHpgl, MakeShape(kShapeSquare, 1000, 0), {3000, 0}, 0},
        {"round", ImportKind::kHpgl, MakeShape(kShapeRound, 1000, 0), {3000, 3000}, 0},
        // The square turns with the draw: a rectangle along it.
        {"square from HPGL",
         ImportKind::kHpgl,
         MakeShape(kShapeSquare, 1000, 0),
         {3000, 3000},
         (length + side) * side},
        // The square keeps the board's axes: it sweeps its diagonal's width.
        {"square from DPF",
         ImportKind::kDpf,
         MakeShape(kShapeSquare, 1000, 0),
         {3000, 3000},
         side * side + length * side * std::numbers::sqrt2},
        {"diamond in Gerber",
         ImportKind::kGerber,
         MakeShape(kShapeDiamond, 1000, 0),
         {3000, 3000},
         diamondSide * diamondSide + length * diamondSide * std::numbers::sqrt2},
        {"diamond along an axis",
         ImportKind::kGerber,
         MakeShape(kShapeDiamond, 1000, 0),
         {3000, 0},
         diamondSide * diamondSide + 3000.0 * diamondSide * std::numbers::sqrt2},
    };
    for (const Case& c : cases) {
        JobScope board;
        const auto regions = ImportDiagonalDraw(c.kind, c.shape, c.end);
        ASSERT_EQ(regions.size(), 1U) << c.what;
        if (c.area == 0) {
            EXPECT_EQ(regions[0].kind, kStraight) << c.what;
            continue;
        }
        ASSERT_EQ(regions[0].kind, kRegionKind) << c.what;
        const lPOLYGROUP& group = RegionGroup(regions[0].records[0]);
        // The tolerance is 0.2 % of the expected area, so 7e6 may be off by 14,000 square units.
        EXPECT_NEAR(AreaOf(group), c.area, c.area * 2e-3) << c.what;
        EXPECT_TRUE(group.ContainsPoint(0, 0)) << c.what;
        EXPECT_TRUE(group.ContainsPoint(c.end.x, c.end.y)) << c.what;
        // A point well beside the draw: (3000, -4000) for the diagonal and (3000, -1000) for the
        // draw along the axis, where the diamond reaches about 500 to the side.
        EXPECT_FALSE(group.ContainsPoint(c.end.x, -c.end.y - 1000)) << c.what;
    }
}

// The answer No raises the exception out of the call that files the draw, so the helper returns no
// views. The layer is therefore read again afterwards, to show that the abort flag is set and
// nothing was filed.
TEST_F(ImportSinkTest, ARotatedApertureAsksWarning31AndNoAbortsTheImport) {
    platform.boxes.answers = {platform::BoxAnswer::No};
    EXPECT_THROW(ImportDiagonalDraw(ImportKind::kHpgl, MakeShape(kShapeRect, 1000, 500, 30)),
                 QXT_EXCEPTION);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_THAT(boxes[0], testing::HasSubstr("D10 is mapped to an aperture that is not supported "
                                             "for drawing traces."));
    EXPECT_TRUE(ImportAborted());
    EXPECT_TRUE(RegionsOfLayer(kUnselectedBank, 1).empty());
}

// No answer is queued, so the box is answered by default. That counts as Yes: the import goes on
// and the octagon's draw is filed as a trace, unlike the No case above.
TEST_F(ImportSinkTest, AnOctagonDrawAnsweredYesStaysATrace) {
    const auto regions = ImportDiagonalDraw(ImportKind::kHpgl, MakeShape(kShapeOctagon, 1000, 0));
    EXPECT_EQ(Boxes().size(), 1U);
    ASSERT_EQ(regions.size(), 1U);
    EXPECT_EQ(regions[0].kind, kStraight);
}

// The component name and pin stay in force for both flashes, while a net is used up by the element
// that follows it. The second flash therefore carries U1 and 3 but no net, and the draw needs a
// net set anew.
TEST_F(ImportSinkTest, AOneShotNetReachesOnlyTheNextElement) {
    ResetImportAttributes(true);
    SetImportComponentName("U1");
    SetImportComponentPin("3");
    SetImportDCode(10);
    SetImportNet("7");
    EXPECT_TRUE(ImportNetWasSet());
    AddImportFlash({0, 0});
    AddImportFlash({100, 0});
    SetImportNet("8");
    EXPECT_TRUE(AddImportStraight({0, 0}, {100, 0}));
    FlushPendingImportElement();

    const auto regions = Regions();
    const REGION_VIEW* flashes = FindRegionOfKind(regions, kFlash);
    ASSERT_NE(flashes, nullptr);
    ASSERT_EQ(flashes->records.size(), 2U);
    // A net word keeps the number above its six low bits, so net 7 is stored as 7 * 64 = 448.
    EXPECT_EQ(NetOf(flashes->records[0]), 7 << 6);
    EXPECT_EQ(NetOf(flashes->records[1]), kImportNoNet);
    const auto* flash = static_cast<const FLASH_RECORD*>(flashes->records[1]);
    EXPECT_EQ(GetComponentNameAndPin(Board().properties, flash->props),
              (std::pair<std::string, std::string>{"U1", "3"}));
    const REGION_VIEW* draws = FindRegionOfKind(regions, kStraight);
    ASSERT_NE(draws, nullptr);
    const auto* draw = static_cast<const STRAIGHT_RECORD*>(draws->records[0]);
    EXPECT_EQ(draw->net, 8 << 6);
    EXPECT_TRUE(draw->props.empty()) << "draws take no component properties";
}

TEST_F(ImportSinkTest, NetTextsByRecordRuleAndByName) {
    // The record rule takes a plain number as the number and cuts names at
    // the first blank; the by-name form keeps every text whole.
    SetImportNet("5");
    EXPECT_EQ(TakeImportNetTag(), 5 << 6);
    SetImportNet("GND 1");
    const std::int32_t gnd = TakeImportNetTag();
    SetImportNet("GND 2");
    // Both texts are cut to GND at the blank, so the second one finds the first one's entry and
    // gives the same tag.
    EXPECT_EQ(TakeImportNetTag(), gnd);
    SetImportNet("n/c 4");
    EXPECT_EQ(TakeImportNetTag() & kNoConnectBit, kNoConnectBit);
    SetImportNet("VCC");
    EXPECT_EQ(TakeImportNetTag() & kNoConnectBit, 0) << "the no-connect bit is cleared again";
    SetImportNet("");
    EXPECT_EQ(TakeImportNetTag(), kImportNoNet);

    // Emptied so that the count below consists of the reserved names and the three added here.
    NetNames().Clear();
    std::vector<std::int32_t> tags;
    for (const char* name : {"5", "GND 1", "GND 2"}) {
        SetImportNetName(name);
        tags.push_back(TakeImportNetTag());
    }
    EXPECT_EQ(NetNames().Count(), kReservedNetNames + 3);
    for (std::size_t i = 0; i < tags.size(); ++i) {
        // By name, the tag holds the index of the entry in the name table. The text 5 is an entry
        // like the others, so its tag differs from 5 << 6, and GND 1 and GND 2 keep separate
        // entries.
        EXPECT_EQ(tags[i] >> 6, NetNames().Find(i == 0 ? "5" : i == 1 ? "GND 1" : "GND 2"));
    }
    EXPECT_NE(tags[0], tags[1]);
    EXPECT_NE(tags[1], tags[2]);
    EXPECT_NE(tags[0], 5 << 6);
}

// The first flash is already queued when the flag goes up, so the next change of D-code would
// normally file it. It has to be dropped together with the flash and contour added later, and
// neither a flush nor a merge may bring them back.
TEST_F(ImportSinkTest, AfterTheAbortFlagNothingReachesTheDatabase) {
    SetImportDCode(10);
    AddImportFlash({0, 0});
    SetImportAbortFlag();
    SetImportDCode(11);
    AddImportFlash({100, 0});
    SetImportContourMode(true, true);
    DrawSquareContour(100);
    SetImportContourMode(false, true);
    FlushPendingImportElement();
    MergeQueuedImportRegions();
    EXPECT_TRUE(Regions().empty());
}

// D-code 3 passes when it is set and when the flash is queued. The error comes with the next
// change of D-code, which tries to file the queue, so that is the call that must be ready for an
// exception.
TEST_F(ImportSinkTest, AnInvalidDCodeReportsError18AndAbortsTheImport) {
    SetImportDCode(3);
    AddImportFlash({0, 0});
    EXPECT_THROW(SetImportDCode(10), QXT_EXCEPTION);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_THAT(boxes[0], testing::HasSubstr("Invalid D Code number: 3"));
    EXPECT_TRUE(Regions().empty());
}

TEST_F(ImportSinkTest, InCollectorModeTheCollectorSeesEveryElementAndTheDatabaseNothing) {
    std::vector<std::string> seen;
    SetImportCollectorMode(ImportCollectorMode::kCollector,
                           [&seen](std::uint8_t kind, IMPORT_ITEM& item, std::uint32_t dcode) {
                               // The callback gets the item by reference and may take over its
                               // polygon list; the list moved out here is freed when the callback
                               // returns.
                               GroupListPtr taken = std::move(item.regions);
                               seen.push_back(std::to_string(kind) + "/" + std::to_string(dcode) +
                                              (taken ? "+list" : ""));
                           });
    SetImportDCode(10);
    AddImportFlash({0, 0});
    AddImportArc(lARC::SetCircle({0, 0}, 50));
    EXPECT_TRUE(AddImportStraight({0, 0}, {10, 0}));
    AddImportFlash({5, 0});
    SetImportContourMode(true, true);
    DrawSquareContour(100);
    SetImportContourMode(false, true);
    SetImportDCode(12);
    // Items are delivered by kind, not in the order of adding: flashes 0, draws 1, arcs 2, regions
    // 3. The arc was added before the draw but is reported after it, and the region item alone
    // brings a polygon list.
    EXPECT_EQ(seen, (std::vector<std::string>{"0/10", "0/10", "1/10", "2/10", "3/10+list"}));
    EXPECT_TRUE(Regions().empty());
}

// A square of 500 inside one of 1000 ends up as one group with one hole by three routes: grouping
// during the flush, merging the queued regions, and taking them out of the queue as a list.
TEST_F(ImportSinkTest, RegionsGroupIntoOutlinesWithHoles) {
    // A group's first polygon is its outline, so the holes are the polygons after it.
    const auto holesOf = [](const lPOLYGROUP& group) {
        int holes = 0;
        for (const lPOLY* p = group.polys->next; p != nullptr; p = p->next) {
            ++holes;
        }
        return holes;
    };
    {
        SetImportCollectorMode(ImportCollectorMode::kGroupRegions);
        SetImportDCode(10);
        AddImportRegion(SquareList(0, 1000));
        AddImportRegion(SquareList(250, 750));
        FlushPendingImportElement();
        const auto regions = Regions();
        ASSERT_EQ(regions.size(), 1U);
        ASSERT_EQ(regions[0].records.size(), 1U);
        EXPECT_EQ(holesOf(RegionGroup(regions[0].records[0])), 1);
    }
    {
        JobScope board;
        SetImportCollectorMode(ImportCollectorMode::kDatabase);
        AddImportRegion(SquareList(0, 1000));
        AddImportRegion(SquareList(250, 750));
        AddImportFlash({0, 0});
        // In plain database mode the two squares are put together by this call. It files the
        // regions at once, which is why one region is visible before any flush.
        MergeQueuedImportRegions();
        const auto regions = Regions();
        ASSERT_EQ(regions.size(), 1U);
        EXPECT_EQ(holesOf(RegionGroup(regions[0].records[0])), 1);
        FlushPendingImportElement();
        EXPECT_EQ(Regions().size(), 2U) << "the flash stays queued";
    }
    {
        JobScope board;
        AddImportRegion(SquareList(0, 1000));
        AddImportRegion(SquareList(250, 750));
        GroupListPtr list;
        // The caller becomes the owner of the merged list and the queue gives it up, so the flush
        // afterwards finds nothing to file.
        TakeQueuedImportRegions(list);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->next, nullptr);
        EXPECT_EQ(holesOf(*list), 1);
        FlushPendingImportElement();
        EXPECT_TRUE(Regions().empty());
    }
}

TEST_F(ImportSinkTest, ASelfIntersectingContourIsMarkedAndRepairedWhenAsked) {
    ImportContext().format.correctSelfIntersections = 1;
    SetImportDCode(10);
    SetImportContourMode(true, true);
    // The first and third edges cross at (500, 500). The marker's box shrinks to that point, and
    // the repair splits the contour there into two triangles.
    const lPOINT bowTie[] = {{0, 0}, {1000, 1000}, {1000, 0}, {0, 1000}, {0, 0}};
    for (std::size_t i = 0; i + 1 < std::size(bowTie); ++i) {
        AddImportStraight(bowTie[i], bowTie[i + 1]);
    }
    SetImportContourMode(false, true);
    FlushPendingImportElement();

    ASSERT_EQ(Markers().items.size(), 1U);
    const GX_MARKER& marker = Markers().items[0];
    EXPECT_EQ(marker.kind, kMarkerError);
    EXPECT_EQ(marker.layer, 1);
    EXPECT_EQ(marker.box, (std::array<double, 4>{500, 500, 500, 500}));
    const auto regions = Regions();
    ASSERT_EQ(regions.size(), 1U);
    EXPECT_EQ(regions[0].records.size(), 2U) << "the two triangles";
}

// Chains by counting the draws it is given; answers one closed square and,
// when asked, an open chain.
class FakeOutlineChaining : public ImportOutlineChaining {
public:
    // Counts the draws in the bank and layer it is handed, which shows what the sink gathered
    // before asking; the count adds up over calls. The open point is written only on request, so
    // otherwise the caller's value stays as it was.
    bool ChainDraws(std::uint32_t bank, std::int32_t layer, GroupListPtr& closed,
                    lPOINT& openChain) override {
        ++calls;
        for (const REGION_VIEW& region : RegionsOfLayer(bank, layer)) {
            draws += region.records.size();
        }
        closed = SquareList(0, 100);
        if (open) {
            openChain = {7, 8};
        }
        return true;
    }

    int calls = 0;
    std::size_t draws = 0;
    bool open = false;
};

// Makes D-code 20 an exterior outline and 21 and 22 interior ones, and installs the fake service.
// The service is registered by pointer to a member, so the destructor clears it before that member
// is destroyed.
class OutlineDCodesTest : public ImportSinkTest {
protected:
    OutlineDCodesTest() {
        DefineOutline(20, 1);
        DefineOutline(21, 2);
        DefineOutline(22, 2);
        SetImportOutlineChaining(&chaining);
    }
    ~OutlineDCodesTest() override { SetImportOutlineChaining(nullptr); }

    // The outline kind travels in the shape's second size. The mark is set afterwards, because the
    // table entry has to exist before it can be found.
    static void DefineOutline(std::int32_t number, std::int32_t kind) {
        DefineDCode(number, MakeShape(kShapePolygon, 1, kind));
        BoardDCodes().FindDCode(number)->marks |= kDCodeOutlineMark;
    }
    // Adds one lone draw, which cannot close a contour by itself, so tests built from it depend on
    // the chaining service.
    static void Draw(std::uint32_t dcode, std::int32_t y) {
        SetImportDCode(dcode);
        EXPECT_TRUE(ImportDrawsAreOutlines());
        EXPECT_TRUE(AddImportStraight({0, y}, {100, y}));
    }

    FakeOutlineChaining chaining;
};

// Four draws under 20, 21, 22 and 21 are held back as one group, since interior D-codes follow
// their exterior. The ordinary D-code 10 ends the group, and the service is called once with the
// four draws.
TEST_F(OutlineDCodesTest, ConsecutiveInteriorDCodesGatherWithTheirExterior) {
    chaining.open = true;
    Draw(20, 0);
    Draw(21, 10);
    Draw(22, 20);
    Draw(21, 30);
    SetImportDCode(10);
    EXPECT_FALSE(ImportDrawsAreOutlines());

    EXPECT_EQ(chaining.calls, 1);
    EXPECT_EQ(chaining.draws, 4U);
    const auto regions = Regions();
    ASSERT_EQ(regions.size(), 1U);
    EXPECT_EQ(regions[0].kind, kRegionKind);
    // The gathering must leave kNewUnselectedBank empty and the insert bank set back, or later
    // elements would land in the wrong bank.
    EXPECT_TRUE(RegionsOfLayer(kNewUnselectedBank, 1).empty());
    EXPECT_EQ(Board().insertBank, kUnselectedBank);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1U);
    // The fake's open chain raises this box, yet the closed square from the same call is still
    // filed.
    EXPECT_THAT(boxes[0], testing::HasSubstr("Open POEX/POIN polygon found at:\n"));
}

// Each path ends where it began, so the contours are complete in drawing order and the service is
// not asked. The interior square becomes a hole of the exterior drawn before it, and the second
// exterior starts a region of its own.
TEST_F(OutlineDCodesTest, ContoursClosedInDrawingOrderKeepTheirCutsWithoutChaining) {
    const auto drawPath = [](std::uint32_t dcode, std::initializer_list<lPOINT> points) {
        SetImportDCode(dcode);
        for (auto p = points.begin(); p + 1 != points.end(); ++p) {
            EXPECT_TRUE(AddImportStraight(p[0], p[1]));
        }
    };
    // A square with a cut along y = 500 into a square hole and back.
    drawPath(20, {{0, 0},
                  {1000, 0},
                  {1000, 1000},
                  {0, 1000},
                  {0, 500},
                  {300, 500},
                  {300, 700},
                  {700, 700},
                  {700, 300},
                  {300, 300},
                  {300, 500},
                  {0, 500},
                  {0, 0}});
    drawPath(21, {{800, 800}, {900, 800}, {900, 900}, {800, 900}, {800, 800}});
    drawPath(20, {{2000, 0}, {2100, 0}, {2100, 100}, {2000, 0}});
    SetImportDCode(10);
    FlushPendingImportElement();

    EXPECT_EQ(chaining.calls, 0);
    const auto regions = Regions();
    std::vector<double> areas;
    for (const REGION_VIEW& region : regions) {
        ASSERT_EQ(region.kind, kRegionKind);
        for (const ELEMENT_RECORD* record : region.records) {
            areas.push_back(PolyGroupArea(&RegionGroup(record)));
        }
    }
    // The cut is drawn there and back and encloses nothing, so the first outline keeps 1,000,000 -
    // 160,000 - 10,000 = 830,000. The triangle has 100 * 100 / 2 = 5000.
    EXPECT_THAT(areas, testing::UnorderedElementsAre(1000000 - 400 * 400 - 100 * 100, 5000));
    EXPECT_TRUE(Boxes().empty());
}

// An interior D-code needs an exterior before it. Without one its draws are dropped quietly: no
// call to the service, no region and no box.
TEST_F(OutlineDCodesTest, InteriorDrawsWithoutAnExteriorAreLost) {
    Draw(21, 0);
    SetImportDCode(10);
    EXPECT_EQ(chaining.calls, 0);
    EXPECT_TRUE(Regions().empty());
    EXPECT_TRUE(Boxes().empty());
}

// The change to D-code 10 passes; the exception comes from the flush after it. Even then both
// banks must be empty and the insert bank restored.
TEST_F(OutlineDCodesTest, WithoutChainingTheImportStopsWithAClearError) {
    SetImportOutlineChaining(nullptr);
    Draw(20, 0);
    SetImportDCode(10);
    EXPECT_THROW(FlushPendingImportElement(), QXT_EXCEPTION);
    EXPECT_TRUE(ImportAborted());
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_THAT(boxes[0], testing::HasSubstr("Outline D Codes are not supported yet"));
    EXPECT_TRUE(Regions().empty());
    EXPECT_TRUE(RegionsOfLayer(kNewUnselectedBank, 1).empty());
    EXPECT_EQ(Board().insertBank, kUnselectedBank);
}

} // namespace

} // namespace kv
