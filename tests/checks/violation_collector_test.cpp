/*
 * Checks how findings are thinned out before a receiver gets them. Each finding goes in through
 * Add as a segment with two polygon addresses; Finish then hands the survivors to the receiver's
 * OnViolation, and without Finish nothing arrives. Repeats fall together, crossing segments keep
 * the shorter one, and close parallel ones merge only between the same two polygons. The tests
 * also fix what happens when Finish runs twice and when the receiver throws.
 */
#include "checks/engine/violation_collector.hpp"
#include "geometry/records/poly_record.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// Stand-ins for the polygons of a finding: only their addresses matter.
const lPOLY* const kPolyA = reinterpret_cast<const lPOLY*>(std::uintptr_t{0x1000});
const lPOLY* const kPolyB = reinterpret_cast<const lPOLY*>(std::uintptr_t{0x2000});
const lPOLY* const kPolyC = reinterpret_cast<const lPOLY*>(std::uintptr_t{0x3000});

// A merge distance well above the 10 units between the parallel cases.
constexpr std::uint32_t kMerge = 200;

struct RECEIVED : DIM_VIOLATION_COLLECTOR {
    std::vector<GAP_VIOLATION> violations;
    // A count the vector does not reach, so a receiver throws only where a test lowers this.
    std::size_t throwAt = SIZE_MAX;

    void OnViolation(const GAP_VIOLATION& v, std::uint8_t marker,
                     const lPOLYGROUP* detail) override {
        EXPECT_EQ(marker, 1);
        EXPECT_EQ(detail, nullptr);
        // The check comes before the push: with throwAt at 2, two findings are stored and the
        // third call throws.
        if (violations.size() == throwAt) {
            throw std::runtime_error("budget");
        }
        violations.push_back(v);
    }
};

struct OFFER {
    lPOINT p;
    lPOINT q;
    const lPOLY* a;
    const lPOLY* b;
};

std::string Text(const GAP_VIOLATION& v) {
    return std::to_string(v.p.x) + "," + std::to_string(v.p.y) + " " + std::to_string(v.q.x) + "," +
           std::to_string(v.q.y);
}

std::vector<std::string> Survivors(const std::vector<OFFER>& offers) {
    RECEIVED received;
    FILTERED_DIM_VIOLATION_COLLECTOR collector({0, 0, 10000, 10000}, received, kMerge);
    for (const OFFER& o : offers) {
        collector.Add(o.p, o.q, 0, o.a, o.b);
    }
    collector.Finish();
    // The second call must deliver nothing more; a repeated delivery would show as doubled texts
    // in the cases that have survivors.
    collector.Finish();
    std::vector<std::string> texts;
    for (const GAP_VIOLATION& v : received.violations) {
        texts.push_back(Text(v));
    }
    // Sorted by character, not by number, so the expected lists must be written in that order:
    // "0,0 0,80" comes before "0,0 100,0".
    std::sort(texts.begin(), texts.end());
    return texts;
}

TEST(ViolationCollector, RepeatsAndNearRepeats) {
    struct CASE {
        const char* name;
        std::vector<OFFER> offers;
        std::vector<std::string> survivors;
    };
    // In the crossing cases the first segment is about 156 long (100 by 120) and the second about
    // 149 (100 by 110), so the second stays. The parallel cases lie on either side of kMerge: 10
    // apart merges, 201 is one unit too far.
    const CASE cases[] = {
        {"the same finding twice, once reversed, is delivered once in point order",
         {{{500, 100}, {400, 100}, kPolyA, kPolyB},
          {{500, 100}, {400, 100}, kPolyA, kPolyB},
          {{400, 100}, {500, 100}, kPolyA, kPolyB}},
         {"400,100 500,100"}},
        {"crossing diagonals across one gap keep the shorter",
         {{{0, 0}, {100, 120}, kPolyA, kPolyB}, {{0, 110}, {100, 0}, kPolyA, kPolyB}},
         {"0,110 100,0"}},
        {"crossing segments merge whatever their polygons",
         {{{0, 0}, {100, 120}, kPolyA, kPolyB}, {{0, 110}, {100, 0}, kPolyC, kPolyB}},
         {"0,110 100,0"}},
        {"parallel segments 10 apart between the same polygons merge",
         {{{0, 0}, {0, 90}, kPolyA, kPolyB}, {{10, 0}, {10, 95}, kPolyB, kPolyA}},
         {"0,0 0,90"}},
        {"parallel segments between different polygon pairs stay",
         {{{0, 0}, {0, 90}, kPolyA, kPolyB}, {{10, 0}, {10, 95}, kPolyA, kPolyC}},
         {"0,0 0,90", "10,0 10,95"}},
        {"parallel segments farther apart than the merge distance stay",
         {{{0, 0}, {0, 90}, kPolyA, kPolyB}, {{201, 0}, {201, 95}, kPolyA, kPolyB}},
         {"0,0 0,90", "201,0 201,95"}},
        {"segments from one corner to different polygons stay",
         {{{0, 0}, {100, 0}, kPolyA, kPolyB}, {{0, 0}, {0, 80}, kPolyA, kPolyC}},
         {"0,0 0,80", "0,0 100,0"}},
        {"the end of one at the start of the other counts as crossing",
         {{{100, 0}, {200, 50}, kPolyA, kPolyB}, {{0, 0}, {100, 0}, kPolyC, kPolyA}},
         {"0,0 100,0"}},
        {"collinear overlapping segments keep the shorter",
         {{{0, 0}, {100, 0}, kPolyA, kPolyB}, {{0, 0}, {90, 0}, kPolyC, kPolyA}},
         {"0,0 90,0"}},
        {"of equal lengths one survives",
         {{{0, 0}, {100, 100}, kPolyA, kPolyB}, {{0, 100}, {100, 0}, kPolyA, kPolyB}},
         {"0,0 100,100"}},
        {"nothing offered, nothing delivered", {}, {}},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(Survivors(c.offers), c.survivors) << c.name;
    }
}

// A receiver that throws (the run's budget used up) ends Finish as an
// ordinary exception with what it took so far; the collector then goes
// without delivering again.
TEST(ViolationCollector, AThrowingReceiverKeepsWhatItTook) {
    RECEIVED received;
    received.throwAt = 2;
    {
        FILTERED_DIM_VIOLATION_COLLECTOR collector({0, 0, 10000, 10000}, received, kMerge);
        // The segments lie 1000 apart, five times kMerge, so none merges and three are still
        // undelivered when the third call throws.
        for (std::int32_t i = 0; i < 5; ++i) {
            collector.Add({i * 1000, 0}, {i * 1000, 50}, 50, kPolyA, kPolyB);
        }
        EXPECT_THROW(collector.Finish(), std::runtime_error);
    }
    EXPECT_EQ(received.violations.size(), 2U);
}

TEST(ViolationCollector, DroppedWithoutFinishDeliversNothing) {
    RECEIVED received;
    {
        FILTERED_DIM_VIOLATION_COLLECTOR collector({0, 0, 10000, 10000}, received, kMerge);
        collector.Add({0, 0}, {0, 50}, 50, kPolyA, kPolyB);
    }
    // Looked at after the block, once the destructor has run, so that a delivery made from there
    // would be seen too.
    EXPECT_TRUE(received.violations.empty());
}

} // namespace

} // namespace kv
