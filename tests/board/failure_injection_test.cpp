#include "action_board.hpp"
#include "allocation_hooks.hpp"
#include "board/edit/undo.hpp"
#include "board/walks/traversal.hpp"
#include "board_dump.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/reporting_state.hpp"

#include <new>
#include <stdexcept>

namespace kv {

namespace {

// The action board with two regions carrying a net and a property on layer 2.
class FailureTest : public ActionBoardTest {
protected:
    FailureTest() {
        EL_PROP prop;
        prop.Set(Board().properties, "Ref", "R1");
        OpenRegion({kUnselectedBank, 2, 1}, kRegionKind, 10000);
        for (std::int32_t i = 0; i < 2; ++i) {
            AddRegionElement(NewSquareGroup({i * 40, 50}, 30));
            SetCurrentElementNet(64);
            static_cast<REGION_RECORD*>(Board().currentDbp.element)->props.push_back(prop);
        }
    }

    // The current flash, draw or region moves by d where it is.
    static void MoveCurrentRecord(lPOINT d) {
        const DBP& dbp = Board().currentDbp;
        if (dbp.region->kind == kFlash) {
            auto* flash = static_cast<FLASH_RECORD*>(dbp.element);
            flash->point = flash->point + d;
        } else if (dbp.region->kind == kStraight) {
            END_PTS& s = static_cast<STRAIGHT_RECORD*>(dbp.element)->segment;
            s.start = s.start + d;
            s.end = s.end + d;
        } else if (dbp.region->kind == kRegionKind) {
            TranslatePolyChain(&static_cast<REGION_RECORD*>(dbp.element)->group, d);
        }
    }

    // Every element moves by d into the work banks.
    static void WalkMoving(lPOINT d) {
        ForEachActiveLayer(All([d] {
            RecordUndoCurrentElement(1);
            MoveCurrentRecord(d);
            return ACT_CHANGED;
        }));
    }

