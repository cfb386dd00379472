/*
 * Edits the board inside an undo step, takes the step back and compares sorted text dumps of the
 * board from before and after. A step opens with SetUndoStepOpen(true), records what is about to
 * change, commits the new elements and closes; what is recorded or committed outside that span
 * does not belong to it. The tests also cover the memory limit with its question to the user,
 * transforms of step-and-repeat blocks, and how undo picks out the elements a step added when
 * others look alike.
 */
#include "action_board.hpp"
#include "board/edit/element_transforms.hpp"
#include "board/edit/undo.hpp"
#include "board/store/board_services.hpp"
#include "board/walks/traversal.hpp"
#include "board_dump.hpp"
#include "foundation/files/log_file.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/primitives/point_transforms.hpp"
#include "geometry/primitives/rotation.hpp"
#include "geometry/primitives/rotations.hpp"
#include "platform/recording/recording_system.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// Moves one record of a flash, draw, arc or region REGION.
void MoveRecord(std::uint8_t kind, ELEMENT_RECORD* record, lPOINT d) {
    switch (kind) {
    case kFlash:
        static_cast<FLASH_RECORD*>(record)->point = static_cast<FLASH_RECORD*>(record)->point + d;
        break;
    case kStraight: {
        END_PTS& s = static_cast<STRAIGHT_RECORD*>(record)->segment;
        s.start = s.start + d;
        s.end = s.end + d;
        break;
    }
    case kArc: { // the ends are relative to the centre
        lARC& a = static_cast<ARC_RECORD*>(record)->arc;
        a.centre = a.centre + d;
        break;
    }
    case kRegionKind:
        TranslatePolyChain(&static_cast<REGION_RECORD*>(record)->group, d);
        break;
    // Other kinds stay where they are, without an error.
    default:
        break;
    }
}

// The move command's callback: every element moves by d into the work banks.
ACT_V MoveCurrent(lPOINT d) {
    // The copy has to be taken before the record changes, since it is what undo puts back.
    RecordUndoCurrentElement(1);
    MoveRecord(Board().currentDbp.region->kind, Board().currentDbp.element, d);
    return ACT_CHANGED;
}

// A few thousand elements: flashes, draws, arcs and regions with nets and
// properties in both banks, a text block and a 3 x 2 step-and-repeat block.
class UndoTest : public ActionBoardTest {
protected:
    UndoTest() {
        EL_PROP prop;
        prop.Set(Board().properties, "Ref", "R1");
        for (std::int32_t layer = 4; layer <= 6; ++layer) {
            OpenRegion({layer == 6 ? 1u : 0u, layer, 4}, kRegionKind, 10000);
            // 20 regions on each of three layers give the 60 that CommandsAreTakenBack looks for
            // in its dump.
            for (std::int32_t i = 0; i < 20; ++i) {
                AddRegionElement(NewSquareGroup({i * 30, layer * 100}, 20 + i));
                SetCurrentElementNet(i * 64 + 64);
                // currentDbp points at the element just added, which is what makes the cast to
                // REGION_RECORD valid.
                static_cast<REGION_RECORD*>(Board().currentDbp.element)->props.push_back(prop);
            }
        }
        const std::uint32_t d15 = dcodes().GetOrAddDCodeIndex(15);
        REGION* text = OpenRegion({kSelectedBank, 5, 5}, kTextBlock, d15);
        auto node = std::make_unique<TEXT_BLOCK_NODE>();
        node->type = kTextBlockNode;
        node->ownerRegion = text;
        node->text = "KV";
        // The region takes over the node here and `node` is empty afterwards, so its fields are
        // filled in before and the strokes are linked through text->contents.
        text->contents = std::move(node);
        REGION* strokes = InitRegion(kStraight, d15);
        LinkRegionAtHead(*text->contents, strokes);
        for (std::int32_t i = 0; i < 4; ++i) {
            auto* stroke = new STRAIGHT_RECORD;
            stroke->segment = {{i * 3, 0}, {i * 3 + 2, 8}};
            AddRecordToRegion(strokes, stroke);
        }
        // Each layer gets 600 flashes, 400 straights and 49 arcs, which makes a copy of one layer
        // entry far larger than the 4096-byte limit some tests set.
        for (std::int32_t layer = 4; layer <= 6; ++layer) {
            OpenRegion({kUnselectedBank, layer, 1}, kFlash, d10);
            for (std::int32_t i = 0; i < 600; ++i) {
                AddFlashElement({i * 7, layer * 11});
                SetCurrentElementNet(i * 64);
            }
            OpenRegion({layer == 5 ? 1u : 0u, layer, 2}, kStraight, d11);
            for (std::int32_t i = 0; i < 400; ++i) {
                AddStraightElement({{i, 0}, {i, 50 + layer}});
            }
            OpenRegion({kUnselectedBank, layer, 3}, kArc, d10);
            // Starts at 1 so that no circle has size zero.
            for (std::int32_t i = 1; i < 50; ++i) {
                AddArcElement(lARC::SetCircle({i * 100, 0}, i));
            }
        }
        PushBlockLevel(SR_PTR{3, 2, 1000, 500, {}}, 4);
        OpenRegion({kUnselectedBank, 4, 1}, kFlash, d11);
        AddFlashElement({1, 1});
        PopBlockLevel();
        // Comes after the last element is added, because RunCommand walks only the active layers.
        ComputeActiveLayerRange();
    }

