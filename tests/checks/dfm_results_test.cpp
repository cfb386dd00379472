/*
 * Checks what happens to the markers of a finished check: the text report, the markers navigator,
 * the message when nothing was found, and the file written for scripts. ShowDFMResults reaches its
 * windows and the job title through registered services, which the fixture replaces with a
 * recorder and a fixed title. The tests fill a marker list, call it with a request, then compare
 * the recorded calls, the report lines and what is left in the list. The message level and the
 * last error number also steer the outcome, so tests set them first.
 */
#include "board/store/document_services.hpp"
#include "board/store/markers.hpp"
#include "checks/run/dfm_results.hpp"
#include "checks/run/dfm_windows.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "reporting_fixture.hpp"
#include "units_fixture.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace kv {

namespace {

// Writes its calls into one list, so a test can check their order as well as their number; report
// keeps only the latest text.
class RecordingWindows : public DfmWindows {
public:
    void CloseMarkersNavigator() override { calls.push_back("close"); }
    void ShowReport(const std::string& title, const std::string& text) override {
        calls.push_back("report " + title);
        report = text;
    }
    void OpenMarkersNavigator(const std::string& title) override {
        calls.push_back("navigator " + title);
    }

    std::vector<std::string> calls;
    std::string report;
};

class TitledDocument : public DocumentServices {
public:
    std::string JobTitle() override { return "board7"; }
};

// Millimetres: a metric database at resolution 1000 has 1,000,000 units a mm.
constexpr std::int32_t kMm = 1000000;

// Takes whole millimetres. The product has to fit 32 bits, which limits a coordinate to 2147 mm.
GX_MARKER Point(std::int32_t layer, std::int32_t x, std::int32_t y, std::string text) {
    GX_MARKER marker = MakeErrorMarker(layer, {x * kMm, y * kMm});
    marker.text = std::move(text);
    return marker;
}

// AddDistanceMarker takes one layer, so the second is set afterwards, on a copy that outlives the
// local list.
GX_MARKER Arrow(std::int32_t layer, std::int32_t second, lPOINT a, lPOINT b) {
    MARKER_LIST list;
    GX_MARKER marker =
        AddDistanceMarker(list, layer, {a.x * kMm, a.y * kMm}, {b.x * kMm, b.y * kMm});
    marker.second = second;
    return marker;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class DfmResultsTest : public ReportingTest {
protected:
    DfmResultsTest() {
        // Both pointers lead to members of the fixture. The destructor body runs before the
        // members are destroyed, so they are cleared in time.
        SetDfmWindows(&windows);
        SetDocumentServices(&document);
    }
    ~DfmResultsTest() override {
        SetDfmWindows(nullptr);
        SetDocumentServices(nullptr);
    }

    // Describes a complete run without a frame; tests that need something else change the returned
    // request.
    DFM_RESULTS_REQUEST Request(bool showReport) const {
        return {true, "Violations", "Value", std::nullopt, showReport};
    }

    DisplayUnitsScope units{kUnitsMm, 1000};
    RecordingWindows windows;
    TitledDocument document;
    MARKER_LIST markers;
};

TEST_F(DfmResultsTest, ReportOfNineAndOfTenMarkers) {
    markers.items = {Arrow(12, 3, {1, 2}, {4, 6}), Point(3, 1, 2, "Drill size violation")};
    for (int i = 3; i <= 9; ++i) {
        markers.items.push_back(Point(i, i, 0, "x"));
    }
    DFM_RESULTS_REQUEST request = Request(true);
    request.frame = lRECT{0, -kMm, 5 * kMm, 6 * kMm};
    EXPECT_TRUE(ShowDFMResults(markers, request));
    const std::vector<std::string> nine = Lines(windows.report);
    // Four heading lines, nine markers and a closing rule make 14.
    ASSERT_EQ(nine.size(), 14u);
    EXPECT_EQ(nine[0], "Violations for board7");
    EXPECT_EQ(nine[1], "9 Violations inside frame 0,-1 5,6");
    EXPECT_EQ(nine[2], "   Layer Value           At");
    EXPECT_EQ(nine[3], std::string(55, '-'));
    // The text column is 15 characters wide, which cuts "Drill size violation" to "Drill size
    // viol". From (1, 2) to (4, 6) the distance is 5, and the second layer follows in brackets.
    EXPECT_EQ(nine[4], "1)  12   5               1,2 4,6 (vs #3)");
    EXPECT_EQ(nine[5], "2)   3   Drill size viol 1 2");
    EXPECT_EQ(nine[13], std::string(55, '-'));
    EXPECT_EQ(windows.calls,
              (std::vector<std::string>{"report Violations", "navigator Violations"}));
    // The navigator steps through them sorted; the report kept their order.
    EXPECT_EQ(markers.items.front().layer, 3);
    EXPECT_EQ(markers.items.back().layer, 12);

    // The tenth marker widens the number column by one, so the heading and the entries from 1 to 9
    // move right. Its empty text still fills 15 blanks, which keeps the places aligned.
    markers.items.push_back(Point(1, 0, 0, ""));
    windows.calls.clear();
    ASSERT_TRUE(ShowDFMResults(markers, Request(true)));
    const std::vector<std::string> ten = Lines(windows.report);
    EXPECT_EQ(ten[1], "10 Violations");
    EXPECT_EQ(ten[2], "    Layer Value           At");
    EXPECT_EQ(ten[4], " 1)   3   Drill size viol 1 2");
    EXPECT_EQ(ten[13], "10)   1   " + std::string(15, ' ') + " 0 0");
}

TEST_F(DfmResultsTest, NotesAreListedThenDropped) {
    // A marker left at its defaults apart from the layer is a note, not a violation. It gets a
    // line in the report but does not make the result true.
    GX_MARKER note;
    note.layer = 4;
    markers.items = {note};
    EXPECT_FALSE(ShowDFMResults(markers, Request(false)));
    const std::vector<std::string> lines = Lines(windows.report);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[4], "1)   4   No spacing. Missing data or only one connected area");
    // Shown without the report option, and no navigator over nothing.
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"report Violations"}));
    EXPECT_TRUE(markers.items.empty());

    markers.items = {note, Point(2, 1, 1, "a")};
    EXPECT_TRUE(ShowDFMResults(markers, Request(false)));
    // Only the note is dropped; the violation stays and makes the result true.
    EXPECT_EQ(markers.items.size(), 1u);
    EXPECT_EQ(CountViolationMarkers(markers), 1);
}

