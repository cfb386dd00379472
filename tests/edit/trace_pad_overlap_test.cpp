#include "../board/command_board.hpp"
#include "edit/overlap/trace_pad_overlap.hpp"
#include "recorded_statements.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace kv {

namespace {

class TracePadOverlapTest : public CommandBoardTest {
protected:
    TracePadOverlapTest() { d11 = RoundDCode(11, 20); }

    static void Trace(int layer, END_PTS segment, std::uint32_t dcode) {
        OpenRegion({kUnselectedBank, layer, 1}, kStraight, dcode);
        AddStraightElement(segment);
    }

    // The straight draws of a layer in both board banks as "D<n> x,y-x,y",
    // sorted.
    static std::vector<std::string> TracesOf(int layer) {
        std::vector<std::string> texts;
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            AddTracesOf(Board().banks[bank].entries[static_cast<std::size_t>(layer)], texts);
        }
        std::ranges::sort(texts);
        return texts;
    }

    static void AddTracesOf(const LAYER_ENTRY& entry, std::vector<std::string>& texts) {
        for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
            for (const REGION* region = s->chain; region != nullptr; region = region->next) {
                for (const ELEMENT_RECORD* r = region->kind == kStraight ? region->records
                                                                         : nullptr;
                     r != nullptr; r = r->next) {
                    const END_PTS& e = static_cast<const STRAIGHT_RECORD*>(r)->segment;
                    texts.push_back(FormatString("D%d %d,%d-%d,%d",
                                                 BoardDCodes().Record(region->dcode).number,
                                                 e.start.x, e.start.y, e.end.x, e.end.y));
                }
            }
        }
    }

    static int Run(int index, int destination = 0, std::uint8_t flags = 0,
                   std::int32_t margin = 0) {
        OVERLAP_SETTINGS settings;
        settings.flags = flags;
        settings.margin = margin;
        OVERLAP_TARGET target;
        target.layers.Set(1, true);
        target.destination = destination;
        return RunTracePadOverlap(index, settings, target);
    }

    std::uint32_t d11 = 0;
};

constexpr int kDuplicates = 0;
constexpr int kDangling = 1;
constexpr int kLinearChains = 10;

TEST_F(TracePadOverlapTest, ChoicesMapToOperationsAndBack) {
    for (int index = 0; index < kOverlapChoiceCount; ++index) {
        OVERLAP_SETTINGS settings;
        settings.flags = kOverlapClearDestination | kOverlapInsideFrame;
        ApplyOverlapChoice(index, settings);
        EXPECT_EQ(OverlapChoiceOf(settings), index);
        EXPECT_EQ(settings.flags & 0x03, 0x03) << "the layer options stay";
    }
    OVERLAP_SETTINGS settings;
    ApplyOverlapChoice(3, settings);
    EXPECT_EQ(settings.operation, OverlapOperation::kTransferCoveredTraces);
    EXPECT_EQ(settings.flags, kOverlapOutsideVariant);
    ApplyOverlapChoice(2, settings);
    EXPECT_EQ(settings.flags, 0) << "only the variant bit tells 2 from 3";
    ApplyOverlapChoice(42, settings);
    EXPECT_EQ(settings.operation, OverlapOperation::kReplaceLinearChains);
}

// A chain of two traces has one free end on each; a lone trace has two and
// a closed triangle none; only the chain moves.
TEST_F(TracePadOverlapTest, TracesWithOneFreeEndAreTheDanglingOnes) {
    const auto place = [this] {
        Trace(1, {{0, 0}, {100, 0}}, d11);
        Trace(1, {{100, 0}, {200, 0}}, d11);
        Trace(1, {{500, 0}, {600, 0}}, d11);
        Trace(1, {{1000, 0}, {1100, 0}}, d11);
        Trace(1, {{1100, 0}, {1100, 100}}, d11);
        Trace(1, {{1100, 100}, {1000, 0}}, d11);
        ComputeActiveLayerRange();
    };
    place();
    const std::vector<std::string> before = TracesOf(1);
    EXPECT_EQ(Run(kDangling), 2);
    EXPECT_EQ(TracesOf(1), before) << "without a destination they are only counted";
    EXPECT_EQ(platform.BoxTexts().back(), "2 found");

    ClearAllBanks();
    ClearUndo();
    place();
    const std::vector<std::string> snapshot = Snapshot();
    EXPECT_EQ(Run(kDangling, 3), 2);
    EXPECT_EQ(TracesOf(3), (std::vector<std::string>{"D11 0,0-100,0", "D11 100,0-200,0"}));
    EXPECT_EQ(TracesOf(1).size(), 4U);
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(Snapshot(), snapshot);
}