    // Runs one command as an undo step: the callback's results are committed.
    void RunCommand(const ElementAction& action) {
        // The step is open before the walk, so that what the callbacks record goes into it, and
        // closes after the commit, so that the new elements are part of the same step.
        SetUndoStepOpen(true);
        ForEachActiveLayer(All(action));
        CommitNewElements(false, false);
        SetUndoStepOpen(false);
    }
};

TEST_F(UndoTest, CommandsAreTakenBack) {
    const std::uint32_t d12 = dcodes().GetOrAddDCodeIndex(12);
    struct Command {
        const char* name;
        ElementAction action;
        PointTransformFn transform;
    };
    const Command commands[] = {
        {"delete", [] { return ACT_UNDO_DELETE; }, nullptr},
        {"move",
         [] {
             return MoveCurrent({5, -3});
         },
         nullptr},
        {"D-code",
         [d12] {
             RecordUndoCurrentElement(1);
             // The D-code is changed on the current element, not on its region, which other
             // elements share.
             Board().currentElement.dcode = d12;
             return ACT_CHANGED;
         },
         nullptr},
        {"transform",
         [] {
             RecordUndoCurrentElement(1);
             // Applies the point function that ScopedTransformState has set for this command, here
             // a quarter turn.
             TransformElementRecord(Board().currentDbp.region->kind, Board().currentDbp.element);
             return ACT_CHANGED;
         },
         RotatePoint90},
    };
    const std::vector<std::string> before = DumpBoard();
    // Makes sure that the dump really lists the regions, as equal dumps would prove little if it
    // left them out.
    ASSERT_EQ(std::count_if(before.begin(), before.end(),
                            [](const std::string& line) { return line.rfind("k3 ", 0) == 0; }),
              60);
    for (const Command& command : commands) {
        const ScopedTransformState transform(command.transform);
        RunCommand(command.action);
        // Shows that the command did something; otherwise the comparison after the undo would pass
        // without testing it.
        EXPECT_NE(DumpBoard(), before) << command.name;
        EXPECT_TRUE(UndoLastStep()) << command.name;
        EXPECT_EQ(DumpBoard(), before) << command.name;
        // Restored elements come back in the selected bank, so nothing remains here. The dump
        // equals the earlier one all the same, which means it does not tell the banks apart.
        EXPECT_EQ(Board().banks[kUnselectedBank].entries[1].count, 0u) << command.name;
        ExpectCountersMatchRecount();
    }
}

TEST_F(UndoTest, LayerTransformWithBlocksIsTakenBack) {
    const SET_OF_SMALL_INTS layers = LayerSetFromNumbers({4, 5, 6});
    auto record = [&](int operation) {
        // Next moves `layer` on to the following member of the set and returns false at the end,
        // so the loop needs no step of its own.
        for (int layer = 0; layers.Next(layer);) {
            for (std::size_t bank = kUnselectedBank; bank <= kSelectedBank; ++bank) {
                RecordUndoLayerEntry(Board().banks[bank].entries[static_cast<std::size_t>(layer)],
                                     operation);
            }
        }
    };
    const std::vector<std::string> before = DumpBoard();
    SetUndoStepOpen(true);
    // Operation 1 saves the entries as they are before the change, for undo to put back; operation
    // 0 below saves them as they are after it, for undo to find and remove. Swapping the two
    // calls, or moving one across the transform, would break the step.
    record(1);
    {
        const ScopedTransformState mirror(MirrorPointX);
        TransformLayers(layers);
    }
    record(0);
    SetUndoStepOpen(false);
    EXPECT_NE(DumpBoard(), before);
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(DumpBoard(), before);
    ExpectCountersMatchRecount();
}

