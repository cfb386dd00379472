/*
 * Checks turning and mirroring a selection, with the D-code changes that brings, by comparing text
 * dumps of the board taken before and after. The sample tests import a Gerber layer and select
 * everything; two of them then put one flash back, so its D-code stays in use outside the
 * selection and the turn has to make new D-codes. The trace tests build tiny boards straight in
 * the selected bank and check which apertures a turn refuses. A dump has to be taken after the
 * selection is set up, or the setup itself would show as a change.
 */
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_poly_cache.hpp"
#include "board/dcodes/shape_transforms.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_lists.hpp"
#include "board_dump.hpp"
#include "command_board.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/text/format.hpp"
#include "layers/dcodes/selection_transcoding.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace kv {

namespace {

// The lines only one of the dumps holds, for a readable failure.
std::vector<std::string> DumpDifference(const std::vector<std::string>& a,
                                        const std::vector<std::string>& b) {
    std::vector<std::string> only;
    // Both inputs must be sorted, which RoundTripDump and RoundTripDumpByExtent see to. Equal
    // dumps give an empty list, so the cap of eight below shortens a failure text but cannot hide
    // a failure.
    std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(only));
    if (only.size() > 8) {
        only.resize(8);
    }
    return only;
}

// A polygon's words may come back from a transform and its inverse starting
// at another vertex or without points on its straight runs: the round trips
// compare the other elements' places and every element's D-code, polygons by
// their count per layer.
std::string RoundTripLine(const std::string& line) {
    const std::size_t open = line.find('[');
    const std::size_t close = line.rfind(']');
    // Only polygon lines with both brackets are cut, from the first '[' to the last ']' inclusive:
    // "k3 a[1 2]b" becomes "k3 ab".
    if (!line.starts_with("k3") || open == std::string::npos || close == std::string::npos) {
        return line;
    }
    return line.substr(0, open) + line.substr(close + 1);
}