TEST_F(TracePadOverlapTest, CollinearTracesMeetingEndToEndBecomeOne) {
    const std::uint32_t d12 = RoundDCode(12, 30);
    // Three in a row join; a fourth continuing them with another D-code, a
    // fifth turning away and a reversed pair stay apart.
    Trace(1, {{0, 0}, {100, 100}}, d11);
    Trace(1, {{100, 100}, {200, 200}}, d11);
    Trace(1, {{200, 200}, {300, 300}}, d11);
    Trace(1, {{300, 300}, {400, 400}}, d12);
    Trace(1, {{300, 300}, {400, 300}}, d11);
    Trace(1, {{1000, 0}, {1100, 0}}, d11);
    Trace(1, {{1200, 0}, {1100, 0}}, d11);
    ComputeActiveLayerRange();
    const std::vector<std::string> snapshot = Snapshot();
    EXPECT_EQ(Run(kLinearChains), 2);
    EXPECT_EQ(TracesOf(1),
              (std::vector<std::string>{"D11 0,0-300,300", "D11 1000,0-1100,0", "D11 1200,0-1100,0",
                                        "D11 300,300-400,300", "D12 300,300-400,400"}));
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(Snapshot(), snapshot);
}

TEST_F(TracePadOverlapTest, ALengthenedTraceGoesToTheChosenDestination) {
    Trace(1, {{0, 0}, {100, 0}}, d11);
    Trace(1, {{100, 0}, {250, 0}}, d11);
    ComputeActiveLayerRange();
    const std::vector<std::string> snapshot = Snapshot();
    EXPECT_EQ(Run(kLinearChains, 4), 1);
    EXPECT_TRUE(TracesOf(1).empty());
    EXPECT_EQ(TracesOf(4), (std::vector<std::string>{"D11 0,0-250,0"}));
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(Snapshot(), snapshot);
}

// A round pad of 100 at the origin and one 20-wide trace: the end cap lies
// within the pad while the centre line ends within 40, and touches it
// within 60.
TEST_F(TracePadOverlapTest, TracesAgainstAPad) {
    struct Case {
        const char* name;
        int index;
        END_PTS trace;
        int found;
        const char* after; // the trace on layer 1, or "" when it moved to 3
    };
    const Case cases[] = {
        {"covered", 2, {{-20, 0}, {20, 0}}, 1, ""},
        {"half covered", 2, {{-20, 0}, {200, 0}}, 0, "D11 -20,0-200,0"},
        {"obstructed", 3, {{-300, 0}, {300, 0}}, 1, ""},
        {"ending in the pad is no obstruction", 3, {{0, 0}, {300, 0}}, 0, "D11 0,0-300,0"},
        {"off a hole", 4, {{30, 0}, {300, 0}}, 1, "D11 60,0-300,0"},
        {"to inside the border", 5, {{30, 0}, {300, 0}}, 1, "D11 40,0-300,0"},
        {"already inside the border", 5, {{45, 0}, {300, 0}}, 0, "D11 45,0-300,0"},
        {"to outside the border", 6, {{30, 0}, {300, 0}}, 1, "D11 60,0-300,0"},
        {"whole trace inside stays", 6, {{-20, 0}, {20, 0}}, 0, "D11 -20,0-20,0"},
        {"from the border to the centre", 7, {{55, 20}, {200, 100}}, 1, "D11 0,0-200,100"},
        {"the centre on the line", 7, {{55, 0}, {200, 0}}, 0, "D11 55,0-200,0"},
        {"deep inside is no border", 7, {{20, -10}, {200, 100}}, 0, "D11 20,-10-200,100"},
        {"from inside the pad", 8, {{20, -10}, {200, 100}}, 1, "D11 0,0-200,100"},
    };
    for (const Case& c : cases) {
        ClearAllBanks();
        ClearUndo();
        Pad({kUnselectedBank, 1, 1}, {0, 0}, d10);
        Trace(1, c.trace, d11);
        ComputeActiveLayerRange();
        const std::vector<std::string> snapshot = Snapshot();
        EXPECT_EQ(Run(c.index, 3), c.found) << c.name;
        const std::vector<std::string> onLayer = TracesOf(1);
        if (*c.after == '\0') {
            EXPECT_TRUE(onLayer.empty()) << c.name;
            EXPECT_EQ(TracesOf(3).size(), 1U) << c.name;
        } else {
            EXPECT_EQ(onLayer, std::vector<std::string>{c.after}) << c.name;
        }
        if (c.found > 0) {
            EXPECT_TRUE(UndoLastStep()) << c.name;
            EXPECT_EQ(Snapshot(), snapshot) << c.name;
        }
    }
}