TEST_F(DfmResultsTest, OutcomesWithoutAReport) {
    EXPECT_FALSE(ShowDFMResults(markers, Request(true)));
    EXPECT_EQ(StatusText(), "There were no Violations");
    EXPECT_TRUE(Boxes().empty());
    // At the level set by the fixture the text went to the status line alone; at level 2 it also
    // comes up as a box.
    SetMessageLevel(2);
    EXPECT_FALSE(ShowDFMResults(markers, Request(true)));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"There were no Violations"}));

    // A failed run leaves nothing; with messages off the markers stay.
    markers.items = {Point(1, 1, 1, "")};
    SetMessageLevel(0);
    // The result is still true because there is a violation, even though no window opens.
    EXPECT_TRUE(ShowDFMResults(markers, Request(true)));
    EXPECT_EQ(markers.items.size(), 1u);
    DFM_RESULTS_REQUEST failed = Request(true);
    failed.complete = false;
    // An incomplete run empties the list even when it holds a violation, so partial results are
    // not taken for a full check.
    EXPECT_FALSE(ShowDFMResults(markers, failed));
    EXPECT_TRUE(markers.items.empty());
    EXPECT_TRUE(windows.calls.empty());
}

TEST_F(DfmResultsTest, ScriptViolationFile) {
    const std::string path =
        (std::filesystem::temp_directory_path() /
         ("kv-dfm-violations-" + std::to_string(reinterpret_cast<std::uintptr_t>(this))))
            .string();
    GX_MARKER note;
    markers.items = {Point(2, 1, 2, "a"), note, Arrow(5, 0, {1, 2}, {30, -4})};
    ASSERT_TRUE(WriteScriptViolationFile(markers, path));
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // Each line has the layer and two points, and a marker with one place repeats it. The note is
    // skipped. Line breaks stand between entries only, with none after the last.
    EXPECT_EQ(bytes.str(), "2, 1, 2, 1, 2\r\n5, 1, 2, 30, -4");
    std::filesystem::remove(path);

    // With an error already pending the call returns true but writes nothing. The file was removed
    // just before, so its absence proves this.
    SetLastErrorNumber(5);
    EXPECT_TRUE(WriteScriptViolationFile(markers, path));
    EXPECT_FALSE(std::filesystem::exists(path));
    // The number is kept outside this test, so it is set back to 0.
    SetLastErrorNumber(0);
}

} // namespace

} // namespace kv
