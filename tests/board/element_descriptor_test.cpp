#include "board/elements/element_adding.hpp"
#include "board/elements/element_descriptor.hpp"
#include "board/elements/element_record_outlines.hpp"
#include "board/store/board_services.hpp"
#include "board_fixture.hpp"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <numbers>
#include <vector>

namespace kv {

namespace {

TEST(ElementDescriptorTest, ZeroSuppressionModes) {
    struct Case {
        int before;
        int mode;
        int read;
        int byte2Bit;
    };
    const Case cases[] = {{0, 1, 1, 1}, {1, 3, 3, 1}, {3, 2, 2, 1},
                          {2, 3, 3, 1}, {0, 3, 3, 0}, {1, 0, 0, 0}};
    for (const Case& c : cases) {
        NUMBER_FORMAT_BYTES format;
        SetZeroSuppressionMode(format, c.before);
        SetZeroSuppressionMode(format, c.mode);
        EXPECT_EQ(GetZeroSuppressionMode(format), c.read) << c.before << " then " << c.mode;
        EXPECT_EQ(format.byte2 & 0x01, c.byte2Bit) << c.before << " then " << c.mode;
    }
}

TEST(ElementDescriptorTest, DestroyingADescriptorKeepsSharedComponentData) {
    auto data = std::make_shared<QXT::ComponentInfo>();
    ELEMENT_REC first;
    first.kind = kComponent;
    first.component = std::make_unique<COMPONENT_RECORD>();
    first.component->component = data;
    ELEMENT_REC second;
    second.component = std::make_unique<COMPONENT_RECORD>();
    second.component->component = data;
    DestroyElementRecord(first);
    EXPECT_EQ(first.kind, kNoKind);
    EXPECT_EQ(first.component, nullptr);
    EXPECT_EQ(data.use_count(), 2);
    ELEMENT_REC empty;
    DestroyElementRecord(empty);
    EXPECT_EQ(empty.kind, kNoKind);
}

// A square package outline per component, made when first asked for and
// dropped with Forget, as the package data of a freed component is.
class SquarePackages : public ElementGeometryServices {
public:
    const COMPONENT_PACKAGE* GetComponentPackage(const QXT::ComponentInfo& component) override {
        auto& entry = packages_[&component];
        if (!entry) {
            entry = std::make_unique<Entry>();
            entry->outline.reset(NewSquareGroup(component.center, 100));
            entry->package.placedOutline = entry->outline.get();
        }
        return &entry->package;
    }
    void Forget(const QXT::ComponentInfo* component) { packages_.erase(component); }

private:
    struct Entry {
        std::unique_ptr<lPOLYGROUP> outline;
        COMPONENT_PACKAGE package;
    };
    std::map<const QXT::ComponentInfo*, std::unique_ptr<Entry>> packages_;
};

class ElementRecordTest : public BoardTest {
protected:
    ElementRecordTest() {
        SetElementGeometryServices(&packages);
        dcode = dcodes().GetOrAddDCodeIndex(10);
    }
    ~ElementRecordTest() override { SetElementGeometryServices(nullptr); }

    // A 100 x 100 square with a 20 x 20 hole, on layer 2 of bank 0.
    DBP AddPolygonWithHole() {
        OpenRegion({kUnselectedBank, 2, 1}, kRegionKind, 10000);
        lPOLYGROUP* group = NewSquareGroup({0, 0}, 100);
        auto* hole = new lPOLY;
        hole->SetVertexWords(std::vector<std::int32_t>{40, 40, 40, 60, 60, 60, 60, 40}, 0);
        hole->RecomputeBBox();
        group->AddHole(hole);
        AddRegionElement(group);
        return Board().currentDbp;
    }

    DBP AddComponent(lPOINT position) {
        OpenRegion({kUnselectedBank, 3, 1}, kComponent, 10000);
        auto* record = new COMPONENT_RECORD;
        record->component = std::make_shared<QXT::ComponentInfo>();
        record->component->refDesignator = "U1";
        record->component->center = position;
        AddRecordToCurrentRegion(record);
        return Board().currentDbp;
    }