// 20-wide traces, a margin of 30: ends reach 50 units.
TEST_F(TracePadOverlapTest, EndsStoppingShortAreJoined) {
    struct Case {
        const char* name;
        std::vector<END_PTS> traces;
        int found;
        std::vector<std::string> after;
    };
    const std::vector<Case> cases = {
        {"a corner",
         {{{0, 0}, {100, 0}}, {{130, 30}, {130, 200}}},
         2,
         {"D11 0,0-130,0", "D11 130,0-130,200"}},
        {"a gap in a line",
         {{{0, 0}, {100, 0}}, {{130, 1}, {300, 1}}},
         1,
         {"D11 0,0-130,1", "D11 130,1-300,1"}},
        {"beyond the reach", {{{0, 0}, {100, 0}}, {{160, 0}, {300, 0}}}, 0, {}},
        {"the crossing behind an end", {{{0, 0}, {100, 0}}, {{90, 30}, {90, 200}}}, 0, {}},
        {"one chain already", {{{0, 0}, {100, 0}}, {{100, 0}, {100, 40}}}, 0, {}},
    };
    for (const Case& c : cases) {
        ClearAllBanks();
        ClearUndo();
        std::vector<std::string> before;
        for (const END_PTS& trace : c.traces) {
            Trace(1, trace, d11);
        }
        ComputeActiveLayerRange();
        before = TracesOf(1);
        EXPECT_EQ(Run(9, 0, 0, 30), c.found) << c.name;
        EXPECT_EQ(TracesOf(1), c.found == 0 ? before : c.after) << c.name;
    }
}

TEST_F(TracePadOverlapTest, FailuresAndCancelsTakeTheRunBack) {
    for (const int index : {kDangling, 5, kLinearChains}) {
        ExpectFailuresLeaveBoard(
            [this] {
                Pad({kUnselectedBank, 1, 1}, {0, 0}, d10);
                Trace(1, {{30, 0}, {100, 0}}, d11);
                Trace(1, {{100, 0}, {200, 0}}, d11);
                ComputeActiveLayerRange();
            },
            [index] { Run(index, 3); });
    }
}

TEST_F(TracePadOverlapTest, DuplicatesMoveAndTheRunIsRecorded) {
    RecordedMacroStatements recorded;
    SetFileServices(&recorded);
    Trace(1, {{0, 0}, {100, 0}}, d11);
    Trace(1, {{100, 0}, {0, 0}}, d11);
    Trace(1, {{0, 50}, {100, 50}}, d11);
    ComputeActiveLayerRange();
    EXPECT_EQ(Run(kDuplicates, 2, kOverlapClearDestination), 1);
    SetFileServices(nullptr);
    EXPECT_EQ(TracesOf(2).size(), 1U);
    EXPECT_EQ(TracesOf(1).size(), 2U);
    ASSERT_EQ(recorded.statements.size(), 1U);
    EXPECT_EQ(recorded.statements[0].code, kMacroTracePadOverlap);
    EXPECT_EQ(recorded.statements[0].arguments, (MacroArguments{true, false, 0, 0}));
}

// Ten of the board's traces drawn a second time: the duplicates moved are
// those ten besides whatever the artwork itself repeats.
TEST_F(TracePadOverlapTest, TenDuplicatedTracesOfARealLayerAreMoved) {
    KV_SKIP_WITHOUT_SAMPLES();
    const int layer = ImportSampleGerber("allegro/l1_primary.art");
    ASSERT_EQ(layer, 1);
    const int repeated = Run(kDuplicates);
    ASSERT_GE(repeated, 0);
    std::vector<std::pair<END_PTS, std::uint32_t>> copies;
    for (const SUBLAYER* s = Board().banks[kUnselectedBank].entries[1].first;
         s != nullptr && copies.size() < 10; s = s->next) {
        for (const REGION* region = s->chain; region != nullptr && copies.size() < 10;
             region = region->next) {
            for (const ELEMENT_RECORD* r = region->kind == kStraight ? region->records : nullptr;
                 r != nullptr && copies.size() < 10; r = r->next) {
                copies.emplace_back(static_cast<const STRAIGHT_RECORD*>(r)->segment, region->dcode);
            }
        }
    }
    ASSERT_EQ(copies.size(), 10U);
    for (const auto& [segment, dcode] : copies) {
        Trace(1, segment, dcode);
    }
    ComputeActiveLayerRange();
    const std::size_t traces = TracesOf(1).size();
    EXPECT_EQ(Run(kDuplicates, 5), repeated + 10);
    EXPECT_EQ(TracesOf(5).size() + TracesOf(1).size(), traces);
    std::vector<std::string> moved = TracesOf(5);
    for (const auto& [segment, dcode] : copies) {
        const std::string text =
            FormatString("D%d %d,%d-%d,%d", BoardDCodes().Record(dcode).number, segment.start.x,
                         segment.start.y, segment.end.x, segment.end.y);
        const auto at = std::ranges::find(moved, text);
        EXPECT_NE(at, moved.end()) << text;
        if (at != moved.end()) {
            moved.erase(at);
        }
    }
}

} // namespace

} // namespace kv