TEST_F(UndoTest, RestoredElementsAreSelectedAndCounted) {
    const std::uint32_t flashes = dcodes().Record(d10).flashCount;
    RunCommand([] { return ACT_UNDO_DELETE; });
    // Both banks take part in the walk, so no flash of D10 is left to count.
    EXPECT_EQ(dcodes().Record(d10).flashCount, 0u);
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(dcodes().Record(d10).flashCount, flashes);
    EXPECT_EQ(Board().banks[kUnselectedBank].entries[1].count, 0u);
    EXPECT_NE(Board().banks[kSelectedBank].entries[1].count, 0u);
    // The board had a single step and undoing it used it up.
    EXPECT_FALSE(HasUndo());
}

TEST_F(UndoTest, LimitsAndOldestStepsFirst) {
    SetUndoMemoryLimit(900000000);
    // The limit is capped at 838860800 bytes, which is 800 x 1024 x 1024.
    EXPECT_EQ(GetUndoMemoryLimit(), 838860800u);
    SetUndoMemoryLimit(0);
    // A command that keeps everything records nothing, and an empty step must not appear in the
    // history.
    RunCommand([] { return ACT_KEEP; });
    EXPECT_FALSE(HasUndo());

    SetUndoMemoryLimit(200000);
    for (int step = 0; step < 6; ++step) {
        SetUndoStepOpen(true);
        // The shift carries the number of the step, so the test can tell afterwards which steps
        // are still there. The copy of layer 4 provides the bulk.
        RecordUndoData(4, UndoOriginShift{{step, 0}});
        RecordUndoLayerEntry(Board().banks[kUnselectedBank].entries[4], 1);
        SetUndoStepOpen(false);
    }
    // Six copies of the layer do not fit into 200000 bytes, so steps had to go. The last node
    // still has x = 5, the shift of the final pass, so it was older ones that went.
    EXPECT_LT(Board().undo->nodes.size(), 6u);
    EXPECT_EQ(std::get<UndoOriginShift>(Board().undo->nodes.back()->payload).displacement.x, 5);
}

// The log goes into a folder of the test's own.
class UndoLimitTest : public UndoTest {
protected:
    UndoLimitTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kv-undo-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        // The log path follows this variable. A log that is still open is closed next, so that
        // later messages go into the new folder.
        system_.environment.variables = {{"XDG_DATA_HOME", folder_}};
        CloseLogFile();
    }
    ~UndoLimitTest() override {
        // The log is closed before its folder is removed. The variable is still set at this point,
        // as members are destroyed only after the body.
        CloseLogFile();
        std::filesystem::remove_all(folder_);
    }

    std::string LogText() const {
        std::ifstream file(LogFilePath());
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    std::string folder_;
    kv::platform::RecordingSystem system_;
};

// A step that outgrows the limit says so once, with the limit, and takes the
// history with it; the rest of the step records nothing.
TEST_F(UndoLimitTest, AStepPastTheLimitSaysOnceThatItCannotBeUndone) {
    SetUndoMemoryLimit(4096);
    SetUndoStepOpen(true);
    // A small step that fits into 4096 bytes, there to show later that the whole history goes and
    // not just the large step.
    RecordUndoData(4, UndoOriginShift{{1, 0}});
    SetUndoStepOpen(false);
    ASSERT_TRUE(HasUndo());

    SetUndoStepOpen(true);
    // Three layers are recorded and more than one of them would exceed the limit, yet the message
    // may appear only once.
    for (std::size_t layer = 4; layer <= 6; ++layer) {
        RecordUndoLayerEntry(Board().banks[kUnselectedBank].entries[layer], 1);
    }
    SetUndoStepOpen(false);
    // The earlier small step is gone as well, and the memory it used is given back.
    EXPECT_FALSE(HasUndo());
    EXPECT_EQ(GetUndoMemoryUsed(), 0u);
    const std::string said =
        "This change cannot be undone: it needs more than the undo memory limit of 4.00 KBytes "
        "(Setup > Undo Memory), so the undo history is cleared";
    EXPECT_EQ(platform.StatusText(), said);
    const std::string log = LogText();
    const std::size_t at = log.find(said);
    ASSERT_NE(at, std::string::npos) << log;
    // Searching again from just behind the first match finds a repeated message.
    EXPECT_EQ(log.find(said, at + 1), std::string::npos) << "once";
    EXPECT_TRUE(platform.BoxTexts().empty());
}