    void ExpectSound() {
        EXPECT_EQ(Board().banks[kNewUnselectedBank].highestUsedLayer, 0);
        EXPECT_EQ(Board().banks[kNewSelectedBank].highestUsedLayer, 0);
        ExpectCountersMatchRecount();
        ExpectSlotCleared();
    }
};

TEST_F(FailureTest, WalkInterruptedHalfwayPutsEveryElementBack) {
    const std::vector<std::string> before = DumpBoard();
    const std::function<void()> throwers[] = {
        [] { throw std::bad_alloc(); },
        [] { ThrowUserCancel(); },
        [] { AbortJobLongJump(kErrSilent); },
    };
    for (const auto& thrower : throwers) {
        int visits = 0;
        RunGuarded([&] {
            ForEachActiveLayer(All([&] {
                if (++visits == 7) {
                    thrower();
                }
                return ACT_CHANGED;
            }));
        });
        EXPECT_EQ(visits, 7);
        EXPECT_EQ(DumpBoard(), before);
        ExpectSound();
    }
}

// Commands whose callbacks save each element and then change it in place
// (its D-code, its layer, its geometry) fail at their second element, by each
// exception and by an abort verdict, with undo on and off: the board is as
// before, with its counts, and no undo step is left behind.
TEST_F(FailureTest, CommandFailingHalfwayIsTakenBackWhole) {
    const std::uint32_t d12 = dcodes().GetOrAddDCodeIndex(12);
    struct Edit {
        const char* name;
        std::function<void()> change;
    };
    const Edit edits[] = {
        {"D-code", [d12] { Board().currentElement.dcode = d12; }},
        {"layer", [] { Board().currentElement.layer = 7; }},
        {"geometry",
         [] {
             MoveCurrentRecord({7, 7});
         }},
    };
    const std::function<void()> throwers[] = {
        [] { ThrowUserCancel(); }, [] { throw std::bad_alloc(); },
        [] { AbortJobLongJump(kErrSilent); },
        nullptr, // the callback answers ACT_ABORT
    };
    const std::vector<std::string> before = DumpBoard();
    for (const std::uint32_t limit : {kMaxUndoMemory, 0U}) {
        SetUndoMemoryLimit(limit);
        for (const Edit& edit : edits) {
            for (const auto& thrower : throwers) {
                int visits = 0;
                bool ok = false;
                SetUndoStepOpen(true);
                RunGuarded([&] {
                    ok = ForEachActiveLayer(All([&] {
                        RecordUndoCurrentElement(1);
                        edit.change();
                        if (++visits < 2) {
                            return ACT_CHANGED;
                        }
                        if (!thrower) {
                            return ACT_ABORT;
                        }
                        thrower();
                        return ACT_CHANGED;
                    }));
                });
                EXPECT_EQ(FinishEditCommand(ok, "element", "changed"), -1);
                SetUndoStepOpen(false);
                EXPECT_EQ(visits, 2) << edit.name;
                ASSERT_EQ(DumpBoard(), before) << edit.name << " limit " << limit;
                EXPECT_FALSE(HasUndo()) << edit.name;
                ExpectSound();
            }
        }
    }
}

// With undo off a command that succeeds keeps its changes and leaves no step.
TEST_F(FailureTest, CommandWithUndoOffLeavesNoStep) {
    SetUndoMemoryLimit(0);
    SetUndoStepOpen(true);
    const bool ok = ForEachActiveLayer(All([] {
        RecordUndoCurrentElement(1);
        MoveCurrentRecord({7, 7});
        return ACT_CHANGED;
    }));
    EXPECT_EQ(FinishEditCommand(ok, "element", "moved"), 16);
    SetUndoStepOpen(false);
    EXPECT_FALSE(HasUndo());
    ExpectSound();
}

// Each allocation of the commit fails in turn: the elements are committed
// (only the undo step may be lost), never dropped or doubled.
TEST_F(FailureTest, AllocationFailureInACommit) {
    const std::vector<std::string> before = DumpBoard();
    WalkMoving({7, 7});
    CommitNewElements(false, false);
    const std::vector<std::string> moved = DumpBoard();
    WalkMoving({-7, -7});
    CommitNewElements(false, false);
    ASSERT_EQ(DumpBoard(), before);
    bool failed = true;
    for (long n = 0; failed; ++n) {
        const bool forth = n % 2 == 0;
        WalkMoving(forth ? lPOINT{7, 7} : lPOINT{-7, -7});
        SetUndoStepOpen(true);
        FailAllocationAfter(n);
        CommitNewElements(false, false);
        failed = StopFailingAllocations();
        SetUndoStepOpen(false);
        ASSERT_EQ(DumpBoard(), forth ? moved : before) << n;
        ExpectSound();
    }
}

// Each allocation of the undo fails in turn: the board ends fully undone
// with the step gone, or unchanged with the step kept.
TEST_F(FailureTest, AllocationFailureInUndo) {
    const std::vector<std::string> before = DumpBoard();
    auto moveAsStep = [] {
        SetUndoStepOpen(true);
        WalkMoving({7, 7});
        CommitNewElements(false, false);
        SetUndoStepOpen(false);
    };
    moveAsStep();
    const std::vector<std::string> moved = DumpBoard();
    bool failed = true;
    for (long n = 0; failed; ++n) {
        FailAllocationAfter(n);
        const bool undone = UndoLastStep();
        failed = StopFailingAllocations();
        if (undone) {
            ASSERT_EQ(DumpBoard(), before) << n;
            EXPECT_FALSE(HasUndo());
            ExpectSound();
            moveAsStep();
        } else {
            EXPECT_EQ(LastErrorNumber(), kErrInsufficientMemory);
            ASSERT_EQ(DumpBoard(), moved) << n;
            EXPECT_TRUE(HasUndo());
            ExpectSound();
        }
    }
}

} // namespace

} // namespace kv
