/*
 * Exercises RunPathCommand, which runs an action on each selected routing path, along with
 * commands that strip leads, reset precedences, convert between arcs and chords, chamfer corners
 * and measure. An action finds its path through Board().currentDbp and answers with a verdict; the
 * run turns the verdicts into a return value, a status text and one undo step. The tests place
 * paths in the selected and unselected banks, call ComputeActiveLayerRange, run a command, and
 * then compare the stored paths before and after undo.
 */
#include "../board/command_board.hpp"
#include "board/routing/routing_leads.hpp"
#include "board/routing/routing_path.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "geometry/polygon/arc_chords.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "recorded_statements.hpp"
#include "rout/commands/path_commands.hpp"
#include "rout/commands/path_measurements.hpp"
#include "rout/frame/path_command.hpp"
#include "routing_path_maker.hpp"
#include "units_fixture.hpp"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace kv {

namespace {

class PathCommandTest : public CommandBoardTest {
protected:
    // Two selected paths on layers 1 and 3, one unselected on layer 1 and a
    // selected pad beside them.
    void Place() {
        for (const int layer : {1, 2, 3}) {
            SetLayerFlags(layer, kLayerVisible, 0);
        }
        // Each path gets its own y, so that a line from Paths such as "3:500:0" points to exactly
        // one of them.
        AddPath({kSelectedBank, 1, 1}, {{0, 0}, {1000, 0}});
        AddPath({kSelectedBank, 3, 1}, {{0, 500}, {1000, 500}});
        AddPath({kUnselectedBank, 1, 1}, {{0, 900}, {1000, 900}});
        Pad({kSelectedBank, 2, 1}, {0, 0}, d10);
        ComputeActiveLayerRange();
    }
    static void AddPath(const POSITION& position, const std::vector<lPOINT>& points) {
        REGION* region = OpenRegion(position, kRoutingPath, 1);
        AddRecordToRegion(region, NewPathRecord(points, 1));
    }