// Both values are negative, so neither can be mistaken for a limit in kilobytes.
constexpr int kDecline = -1;
constexpr int kSwitchPromptOff = -2;

// Answers the undo-limit question from a list, one answer per question: a
// limit in kilobytes, kDecline, or kSwitchPromptOff (the limit kept).
class AnsweringSettings : public BoardSettingsServices {
public:
    std::optional<std::uint32_t> AskUndoMemoryLimit(std::uint32_t limitK,
                                                    std::uint32_t /*usedK*/) override {
        ++asked;
        // Once the list is used up, further questions are declined, so a test cannot loop on them;
        // `asked` still counts them.
        const int answer = answers.empty() ? kDecline : answers.front();
        if (!answers.empty()) {
            answers.erase(answers.begin());
        }
        if (answer == kDecline) {
            return std::nullopt;
        }
        if (answer == kSwitchPromptOff) {
            // Switches the prompt off from inside the question itself, so the code that asks must
            // expect that setting to change during the call.
            SetUndoPromptOnLimit(false);
            return limitK;
        }
        return static_cast<std::uint32_t>(answer);
    }
    std::vector<int> answers;
    int asked = 0;
};

// A move whose step outgrows a 4 KB limit, after a step within it: the
// prompt's answers decide whether it is kept, goes on without undo or is
// taken back whole when it closes; after the command's own text the status
// tells which.
TEST_F(UndoTest, APromptPastTheLimitKeepsDropsOrTakesBackTheStep) {
    struct Case {
        const char* what;
        bool prompt;
        std::vector<int> answers;
        int asked;
        bool moved;
        bool undoable;
        const char* status;
    };
    constexpr const char* kCannot = "Moved. Cannot be undone: over the undo memory limit";
    constexpr const char* kTakenBack = "Aborted: over the undo memory limit, nothing was changed";
    // The limit starts at 4096 bytes, so the answer 4 keeps it and the step loses its undo. An
    // answer of 5 raises it to only 5120 bytes, too little for the move, so a second question
    // follows. An answer of 100000 is ample, and the step stays undoable.
    const Case cases[] = {
        {"prompt off", false, {}, 0, true, false, kCannot},
        {"limit kept", true, {4}, 1, true, false, kCannot},
        {"prompt switched off", true, {kSwitchPromptOff}, 1, true, false, kCannot},
        {"limit raised enough", true, {100000}, 1, true, true, "Moved"},
        {"declined", true, {kDecline}, 1, false, false, kTakenBack},
        {"raised too little, then declined", true, {5, kDecline}, 2, false, false, kTakenBack},
    };
    AnsweringSettings settings;
    SetBoardSettingsServices(&settings);
    const std::vector<std::string> before = DumpBoard();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again for each case, because an answer in the case before may have raised it.
        SetUndoMemoryLimit(4096);
        SetUndoPromptOnLimit(c.prompt);
        settings.answers = c.answers;
        settings.asked = 0;
        SetUndoStepOpen(true);
        // A step within the limit comes first, so that HasUndo below also shows whether the
        // earlier history was lost.
        RecordUndoData(4, UndoOriginShift{{1, 0}});
        SetUndoStepOpen(false);
        ASSERT_TRUE(HasUndo());

        RunCommand([] { return MoveCurrent({5, -3}); });
        // The command's own text has to be set first: ReportUndoLimitOutcome extends "Moved" when
        // undo was lost and replaces it when the move was taken back.
        SetStatusText("Moved");
        ReportUndoLimitOutcome();
        EXPECT_EQ(settings.asked, c.asked);
        EXPECT_EQ(platform.StatusText(), c.status);
        EXPECT_EQ(DumpBoard() != before, c.moved);
        EXPECT_EQ(HasUndo(), c.undoable);
        if (c.undoable) {
            EXPECT_TRUE(UndoLastStep());
        } else if (c.moved) {
            // Undo is not available here, so the opposite move restores the board. With the limit
            // at 0 no question is asked; at 4096 the \"limit kept\" case would ask again, find no
            // answer left and have this move taken back.
            SetUndoMemoryLimit(0);
            RunCommand([] { return MoveCurrent({-5, 3}); });
        }
        EXPECT_EQ(DumpBoard(), before);
        ExpectCountersMatchRecount();
        // After \"limit raised enough\" the small first step is still in the history and would
        // spill into the next case.
        ClearUndo();
    }
    // `settings` is local, so its pointer must not stay registered after the test ends.
    SetBoardSettingsServices(nullptr);
    SetUndoPromptOnLimit(false);
}