    SquarePackages packages;
    std::uint32_t dcode = 0;
};

// Borrowed data stays the database's: a copy borrows the same data, and
// clearing either frees nothing of the store. Owned data is copied deep, so
// the copy outlives its source (ASan watches the reads).
TEST_F(ElementRecordTest, CopiesBorrowOrOwnAsTheSourceDoes) {
    const DBP pair = AddPolygonWithHole();
    const auto* stored = &static_cast<REGION_RECORD*>(pair.element)->group;

    ELEMENT_REC borrowed;
    LoadElementRecord(pair, borrowed, false);
    EXPECT_FALSE(borrowed.group.owned());
    EXPECT_FALSE(borrowed.props.owned());
    EXPECT_TRUE(borrowed.routingPath.owned()) << "other kinds' flags stay as they were";
    EXPECT_EQ(borrowed.group.get(), stored);
    ELEMENT_REC borrowedCopy = CopyOfElementRecord(borrowed);
    EXPECT_FALSE(borrowedCopy.group.owned());
    EXPECT_EQ(borrowedCopy.group.get(), stored);
    DestroyElementRecord(borrowed);
    DestroyElementRecord(borrowedCopy);
    EXPECT_FALSE(borrowedCopy.group.owned()) << "clearing keeps the flags";
    EXPECT_EQ(stored->polys->count, 4) << "the store's polygon is intact";

    auto owning = std::make_unique<ELEMENT_REC>();
    LoadElementRecord(pair, *owning, true);
    ASSERT_TRUE(owning->group.owned());
    EXPECT_NE(owning->group.get(), stored);
    SelectNearestEdge(*owning, {59, 45}, false);
    EXPECT_EQ(owning->currentOutline, 1) << "the hole's edge is nearest";
    const END_PTS edge = CurrentSegment(*owning);
    ELEMENT_REC copy;
    AssignElementRecord(copy, *owning);
    EXPECT_NE(copy.group.get(), owning->group.get());
    owning.reset();
    EXPECT_EQ(CurrentSegment(copy), edge);
    EXPECT_TRUE(*copy.group == *stored);
}

// The edge cursor of a component is an index into the package outline of
// the record's own component: a copy keeps reading valid data after its
// source and the source's package are gone.
TEST_F(ElementRecordTest, ComponentCopyReadsItsOwnPackage) {
    const DBP pair = AddComponent({1000, 2000});
    auto source = std::make_unique<ELEMENT_REC>();
    LoadElementRecord(pair, *source, true);
    SelectNearestEdge(*source, {1050, 2001}, false);
    ASSERT_EQ(source->currentOutline, 0);
    const END_PTS edge = CurrentSegment(*source);
    EXPECT_EQ(edge, (END_PTS{{1000, 2000}, {1100, 2000}}));

    ELEMENT_REC copy = CopyOfElementRecord(*source);
    ASSERT_TRUE(copy.component.owned());
    EXPECT_NE(copy.component->component.get(), source->component->component.get());
    packages.Forget(source->component->component.get());
    source.reset();
    EXPECT_EQ(CurrentSegment(copy), edge);
    EXPECT_EQ(CurrentPoint(copy), edge.start);
}

// Points handed out carry the block offset of the copy the element was
// found in; the stored geometry stays in block coordinates.
TEST_F(ElementRecordTest, PointsCarryTheBlockOffset) {
    ELEMENT_REC arc;
    arc.kind = kArc;
    arc.arc = lARC::SetCircle({0, 0}, 10);
    arc.blockOffset = {2000, 1000};
    arc.currentEnd = -1;
    EXPECT_EQ(CurrentPoint(arc), (lPOINT{2000, 1000}));
    arc.currentEnd = 0;
    EXPECT_EQ(CurrentPoint(arc), (lPOINT{2010, 1000}));
    EXPECT_EQ(arc.arc.centre, (lPOINT{0, 0}));

    const DBP pair = AddPolygonWithHole();
    ELEMENT_REC polygon;
    LoadElementRecord(pair, polygon, false);
    polygon.blockOffset = {500, 0};
    SelectNearestEdge(polygon, {550, -3}, false);
    EXPECT_EQ(polygon.currentOutline, 0);
    EXPECT_EQ(CurrentSegment(polygon), (END_PTS{{500, 0}, {600, 0}}));
    EXPECT_EQ(ElementRecordBox(polygon), (lRECT{500, 0, 600, 100}));
}

TEST_F(ElementRecordTest, NetWordsAndLengths) {
    ELEMENT_REC rec;
    for (std::int32_t net = -64; net <= -1; ++net) {
        rec.net = net;
        EXPECT_TRUE(ElementHasNoNet(rec)) << net;
    }
    rec.net = (5 << 6) | 0x21;
    SetElementNetNumber(rec, 9);
    EXPECT_EQ(rec.net, (9 << 6) | 0x21);
    EXPECT_FALSE(ElementHasNoNet(rec));

    rec.kind = kArc;
    rec.arc = lARC::SetCircle({0, 0}, 10);
    EXPECT_EQ(ElementRecordLength(rec),
              static_cast<std::int32_t>(std::lround(2 * std::numbers::pi * 10)));
    rec.kind = kStraight;
    rec.segment = {{0, 0}, {30, 40}};
    EXPECT_EQ(ElementRecordLength(rec), 50);
    rec.kind = kFlash;
    EXPECT_EQ(ElementRecordLength(rec), 0);
    rec.kind = kNoKind;
    EXPECT_EQ(ElementRecordBox(rec), (lRECT{0, 0, 0, 0}));
}

// Records filed from a borrowing descriptor copy its data: the store never
// takes over what another record owns.
TEST_F(ElementRecordTest, FilingABorrowingRecordCopiesItsData) {
    const DBP pair = AddPolygonWithHole();
    ELEMENT_REC borrowed;
    LoadElementRecord(pair, borrowed, false);
    borrowed.layer = 5;
    AddElementFromRecord(borrowed, false);
    EXPECT_FALSE(borrowed.group.owned());
    ASSERT_NE(borrowed.group.get(), nullptr);
    EXPECT_EQ(Board().banks[kUnselectedBank].entries[5].count, 1U);
}

// Outlines take the D-code's shape for flashes, draws and arcs, the record's
// own data for polygons, and the block offset for all; kinds without an
// area give none.
TEST_F(ElementRecordTest, OutlinesAndAreasByKind) {
    DC_SHAPE& shape = dcodes().Record(dcode).shape;
    shape.kind = kShapeRect;
    shape.x = 20;
    shape.y = 10;
    const DBP polygonPair = AddPolygonWithHole();
    struct Case {
        const char* name;
        std::function<void(ELEMENT_REC&)> fill;
        bool hasOutline;
        lRECT box;
        double area;
    };
    const Case cases[] = {
        {"pad",
         [&](ELEMENT_REC& r) {
             r.kind = kFlash;
             r.point = {1000, 2000};
             r.blockOffset = {500, 0};
         },
         true, lRECT{1490, 1995, 1510, 2005}, 200.0},
        {"trace",
         [&](ELEMENT_REC& r) {
             r.kind = kStraight;
             r.segment = {{0, 0}, {100, 0}};
         },
         true, lRECT{-10, -5, 110, 5}, 1200.0},
        {"circle arc",
         [&](ELEMENT_REC& r) {
             r.kind = kArc;
             r.arc = lARC::SetCircle({0, 0}, 100);
         },
         true, lRECT{-110, -110, 110, 110}, std::numbers::pi * (110 * 110 - 90 * 90)},
        {"polygon with hole",
         [&](ELEMENT_REC& r) {
             LoadElementRecord(polygonPair, r, false);
             r.blockOffset = {0, 300};
         },
         true, lRECT{0, 300, 100, 400}, 100.0 * 100 - 20 * 20},
        {"none", [](ELEMENT_REC&) {}, false, lRECT{}, 0.0},
    };
    for (const Case& c : cases) {
        ELEMENT_REC rec;
        rec.dcode = dcode;
        c.fill(rec);
        const GroupListPtr outline = ElementRecordOutline(rec);
        ASSERT_EQ(outline != nullptr, c.hasOutline) << c.name;
        if (outline) {
            EXPECT_EQ(PolyGroupListBBox(outline.get()), c.box) << c.name;
        }
        EXPECT_NEAR(ElementRecordArea(rec), c.area, c.area * 0.01) << c.name;
    }
    ELEMENT_REC polygon;
    LoadElementRecord(polygonPair, polygon, false);
    const GroupListPtr copy = ElementRecordOutline(polygon);
    EXPECT_NE(copy->polys, polygon.group->polys) << "the outline is the caller's copy";
}

// Centre lines are open polygons of draws and arcs only; the current edge
// of an outline is handed out at the block offset.
TEST_F(ElementRecordTest, CentreLinesAndCurrentEdge) {
    ELEMENT_REC trace;
    trace.kind = kStraight;
    trace.segment = {{0, 0}, {100, 0}};
    trace.blockOffset = {5, 5};
    const GroupListPtr straight = ElementRecordCenterLine(trace);
    ASSERT_NE(straight, nullptr);
    EXPECT_TRUE(straight->polys->IsOpen());
    EXPECT_EQ(straight->polys->box, (lRECT{5, 5, 105, 5}));

    ELEMENT_REC arc;
    arc.kind = kArc;
    arc.arc = lARC{{0, 100}, {100, 0}, {0, 0}, 100, 0};
    ASSERT_FALSE(arc.arc.InitArc(false)) << "the centre stays";
    const GroupListPtr curve = ElementRecordCenterLine(arc);
    ASSERT_NE(curve, nullptr);
    const lPOLY& line = *curve->polys;
    EXPECT_TRUE(line.IsOpen());
    EXPECT_EQ(line.PointOf(0), (lPOINT{0, 100}));
    EXPECT_EQ(line.PointOf(line.LastVertex()), (lPOINT{100, 0}));
    EXPECT_EQ(line.box, (lRECT{0, 0, 100, 100}));

    ELEMENT_REC pad;
    pad.kind = kFlash;
    EXPECT_EQ(ElementRecordCenterLine(pad), nullptr);

    ELEMENT_REC polygon;
    LoadElementRecord(AddPolygonWithHole(), polygon, false);
    polygon.blockOffset = {500, 0};
    SelectNearestEdge(polygon, {550, -3}, false);
    EXPECT_EQ(CurrentEdge(polygon).EndPoints(), (END_PTS{{500, 0}, {600, 0}}));
}

// A scratch record over paint gets a scratch level above it, a paint one
// joins the paint level; an empty layer starts the polarity's first level.
// Records for the pending bank land there without moving the insert bank.
TEST_F(ElementRecordTest, SublayerChoiceAndThePendingBank) {
    AddPolygonWithHole();
    struct Case {
        std::int32_t layer;
        bool scratch;
        std::int32_t sublayer;
    };
    const Case cases[] = {{2, false, 1}, {2, true, 2}, {7, false, -1}, {7, true, -2}};
    for (const Case& c : cases) {
        ELEMENT_REC pad;
        pad.kind = kFlash;
        pad.dcode = dcode;
        pad.layer = c.layer;
        EXPECT_EQ(ChooseRecordSublayer(pad, c.scratch), c.sublayer)
            << c.layer << (c.scratch ? " scratch" : " paint");
        EXPECT_EQ(pad.sublayer, c.sublayer);
    }

    ELEMENT_REC pad;
    pad.kind = kFlash;
    pad.dcode = dcode;
    pad.layer = 4;
    pad.sublayer = 1;
    AddRecordToPendingBank(pad);
    EXPECT_EQ(Board().banks[kNewUnselectedBank].entries[4].count, 1U);
    EXPECT_EQ(Board().insertBank, kUnselectedBank);
}

} // namespace

} // namespace kv