    // Each path as "layer:y:precedence", sorted.
    static std::vector<std::string> Paths() {
        std::vector<std::string> lines;
        for (const auto& [path, layer] : StoredPaths()) {
            lines.push_back(
                FormatString("%d:%d:%d", layer, PathPoints(*path).front().y, path->precedence));
        }
        // Sorting makes the comparison independent of the order in which the paths are stored,
        // which undo need not restore.
        std::sort(lines.begin(), lines.end());
        return lines;
    }
};

// Gives the current path precedence 7, recorded for undo.
ACT_V SetPrecedenceSeven() {
    // The element is recorded before it is written to, since undo needs the old precedence. The
    // cast below relies on the run handing over routing paths only; the selected pad that Place
    // adds never gets here.
    RecordUndoCurrentElement(1);
    static_cast<ROUTING_PATH_RECORD*>(Board().currentDbp.element)->path.precedence = 7;
    return ACT_CHANGED;
}

TEST_F(PathCommandTest, ChangesEverySelectedPathInOneUndoStep) {
    Place();
    const std::vector<std::string> before = Snapshot();
    const std::vector<std::string> paths = Paths();
    EXPECT_EQ(RunPathCommand(SetPrecedenceSeven, "changed"), 2);
    EXPECT_EQ(platform.StatusText(), "2 paths changed");
    // The unselected path at y 900 keeps precedence 0, which is why the run counts two paths out
    // of three.
    EXPECT_EQ(Paths(), (std::vector<std::string>{"1:0:7", "1:900:0", "3:500:7"}));
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(Paths(), paths);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(PathCommandTest, CountsAndVerdicts) {
    // The result is what the run returns and the status is what it shows, and the two can differ:
    // deleting both selected paths returns 0 but reports "2 paths changed". One path is left then,
    // the unselected one.
    struct Case {
        const char* name;
        bool withPaths;
        ElementAction action;
        int result;
        const char* status;
        int pathsLeft;
    };
    const Case cases[] = {
        {"no paths selected", false, SetPrecedenceSeven, 0, "No paths changed", 1},
        {"kept", true, [] { return ACT_KEEP; }, 0, "No paths changed", 3},
        {"deleted", true, [] { return ACT_UNDO_DELETE; }, 0, "2 paths changed", 1},
    };
    for (const Case& c : cases) {
        // The cases share one board, so elements, undo steps and status text are cleared first;
        // otherwise a case could pass on what the previous one left behind.
        ClearAllBanks();
        ClearUndo();
        ClearStatusText();
        if (c.withPaths) {
            Place();
        } else {
            // The selection is not empty here, but it holds just a pad, while the only path is
            // unselected. The run must report no paths instead of touching either.
            SetLayerFlags(1, kLayerVisible, 0);
            AddPath({kUnselectedBank, 1, 1}, {{0, 900}, {1000, 900}});
            Pad({kSelectedBank, 1, 1}, {0, 0}, d10);
            ComputeActiveLayerRange();
        }
        const std::vector<std::string> before = Snapshot();
        EXPECT_EQ(RunPathCommand(c.action, "changed"), c.result) << c.name;
        EXPECT_EQ(platform.StatusText(), c.status) << c.name;
        EXPECT_EQ(static_cast<int>(Paths().size()), c.pathsLeft) << c.name;
        // The return value is not tested, but the snapshot has to match in each case, including
        // those where the run changed nothing.
        UndoLastStep();
        EXPECT_EQ(Snapshot(), before) << c.name;
    }
}

TEST_F(PathCommandTest, WithoutVerbNothingIsShown) {
    Place();
    // A null verb silences the status text only; the paths are still changed and counted.
    EXPECT_EQ(RunPathCommand(SetPrecedenceSeven, nullptr), 2);
    EXPECT_EQ(platform.StatusText(), "");
}

TEST_F(PathCommandTest, DecliningTheStepRepeatWarningChangesNothing) {
    Place();
    // One selected pad inside a 2 x 2 repeat is enough to bring up the warning, although none of
    // the paths lies in the block. Declining gives -1, not the 0 of a run that found nothing to
    // change.
    PushBlockLevel(SR_PTR{2, 2, 100, 100, {}}, 1);
    Pad({kSelectedBank, 3, 1}, {0, 0}, d10);
    PopBlockLevel();
    const std::vector<std::string> before = Paths();
    EXPECT_EQ(RunPathCommand(SetPrecedenceSeven, "changed"), -1);
    EXPECT_EQ(Paths(), before);
}

TEST_F(PathCommandTest, AnEngineErrorInTheActionTakesTheStepBack) {
    Place();
    const std::vector<std::string> before = Paths();
    int visits = 0;
    const ElementAction failSecond = [&visits] {
        // The exception comes on the second visit, when the first path already has precedence 7,
        // so the comparison below shows that finished work is rolled back too.
        if (++visits == 2) {
            throw std::runtime_error("engine failure");
        }
        return SetPrecedenceSeven();
    };
    EXPECT_EQ(RunPathCommand(failSecond, "changed"), -1);
    EXPECT_EQ(Paths(), before);
    // After the failure the undo step must not stay open and the new-selected bank must be empty,
    // or the next command would start from a half-finished state.
    EXPECT_FALSE(Board().undo->open);
    EXPECT_EQ(Board().banks[kNewSelectedBank].highestUsedLayer, 0);
}

TEST_F(PathCommandTest, VisitSeesOnlySelectedPathsAndChangesNothing) {
    Place();
    std::vector<int> layers;
    EXPECT_TRUE(VisitSelectedPaths([&layers] {
        layers.push_back(GetRegionPosition(Board().currentDbp.region).layer);
        return ACT_KEEP;
    }));
    // Layers are visited in ascending order, and the selected pad on layer 2 is passed over.
    EXPECT_EQ(layers, (std::vector<int>{1, 3}));
    EXPECT_FALSE(HasUndo());
}

// Three selected closed paths: one with a lead, two without, precedences 0,
// 5 and 0.
TEST_F(PathCommandTest, RemoveLeadInAndResetPrecedencesCountWhatTheyChange) {
    struct Case {
        const char* name;
        int (*command)();
        int result;
        const char* status;
        int leads;
        int precedences;
    };
    // The two commands count differently. RemoveLeadIns returns 1, for the one path that has a
    // lead, while ResetPrecedences returns 3 although two precedences are 0 already. Each must
    // leave the other's property alone, hence one precedence left in the first case and one lead
    // in the second.
    const Case cases[] = {
        {"remove lead-in", RemoveLeadIns, 1, "One path changed", 0, 1},
        {"reset precedences", ResetPrecedences, 3, "3 paths changed", 1, 0},
    };
    for (const Case& c : cases) {
        ClearAllBanks();
        ClearUndo();
        SetLayerFlags(1, kLayerVisible, 0);
        REGION* region = OpenRegion({kSelectedBank, 1, 1}, kRoutingPath, 1);
        std::vector<ROUTING_PATH*> paths;
        for (const std::int32_t x : {0, 20000, 40000}) {
            // The last argument, false, closes the path, so four points make a square with four
            // edges.
            ROUTING_PATH_RECORD* record =
                NewPathRecord({{x, 0}, {x + 10000, 0}, {x + 10000, 10000}, {x, 10000}}, 1, false);
            AddRecordToRegion(region, record);
            paths.push_back(&record->path);
        }
        // The lead runs between (5000, -2000), outside the square, and the middle of its bottom
        // edge at (5000, 0).
        ASSERT_TRUE(SetLead(*paths[0], {5000, 0}, {5000, -2000}, kStraightLead, 0));
        paths[1]->precedence = 5;
        ComputeActiveLayerRange();
        const std::vector<std::string> before = Paths();
        EXPECT_EQ(c.command(), c.result) << c.name;
        EXPECT_EQ(platform.StatusText(), c.status) << c.name;
        int leads = 0;
        int precedences = 0;
        for (const STORED_PATH& stored : StoredPaths()) {
            leads += stored.path->lead.kind != kNoLead ? 1 : 0;
            precedences += stored.path->precedence != 0 ? 1 : 0;
        }
        EXPECT_EQ(leads, c.leads) << c.name;
        EXPECT_EQ(precedences, c.precedences) << c.name;
        EXPECT_TRUE(UndoLastStep()) << c.name;
        EXPECT_EQ(Paths(), before) << c.name;
    }
}

TEST_F(PathCommandTest, ChordsToArcsReportsTheVerticesRemoved) {
    SetLayerFlags(1, kLayerVisible, 0);
    REGION* region = OpenRegion({kSelectedBank, 1, 1}, kRoutingPath, 1);
    // A vertex in the middle of a straight run goes; the corner stays.
    AddRecordToRegion(region, NewPathRecord({{0, 0}, {5000, 0}, {10000, 0}, {10000, 5000}}, 1));
    AddRecordToRegion(region, NewPathRecord({{0, 9000}, {10000, 9000}}, 1));
    ComputeActiveLayerRange();
    const std::vector<std::string> before = Paths();
    // The return value counts changed paths and the status counts vertices. The first path drops
    // from 4 points to 3, while the second, with only its two ends, has nothing to remove.
    EXPECT_EQ(RoutingChordsToArcs(10), 1);
    EXPECT_EQ(platform.StatusText(), "1 vertices removed");
    std::vector<std::size_t> counts;
    for (const STORED_PATH& stored : StoredPaths()) {
        counts.push_back(PathPoints(*stored.path).size());
    }
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, (std::vector<std::size_t>{2, 3}));
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(Paths(), before);
}

TEST_F(PathCommandTest, SelectionMeasurementsSumTheSelectedPaths) {
    const DisplayUnitsScope units(kUnitsMm, 1);
    tools().diameter[1] = 500;
    SetLayerFlags(1, kLayerVisible, 0);
    // With just a pad selected, the first call has no path to measure and shows the message
    // instead.
    Pad({kSelectedBank, 1, 1}, {0, 0}, d10);
    ComputeActiveLayerRange();
    ShowSelectionMeasurements();
    EXPECT_EQ(platform.BoxTexts().back(), "There are no routing paths in selection");
    REGION* region = OpenRegion({kSelectedBank, 1, 1}, kRoutingPath, 1);
    AddRecordToRegion(region, NewPathRecord({{0, 0}, {20000, 0}, {20000, 10000}}, 1));
    AddRecordToRegion(region,
                      NewPathRecord({{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}}, 1, false));
    // This path is not selected and must stay out of the sums; if it were counted, the shortest
    // edge would be 1000.
    AddRecordToRegion(OpenRegion({kUnselectedBank, 1, 1}, kRoutingPath, 1),
                      NewPathRecord({{0, 0}, {1000, 0}}, 1));
    const PATH_MEASUREMENTS measured = MeasureSelectedPaths();
    EXPECT_EQ(measured.count, 2);
    // The open path gives 20000 + 10000 and the square 4 x 10000, together 70000, shown as 70 mm.
    EXPECT_DOUBLE_EQ(measured.length, 70000);
    EXPECT_EQ(measured.shortestEdge, 10000U);
    ShowSelectionMeasurements();
    EXPECT_EQ(platform.BoxTexts().back(), PathMeasurementsText(measured));
    // Inside the cut of the square; the open path encloses nothing.
    EXPECT_EQ(PathMeasurementsText(measured),
              "2 paths\nLength: 70 mm\nShortest Edge: 10 mm\nEnclosed Area: 90.25 mm\u00b2");
}

// A circle and a straight path selected: only the circle converts, and the
// statement carries the method's name and angle (Angle has no length).
TEST_F(PathCommandTest, ArcsToChordsConvertsOnlyPathsWithArcs) {
    RecordedMacroStatements macros;
    // The recorder is a local object, so the file services must be set back to null before the
    // test ends, or they would keep a pointer to a destroyed object.
    SetFileServices(&macros);
    SetLayerFlags(1, kLayerVisible, 0);
    REGION* region = OpenRegion({kSelectedBank, 1, 1}, kRoutingPath, 1);
    auto* circle = new ROUTING_PATH_RECORD;
    MakeRoutingPath(circle->path, CirclePolygon({0, 0}, 10000), 1, 0, 0);
    AddRecordToRegion(region, circle);
    AddRecordToRegion(region, NewPathRecord({{0, 20000}, {10000, 20000}}, 1));
    ComputeActiveLayerRange();
    const std::vector<std::string> before = Paths();
    ARC_CHORD_PARAMS params;
    params.method = kChordByAngle;
    params.chordAngle = 30;
    // The straight path has no arc to replace, so one of the two selected paths is counted.
    EXPECT_EQ(RoutingArcsToChords(params), 1);
    SetFileServices(nullptr);
    EXPECT_EQ(platform.StatusText(), "One path converted");
    for (const STORED_PATH& stored : StoredPaths()) {
        EXPECT_FALSE(stored.path->path.HasArcEntry());
    }
    EXPECT_EQ(macros.statements,
              (std::vector<RecordedMacroStatements::Statement>{
                  {kMacroRoutingArcsToChords, {std::string("Angle"), std::int32_t{0}, 30.0}}}));
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(Paths(), before);
}

// Arc chamfers round the square's four corners and come off again; an open
// straight path has no corner and is not counted.
TEST_F(PathCommandTest, ArcChamfersRoundTheCornersAndComeOffAgain) {
    RecordedMacroStatements macros;
    SetFileServices(&macros);
    SetLayerFlags(1, kLayerVisible, 0);
    REGION* region = OpenRegion({kSelectedBank, 1, 1}, kRoutingPath, 1);
    AddRecordToRegion(region,
                      NewPathRecord({{0, 0}, {0, 10000}, {10000, 10000}, {10000, 0}}, 1, false));
    AddRecordToRegion(region, NewPathRecord({{0, 20000}, {10000, 20000}}, 1));
    ComputeActiveLayerRange();
    // Counts the arc edges over all stored paths, so it also shows that the open path gains none.
    const auto arcs = [] {
        int n = 0;
        for (const STORED_PATH& stored : StoredPaths()) {
            stored.path->path.ForEachEdge(
                [&n](const lPOLY_EDGE& edge, std::int32_t) { n += edge.IsArc() ? 1 : 0; });
        }
        return n;
    };
    // Each of the square's four corners gets one arc, which makes four.
    EXPECT_EQ(RoutingChamfers(true, 1000), 1);
    EXPECT_EQ(platform.StatusText(), "One path changed");
    EXPECT_EQ(arcs(), 4);
    EXPECT_EQ(RoutingChamfers(false, 1000), 1);
    EXPECT_EQ(arcs(), 0);
    // Four points show that taking the arcs off gives back single corners and leaves no extra
    // vertices behind. The open path is left out because it has two points.
    for (const STORED_PATH& stored : StoredPaths()) {
        if (!stored.path->path.IsOpen()) {
            EXPECT_EQ(PathPoints(*stored.path).size(), 4U);
        }
    }
    SetFileServices(nullptr);
    ASSERT_EQ(macros.statements.size(), 2U);
    // The statement carries only the flag that tells adding from removing; the size of 1000 is not
    // among its arguments.
    EXPECT_EQ(macros.statements[0],
              (RecordedMacroStatements::Statement{kMacroRoutingChamfers, {true}}));
    // Adding and removing are separate steps, so one undo takes back only the removal and the four
    // arcs return.
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(arcs(), 4);
}

} // namespace

} // namespace kv