TEST_F(UndoTest, DeletedDCodeComesBackUnderAFreeNumber) {
    SetUndoStepOpen(true);
    // Saves and clears the whole entry as the one step in this test.
    ClearLayerEntryWithUndo(Board().banks[kUnselectedBank].entries[1], true);
    SetUndoStepOpen(false);
    const std::uint32_t d13 = dcodes().GetOrAddDCodeIndex(13);
    // Deletes what is left without an open step, so undo cannot bring it back. It takes the last
    // uses of D10 and D11, without which the two D-codes could not be deleted.
    ForEachActiveLayer(All([] { return ACT_DELETE; }), {.inPlace = true});
    dcodes().DeleteDCodeIfUnused(d10);
    dcodes().DeleteDCodeIfUnused(d11);
    EXPECT_EQ(dcodes().FindDCode(10), nullptr);
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(CountElementsInEntryUpTo(Board().banks[kSelectedBank].entries[1], 100), 4u);
    // The restored region may have any D-code, so the search uses that of the first region in the
    // chain.
    const REGION* flashes =
        FindRegionInSublayer(Board().banks[kSelectedBank].entries[1].first->chain, kFlash,
                             Board().banks[kSelectedBank].entries[1].first->chain->dcode);
    ASSERT_NE(flashes, nullptr);
    // Number 0 marks a free record, so the flashes must refer to a D-code that exists again; which
    // number it got is left open.
    EXPECT_NE(dcodes().Record(flashes->dcode).number, 0u);
    (void)d13;
}

TEST_F(UndoTest, DataKindsRunTheirOwnersActions) {
    std::vector<int> calls;
    // Undo hands a payload of this kind to the action registered under the same number. The action
    // keeps the first layer of the pair, so a single 3 shows that it ran once and with the right
    // data.
    RegisterUndoAction(9, [&](const UNDO_PAYLOAD& payload) {
        calls.push_back(std::get<UndoLayerPair>(payload).first);
        return UndoActionResult{};
    });
    SetUndoStepOpen(true);
    RecordUndoData(9, UndoLayerPair{3, 7});
    SetUndoStepOpen(false);
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(calls, std::vector<int>{3});

    SetUndoStepOpen(true);
    UndoLayerBytes bytes;
    // The test never changes layer 2 itself, so the 44 found after the undo can only come from
    // this payload.
    bytes.cfg[2].type = 44;
    RecordUndoData(5, bytes);
    SetUndoStepOpen(false);
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(LayerDesc(2).cfg.type, 44);
}