std::vector<std::string> RoundTripDump() {
    std::vector<std::string> lines = DumpBoard();
    std::transform(lines.begin(), lines.end(), lines.begin(), RoundTripLine);
    // Cutting the polygon words changes how lines compare, so the sort has to follow the
    // transform. Polygon lines that became equal stay as repeats, and that keeps their count in
    // the comparison.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The round-trip dump with each flash's D-code number replaced by the
// extent of its aperture in mils: a custom aperture may come back from a
// mirror and its inverse as the standard shape it draws, under a new number.
std::vector<std::string> RoundTripDumpByExtent(DCODE_TABLE& table) {
    std::vector<std::string> lines = RoundTripDump();
    for (std::string& line : lines) {
        if (!line.starts_with("k0 D")) {
            continue;
        }
        // The prefix "k0 D" is four characters long, so the number runs from index 4 to the next
        // space: in "k0 D25 ..." end is 6 and the two characters from 4 give 25.
        const std::size_t end = line.find(' ', 4);
        const DIX_DESC* record = table.FindDCode(std::stoi(line.substr(4, end - 4)));
        if (record == nullptr) {
            continue;
        }
        const SHAPE_EXTENT extent = RotatedShapeExtent(record->shape);
        const double mil = UnitsPerMil();
        // Whole mils absorb small rounding differences between an aperture and its twice mirrored
        // form. The text from the space onwards is kept, so the flash's place is still compared.
        line = FormatString("k0 %.0fx%.0f", extent.width / mil, extent.height / mil) +
               line.substr(end);
    }
    // The new prefixes break the order RoundTripDump left, and DumpDifference needs it back.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Every Run uses this one centre: a turn and its inverse cancel only about a common point. Lying
// off the origin, it also makes the turn shift places as well as directions.
constexpr lPOINT kTranscodeCentre{123456, 65432};

// The D-code numbers the flashes of each kind use, with their counts.
std::map<std::string, int> FlashUsesOfKinds(DCODE_TABLE& table, std::initializer_list<int> kinds) {
    std::map<std::string, int> uses;
    for (DCODE_ITERATOR it; table.NextDCodeRecord(it);) {
        for (const int kind : kinds) {
            // Unused D-codes are left out, so defining a new one without flashing it does not
            // change the map.
            if (it.record->shape.kind == kind && it.record->flashCount != 0) {
                uses[std::to_string(it.record->number)] += static_cast<int>(it.record->flashCount);
            }
        }
    }
    return uses;
}

std::vector<std::string> ReportLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        // Keeps just the lines that map one D-code to another and drops any other text. A report
        // that cannot be opened gives an empty list, which the caller asserts against.
        if (line.rfind("D", 0) == 0 && line.find(" --> D") != std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Starts each test with the sample layer loaded, the undo record cleared and everything selected.
// The import comes first because the selection can only cover elements that are already on the
// board.
class SampleSelectionTranscodingTest : public CommandBoardTest {
protected:
    void SetUp() override {
        KV_SKIP_WITHOUT_SAMPLES();
        ASSERT_NE(ImportSampleGerber("altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GTL"), 0);
        SetMessageLevel(1);
        ClearUndo();
        SetAllSelected(true);
    }

    // The first flash of the selection goes back to the unselected bank.
    static void UnselectOneFlash() {
        // Walks entries, sublayers and regions to the first flash region that holds records and
        // unselects its first record. It returns at once after the change, as the chains being
        // walked may no longer be the same.
        for (const LAYER_ENTRY& entry : Board().banks[kSelectedBank].entries) {
            for (SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
                for (REGION* r = s->chain; r != nullptr; r = r->next) {
                    if (r->kind == kFlash && r->records != nullptr) {
                        const DBP one{r, r->records};
                        ASSERT_EQ(ChangeSelectionOfListedElements({&one, 1}, -1, false), 1);
                        return;
                    }
                }
            }
        }
        // Reached only when no selected flash was found; the tests built on this helper would then
        // prove nothing.
        FAIL() << "no flash selected";
    }
    void Run(const TRANSFORM_REQUEST& request, const std::string& report = {}) {
        RotateOrMirrorSelection(dcodes(), kTranscodeCentre, request, report);
    }
};

TEST_F(SampleSelectionTranscodingTest, TurnsAndMirrorsWithTranscodingComeBackToTheFirstDump) {
    UnselectOneFlash();
    const std::vector<std::string> before = RoundTripDump();
    // A quarter turn leaves round and square apertures looking the same, so their flashes must
    // keep both their numbers and their counts.
    const std::map<std::string, int> roundAndSquare =
        FlashUsesOfKinds(dcodes(), {kShapeRound, kShapeSquare});
    const std::string report =
        (std::filesystem::temp_directory_path() / "kv_selection_transcode.txt").string();
    // A report left by an earlier run could otherwise be read as the result of this one.
    std::filesystem::remove(report);

    Run({.angle = 90}, report);
    EXPECT_NE(RoundTripDump(), before);
    EXPECT_EQ(FlashUsesOfKinds(dcodes(), {kShapeRound, kShapeSquare}), roundAndSquare);
    const std::string status = platform.StatusText();
    const std::vector<std::string> lines = ReportLines(report);
    ASSERT_FALSE(lines.empty()) << status;
    // The count in the status text must equal the number of mapping lines in the report, so
    // neither can drift from the other.
    EXPECT_NE(
        status.find(CountText(static_cast<int>(lines.size()), "new D Code", "created", false)),
        std::string::npos)
        << status;
    EXPECT_TRUE(status.ends_with(". Report in " + report)) << status;
    for (const std::string& line : lines) {
        const int from = std::stoi(line.substr(1, 4));
        // Rebuilds the line from its parts to check the padding: D10 mapped to D123 must read "D10
        // --> D123", with the first number filled to four places. The first " D" in the line is
        // the one before the target number.
        EXPECT_EQ(line, FormatString("D%-4d --> D%s", from, line.substr(line.find(" D") + 2)));
    }

    Run({.angle = -90});
    // Turning back must restore the D-code numbers too, since this dump still holds them.
    EXPECT_EQ(DumpDifference(RoundTripDump(), before), std::vector<std::string>{});
    // A fresh baseline in the extent form, taken once the turns have cancelled. Each mirror below
    // is its own inverse, so running it twice must lead back here.
    const std::vector<std::string> beforeByExtent = RoundTripDumpByExtent(dcodes());
    Run({.mirror = true, .mirrorX = true});
    Run({.mirror = true, .mirrorX = true});
    EXPECT_EQ(DumpDifference(RoundTripDumpByExtent(dcodes()), beforeByExtent),
              std::vector<std::string>{});
    Run({.mirror = true, .mirrorX = false});
    Run({.mirror = true, .mirrorX = false});
    EXPECT_EQ(DumpDifference(RoundTripDumpByExtent(dcodes()), beforeByExtent),
              std::vector<std::string>{});
    std::filesystem::remove(report);
}

TEST_F(SampleSelectionTranscodingTest, EverythingSelectedTurnsEachUsedDCodeItselfOnce) {
    std::vector<std::int32_t> defined;
    std::map<std::int32_t, DC_SHAPE> turned;
    for (DCODE_ITERATOR it; dcodes().NextDCodeRecord(it);) {
        defined.push_back(static_cast<std::int32_t>(it.record->number));
        const DC_SHAPE& own = it.record->shape;
        // A kind that cannot rotate and stands at rotation 0 is left out of the expected shapes.
        const bool unturned = own.rotation == 0 && (ShapeKindFlags(own.kind) & kCannotRotate) != 0;
        if (it.record->IsUsed() && !unturned) {
            DC_SHAPE shape;
            // Works on a copy, so the expected shape is computed without touching the table that
            // Run is about to change.
            CopyShape(shape, it.record->shape, true, 0);
            TransformShapeByAngle(shape, 30, true, true);
            turned[static_cast<std::int32_t>(it.record->number)] = std::move(shape);
        }
    }
    Run({.angle = 30});
    std::vector<std::int32_t> after;
    for (DCODE_ITERATOR it; dcodes().NextDCodeRecord(it);) {
        after.push_back(static_cast<std::int32_t>(it.record->number));
    }
    // With no user outside the selection each shape can change under its own number, so the list
    // of defined numbers must stay the same, in the same order.
    EXPECT_EQ(after, defined);
    for (const auto& [number, shape] : turned) {
        EXPECT_TRUE(ShapesEqual(*dcodes().GetDCodeShape(number), shape, 0)) << "D" << number;
    }
    EXPECT_EQ(platform.StatusText().find("new D Code"), std::string::npos);
}

TEST_F(SampleSelectionTranscodingTest, AFullTableGivesError94AndLeavesTheLayers) {
    UnselectOneFlash();
    // The loop ends on the table's count and not on n, so a number that is already defined merely
    // costs a pass. The full table then has no room for the D-codes that the unselected flash
    // makes necessary.
    for (std::int32_t n = 5000; dcodes().Count() < static_cast<std::int32_t>(kMaxDCodes); ++n) {
        ASSERT_TRUE(dcodes().SetDCodeShape(n, MakeShape(kShapeRound, 7, 0)));
    }
    const std::vector<std::string> before = DumpBoard();
    Run({.angle = 90});
    const std::vector<std::string> boxes = platform.BoxTexts();
    EXPECT_NE(std::find_if(boxes.begin(), boxes.end(),
                           [](const std::string& box) { return box.starts_with("Error 94:"); }),
              boxes.end());
    // The abort notice must be the last box shown, while the error may stand anywhere before it.
    EXPECT_NE(boxes.back().find("Operation was aborted, but some shapes may have"),
              std::string::npos)
        << boxes.back();
    EXPECT_EQ(DumpBoard(), before);
}

// A trace of each aperture, all selected.
class TraceTranscodingTest : public CommandBoardTest {
protected:
    // The D-code must be defined before its table index is looked up for the region. The number
    // also serves as the trace's y, so traces of different D-codes do not lie on top of each
    // other.
    void Trace(std::int32_t number, const DC_SHAPE& shape) {
        dcodes().SetDCodeShape(number, shape);
        OpenRegion({kSelectedBank, 1, 1}, kStraight, dcodes().GetDCodeIndex(number));
        AddStraightElement({{0, number}, {1000, number}});
    }
};

TEST_F(TraceTranscodingTest, TracesTheTurnCannotKeepGiveError79AndChangeNothing) {
    struct Case {
        double angle;
        DC_SHAPE shape;
        const char* line;
    };
    // D20 and D21 share the refused shape and must be reported as the range 20-21; the round D22
    // can be kept at either angle and must not be named.
    const Case cases[] = {
        {45, MakeShape(kShapeSquare, 100, 0), "  Traces must be mapped to C: 20-21"},
        {90, MakeShape(kShapeObround, 100, 50), "  Traces can only be mapped to C, S, or R: 20-21"},
    };
    for (const Case& c : cases) {
        ClearAllBanks();
        Trace(20, c.shape);
        Trace(21, c.shape);
        Trace(22, MakeShape(kShapeRound, 100, 0));
        const std::vector<std::string> before = DumpBoard();
        // Boxes of the previous case would otherwise satisfy the checks below.
        platform.boxes.shown.clear();
        RotateOrMirrorSelection(dcodes(), {0, 0}, {.angle = c.angle}, "");
        EXPECT_EQ(DumpBoard(), before) << c.line;
        ASSERT_FALSE(platform.BoxTexts().empty());
        EXPECT_EQ(platform.BoxTexts().back(),
                  std::string("Error 79:\nFollowing D Code(s) cannot be processed.\n") + c.line +
                      "\nOperation aborted.");
        // D23 is the next number after the three defined ones; its absence shows that the refusal
        // came before any new D-code was made.
        EXPECT_EQ(dcodes().FindDCode(23), nullptr);
    }
}

TEST_F(TraceTranscodingTest, AWholeTurnDoesNothingAndTextBlocksFollowTheirParameters) {
    Trace(20, MakeShape(kShapeRect, 100, 50));
    const std::vector<std::string> before = DumpBoard();
    RotateOrMirrorSelection(dcodes(), {0, 0}, {.angle = 360}, "");
    EXPECT_EQ(DumpBoard(), before);
    EXPECT_EQ(platform.StatusText(), "");

    TEXT_BLOCK_NODE text;
    text.origin = {10, 0};
    text.form.angle = 30;
    struct Case {
        TRANSFORM_REQUEST request;
        double angle;
        bool mirror;
    };
    // The text starts at 30 degrees. Turning by 345 gives 375, which wraps to 15; one mirror gives
    // 360 - 30 = 330 and the other 180 - 30 = 150, and both set the mirror flag.
    const Case cases[] = {
        {{.angle = 345}, 15, false},
        {{.mirror = true, .mirrorX = true}, 330, true},
        {{.mirror = true, .mirrorX = false}, 150, true},
    };
    for (const Case& c : cases) {
        // Each case starts again from the same origin and form, so the results do not add up from
        // case to case.
        TEXT_BLOCK_NODE copy;
        copy.origin = text.origin;
        copy.form = text.form;
        TransformTextBlock(copy, c.request);
        EXPECT_DOUBLE_EQ(copy.form.angle, c.angle);
        EXPECT_EQ(copy.form.mirror, c.mirror);
    }
}

} // namespace

} // namespace kv
