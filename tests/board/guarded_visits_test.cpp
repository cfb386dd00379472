/*
 * Drives VisitRegionGuarded over one layer and checks which REGIONs the callback sees and in what
 * state. During the walk StepCopyOffset and the board's overrideSublayer tell the callback which
 * step copy or text block it is in, so they are recorded inside the call. However the walk ends,
 * by finishing, a false answer or an exception, both globals must be back at their resting values.
 * Out of memory and a user cancel become a false result with an error number, while other
 * exceptions go on to the caller.
 */
#include "action_board.hpp"
#include "board/walks/guarded_visits.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "geometry/primitives/step_repeat.hpp"

#include <functional>
#include <new>
#include <stdexcept>
#include <vector>

namespace kv {

namespace {

// Layer 10: a 3 x 2 block of flashes with steps (100, 10) in paint sub-layer 1,
// a text block of one stroke in sub-layer 3 and a draw in clear sub-layer 2.
class GuardedVisitTest : public ActionBoardTest {
protected:
    GuardedVisitTest() {
        PushBlockLevel(SR_PTR{3, 2, 100, 10, {}}, 1);
        OpenRegion({kUnselectedBank, 10, 1}, kFlash, d10);
        AddFlashElement({1, 1});
        PopBlockLevel();
        text = AddTextBlock({kUnselectedBank, 10, 3}, d11, "Stroke", {{{0, 0}, {0, 8}}});
        OpenRegion({kUnselectedBank, 10, 2}, kStraight, d11);
        AddStraightElement({{0, 0}, {9, 9}});
    }

    // One callback call with the walk state at that moment. The override is compared by address,
    // so it names the very block entered.
    struct Visit {
        std::uint8_t kind;
        lPOINT offset;
        NODE* override;

        friend bool operator==(const Visit&, const Visit&) = default;
    };

    // Visits layer 10, recording each call; the callback's answer comes from
    // answer, given the number of calls so far.
    bool Walk(bool includeClear, const std::function<bool(std::size_t)>& answer) {
        return VisitRegionGuarded(
            Board().banks[kUnselectedBank].entries[10], false, includeClear, [&](REGION* region) {
                visits.push_back({region->kind, StepCopyOffset, Board().overrideSublayer});
                return answer(visits.size());
            });
    }

    // A leftover offset or override would reach whatever walks the board next, so this follows
    // normal and broken walks alike.
    void ExpectWalkStateRestored() {
        EXPECT_EQ(StepCopyOffset, (lPOINT{0, 0}));
        EXPECT_EQ(Board().overrideSublayer, nullptr);
    }

    REGION* text = nullptr;
    std::vector<Visit> visits;
};

TEST_F(GuardedVisitTest, VisitsEveryCopyAndEntersTextBlocks) {
    EXPECT_TRUE(Walk(false, [](std::size_t) { return true; }));
    NODE* block = text->contents.get();
    // Copies run from the last to the first, with the y step changing fastest. The text block is
    // not reported as such: its stroke comes as a draw, with the block as override.
    const std::vector<Visit> expected{{kFlash, {200, 10}, nullptr}, {kFlash, {200, 0}, nullptr},
                                      {kFlash, {100, 10}, nullptr}, {kFlash, {100, 0}, nullptr},
                                      {kFlash, {0, 10}, nullptr},   {kFlash, {0, 0}, nullptr},
                                      {kStraight, {0, 0}, block}};
    EXPECT_EQ(visits, expected);
    ExpectWalkStateRestored();

    visits.clear();
    EXPECT_TRUE(Walk(true, [](std::size_t) { return true; }));
    ASSERT_EQ(visits.size(), 8u);
    // The clear draw of sub-layer 2 takes place 7, ahead of the text in sub-layer 3; its null
    // override tells it from the stroke.
    EXPECT_EQ(visits[6], (Visit{kStraight, {0, 0}, nullptr}));
}

class HiddenFlashesView : public BoardViewServices {
public:
    // Just the lowest bit is off, which hides the flashes and leaves draws shown.
    std::uint8_t DisplayFlags() override { return 0xFE; }
};

TEST_F(GuardedVisitTest, OnlyShownSkipsHiddenGroups) {
    HiddenFlashesView view;
    SetBoardViewServices(&view);
    std::vector<std::uint8_t> kinds;
    EXPECT_TRUE(VisitRegionGuarded(Board().banks[kUnselectedBank].entries[10], true, false,
                                   [&](REGION* region) {
                                       kinds.push_back(region->kind);
                                       return true;
                                   }));
    SetBoardViewServices(nullptr);
    EXPECT_EQ(kinds, (std::vector<std::uint8_t>{kStraight}));
}

TEST_F(GuardedVisitTest, AFalseAnswerStopsTheWholeWalk) {
    EXPECT_FALSE(Walk(false, [](std::size_t n) { return n < 2; }));
    EXPECT_EQ(visits.size(), 2u);
    ExpectWalkStateRestored();

    visits.clear();
    // The stop at call 2 fell inside the step copies; call 7 is made inside the text block, with
    // the override in force.
    EXPECT_FALSE(Walk(false, [](std::size_t n) { return n < 7; }));
    EXPECT_EQ(visits.size(), 7u);
    ExpectWalkStateRestored();
}

TEST_F(GuardedVisitTest, OutOfMemoryAndCancelEndTheWalkReported) {
    struct Case {
        const char* name;
        std::function<void()> fail;
        int lastError;
    };
    const Case cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, kErrInsufficientMemory},
        {"user cancel", [] { ThrowUserCancel(); }, kErrSilent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so an error number left by the case before cannot pass the check.
        SetLastErrorNumber(kErrNone);
        visits.clear();
        // Thrown inside a copy of the block, then inside the text block.
        for (const std::size_t at : {std::size_t{3}, std::size_t{7}}) {
            EXPECT_FALSE(Walk(false, [&](std::size_t n) {
                if (n == at) {
                    c.fail();
                }
                return true;
            }));
            EXPECT_EQ(LastErrorNumber(), c.lastError);
            ExpectWalkStateRestored();
        }
    }
}

TEST_F(GuardedVisitTest, OtherExceptionsPassWithTheWalkStateRestored) {
    EXPECT_THROW(Walk(false,
                      [](std::size_t n) {
                          if (n == 7) {
                              throw std::runtime_error("stop");
                          }
                          return true;
                      }),
                 std::runtime_error);
    ExpectWalkStateRestored();
    EXPECT_EQ(LastErrorNumber(), kErrNone);
}

} // namespace

} // namespace kv