TEST_F(UndoTest, QuarterTurnsAndMirrorsKeepBlocksAndComponents) {
    // The pointer is kept and read after the transforms, so the test relies on the component
    // record staying in place.
    auto* component = new COMPONENT_RECORD;
    component->component = std::make_shared<QXT::ComponentInfo>();
    component->component->center = {100, 0};
    OpenRegion({kUnselectedBank, 7, 1}, kComponent, 10000);
    AddRecordToCurrentRegion(component);
    PushBlockLevel(SR_PTR{3, 2, 1000, 500, {}}, 5);
    OpenRegion({kUnselectedBank, 7, 1}, kFlash, d10);
    AddFlashElement({10, 20});
    PopBlockLevel();
    const SET_OF_SMALL_INTS layer7 = LayerSetFromNumbers({7});
    auto copies = [] {
        std::vector<std::pair<int, int>> points;
        VisitRegionsInLayers(
            LayerSetFromNumbers({7}), nullptr,
            [&] {
                const DBP& dbp = Board().currentDbp;
                if (dbp.region->kind == kFlash) {
                    // The record holds the position in the first copy only; adding StepCopyOffset
                    // gives the place of the copy being visited.
                    const lPOINT p =
                        static_cast<FLASH_RECORD*>(dbp.element)->point + StepCopyOffset;
                    points.emplace_back(p.x, p.y);
                }
                return true;
            },
            true);
        // A transform may change the order in which copies are visited, so the points are compared
        // sorted.
        std::sort(points.begin(), points.end());
        return points;
    };
    const auto original = copies();
    // One flash in 3 x 2 copies.
    ASSERT_EQ(original.size(), 6u);
    {
        const ScopedTransformState turn(RotatePoint90);
        // The result is 0 while the block survives as a grid, and 1 after the turn by 30 degrees
        // below.
        EXPECT_EQ(TransformLayers(layer7), 0);
    }
    std::vector<std::pair<int, int>> turned;
    for (const auto& [x, y] : original) {
        // A quarter turn takes (x, y) to (-y, x), so the flash at (10, 20) goes to (-20, 10) and
        // the component from (100, 0) to (0, 100).
        turned.emplace_back(-y, x);
    }
    std::sort(turned.begin(), turned.end());
    EXPECT_EQ(copies(), turned);
    EXPECT_EQ(component->component->center, (lPOINT{0, 100}));
    EXPECT_DOUBLE_EQ(component->component->ccwDegrees, 90.0);
    {
        const ScopedTransformState mirror(MirrorPointX);
        TransformLayers(layer7);
    }
    EXPECT_TRUE(component->component->mirrorX);
    std::vector<std::pair<int, int>> mirrored;
    for (const auto& [x, y] : turned) {
        // The mirror only negates x: (-20, 10) becomes (20, 10).
        mirrored.emplace_back(-x, y);
    }
    std::sort(mirrored.begin(), mirrored.end());
    EXPECT_EQ(copies(), mirrored);
    const std::uint32_t flashes = dcodes().Record(d10).flashCount;
    {
        // RotatePointByTrig reads this global, so it is set before the transform. The values are
        // the sine and cosine of 30 degrees, followed by the angle in degrees and in radians.
        ROTATION_TRIG = TRIG_BLOCK{0.5, std::sqrt(3.0) / 2, 30, std::numbers::pi / 6};
        const ScopedTransformState rotate(RotatePointByTrig);
        EXPECT_EQ(TransformLayers(layer7), 1);
    }
    // A grid turned by 30 degrees no longer runs along the axes, so the block is replaced by its 6
    // flashes. The use count stays the same, because the copies were already counted one by one.
    EXPECT_EQ(copies().size(), 6u);
    EXPECT_EQ(dcodes().Record(d10).flashCount, flashes);
    EXPECT_FALSE(HasStepRepeat(Board().banks[kUnselectedBank].entries[7].first->chain, true));
}

using UndoMatchTest = ActionBoardTest;

// The lines of `all` that `part` does not hold.
std::vector<std::string> Without(std::vector<std::string> all,
                                 const std::vector<std::string>& part) {
    // Removes one match per line, so repeated lines are taken off as often as `part` has them.
    // Each line of `part` must occur in `all`, since erase may not be given the end iterator.
    for (const std::string& line : part) {
        all.erase(std::find(all.begin(), all.end(), line));
    }
    return all;
}

// Layer 8 mirrored in x as one undo step.
void MirrorLayer8AsStep() {
    SetUndoStepOpen(true);
    LAYER_ENTRY& entry = Board().banks[kUnselectedBank].entries[8];
    // The entry is saved once before and once after the mirror, both inside the step, so undo
    // knows what to put back and what to remove.
    RecordUndoLayerEntry(entry, 1);
    {
        const ScopedTransformState mirror(MirrorPointX);
        TransformLayers(LayerSetFromNumbers({8}));
    }
    RecordUndoLayerEntry(entry, 0);
    SetUndoStepOpen(false);
}

// Undo takes away what the step added even where another element at the same
// place differs only in its strokes or its net, and finds a region whose
// polygon now starts elsewhere and runs the other way.
TEST_F(UndoMatchTest, UndoRemovesOnlyWhatTheStepAdded) {
    AddTextBlock({kUnselectedBank, 8, 1}, d10, "std", {{{1, 0}, {5, 8}}});
    const std::vector<std::string> original = DumpBoard();
    MirrorLayer8AsStep();
    const std::vector<std::string> mirrored = DumpBoard();
    // Added after the step closed, at the same place and with the same D-code and font, so only
    // the strokes distinguish it from the mirrored text.
    AddTextBlock({kUnselectedBank, 8, 1}, d10, "std", {{{2, 2}, {9, 9}}});
    // What remains after taking off the mirrored dump is the new text block alone. Adding the
    // original lines gives the board expected after the undo, sorted because the dump is.
    std::vector<std::string> expected = Without(DumpBoard(), mirrored);
    expected.insert(expected.end(), original.begin(), original.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(DumpBoard(), expected);
    ExpectCountersMatchRecount();
}

TEST_F(UndoMatchTest, UndoTellsFlashesApartByNet) {
    const std::vector<std::string> before = DumpBoard();
    SetUndoStepOpen(true);
    OpenRegion({kUnselectedBank, 8, 1}, kFlash, d10);
    AddFlashElement({50, 50});
    SetCurrentElementNet(2 * 64);
    // Recorded after the net is set, because the saved copy must carry the net by which undo later
    // recognises the flash.
    RecordUndoElement(0, Board().currentDbp.region, Board().currentDbp.element);
    SetUndoStepOpen(false);
    const std::vector<std::string> stepped = DumpBoard();
    OpenRegion({kUnselectedBank, 8, 1}, kFlash, d10);
    AddFlashElement({50, 50});
    // Same point and D-code as the flash of the step, but net 64 instead of 128. Undo must leave
    // this one.
    SetCurrentElementNet(64);
    std::vector<std::string> expected = Without(DumpBoard(), stepped);
    expected.insert(expected.end(), before.begin(), before.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(DumpBoard(), expected);
}

// Each saved copy takes one element: two alike added by the step leave the
// third alike, which was there before it.
TEST_F(UndoMatchTest, UndoTakesOneElementPerCopy) {
    OpenRegion({kUnselectedBank, 8, 1}, kFlash, d10);
    AddFlashElement({50, 50});
    const std::vector<std::string> before = DumpBoard();
    SetUndoStepOpen(true);
    for (int i = 0; i < 2; ++i) {
        OpenRegion({kUnselectedBank, 8, 1}, kFlash, d10);
        AddFlashElement({50, 50});
        // Two copies are saved for what are then three equal flashes; if a copy removed every
        // match, the flash from before the step would go too.
        RecordUndoElement(0, Board().currentDbp.region, Board().currentDbp.element);
    }
    SetUndoStepOpen(false);
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(DumpBoard(), before);
    ExpectCountersMatchRecount();
}

TEST_F(UndoMatchTest, UndoFindsARegionByItsShape) {
    OpenRegion({kUnselectedBank, 8, 1}, kRegionKind, 10000);
    // This square lies evenly about x = 0, from -10 to 10, so the mirror maps it onto itself and
    // only the order of its corners can differ.
    AddRegionElement(NewSquareGroup({-10, 0}, 20));
    const std::vector<std::string> before = DumpBoard();
    MirrorLayer8AsStep();
    auto& record = static_cast<REGION_RECORD&>(
        *Board().banks[kUnselectedBank].entries[8].first->chain->records);
    // The same square, listed from another corner. The swap hands the old polygons to `reordered`,
    // which frees them when it is deleted, while the record keeps the new ones.
    lPOLYGROUP* reordered = NewPolygonGroup({10, 20, 10, 0, -10, 0, -10, 20});
    std::swap(record.group.polys, reordered->polys);
    delete reordered;
    // The saved corners no longer match one for one, so undo has to recognise the region by the
    // outline they describe.
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(DumpBoard(), before);
    ExpectCountersMatchRecount();
}

} // namespace

} // namespace kv
