/*
 * Compares two layers of a sample artwork by elements, by copper area and by raster, then by layer
 * name and from scripts. The tests import the artwork once as it is and once through an edit, so
 * the places that differ are known beforehand. The fixture makes its job current, records the
 * calls made to the windows and installs the renderer that the raster method draws with. Results
 * are read from the job's marker list, the selection and the return values. Every test is skipped
 * when the samples are missing.
 */
#include "artwork_edit.hpp"
#include "basic_run.hpp"
#include "board/elements/selection_summary.hpp"
#include "board/job.hpp"
#include "board/store/markers.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/traversal.hpp"
#include "checks/compare/layer_compare.hpp"
#include "checks/run/dfm_windows.hpp"
#include "checks/script/drc_members.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "io/open/open_file.hpp"
#include "raster/raster_renderer.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"
#include "scratch_fixture.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_members.hpp"
#include "script/basic/script_server_own_members.hpp"
#include "view/render/renderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace kv {

namespace {

constexpr const char* kArtwork = "allegro/l1_primary.art";
// The artwork's coordinate unit: 10^-5 inch.
constexpr int kFileUnitsPerMil = 100;
// Its 40 mil round aperture.
constexpr int kRoundPad = 18;

// Turns artwork coordinates into board units, rounded to the nearest: 500 file units are 5 mil, so
// they become 5 * UnitsPerMil().
lPOINT BoardPoint(int x, int y) {
    const double scale = UnitsPerMil() / kFileUnitsPerMil;
    return {static_cast<std::int32_t>(std::lround(x * scale)),
            static_cast<std::int32_t>(std::lround(y * scale))};
}

// Works in double from the start, so the difference of two far-apart coordinates cannot overflow.
double Distance(lPOINT a, lPOINT b) {
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

// Takes the first two values of the marker's box as its position.
lPOINT MarkerPoint(const GX_MARKER& marker) {
    return {static_cast<std::int32_t>(marker.box[0]), static_cast<std::int32_t>(marker.box[1])};
}

// Stands in for the real windows: it counts how often the navigator opens and keeps the points of
// the latest save, without writing a file. The save returns true, so the caller sees it as
// successful.
class RecordingCompareWindows : public DfmWindows {
public:
    void OpenCompareNavigator() override { ++opened; }
    bool WriteMarkersFile(const std::vector<lPOINT>& points, const std::string&) override {
        written = points;
        return true;
    }
    int opened = 0;
    std::vector<lPOINT> written;
};

// The allegro top layer in layer a, an edited copy of it in layer b; the
// view's renderer draws the raster method's layers.
class LayerCompareTest : public ScratchTest {
protected:
    LayerCompareTest() : table_(ScriptServerMembers(), {}) {
        BindScriptServerOwnMembers(table_);
        BindDrcMembers(table_);
        // The windows and the renderer are installed outside the fixture, so they outlast it
        // unless the destructor takes them back.
        SetDfmWindows(&windows);
        view::InstallRasterRenderer(&view::TheRenderer());
    }
    ~LayerCompareTest() override {
        // Runs before the members are destroyed, so nothing is left pointing at the windows member
        // once it is gone.
        view::InstallRasterRenderer(nullptr);
        SetDfmWindows(nullptr);
    }

    // False when the samples are missing.
    bool Load(const std::function<void(ARTWORK&)>& edit) {
        // A zero layer means no sample was imported. The function then returns before the edit
        // runs, and b stays 0.
        a = ImportSampleGerber(kArtwork);
        if (a == 0) {
            return false;
        }
        // The edit works on the artwork's text, which is saved as a scratch file and imported like
        // any other Gerber file. The sample itself is not changed.
        ARTWORK artwork(Read(SampleBoardPath(kArtwork)));
        edit(artwork);
        // Picks the layer for the coming import, so it has to run before ImportFileAsKind.
        b = PrepareSampleImport();
        EXPECT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber,
                                     {.path = Write("copy.art", artwork.Text())}, false));
        SetMessageLevel(1);
        return true;
    }

    // Returns what the compare returns, which the tests read as the number of differences. The
    // tolerance is given in mils and converted here; a stop count of -1 means no limit.
    int Compare(CompareMethod method, std::int32_t stopCount, double toleranceMils) {
        COMPARE_REQUEST request;
        request.a.Set(a, true);
        request.b.Set(b, true);
        request.options = WithCompareMethod(0, method);
        request.stopCount = stopCount;
        request.tolerance = MilsToDbUnits(toleranceMils);
        return CompareLayerSets(CurrentJob(), request);
    }

    // The selected elements of the layer.
    static std::uint32_t SelectedIn(int layer) {
        // Selected elements are kept in a bank of their own, so the layer's entry in that bank
        // holds just its selection.
        return SumSixCounts(GetLayerEntryKindCounts(
            Board().banks[kSelectedBank].entries[static_cast<std::size_t>(layer)], false));
    }

    std::vector<lPOINT> Markers() const {
        std::vector<lPOINT> points;
        for (const GX_MARKER& marker : CurrentJob().markers.items) {
            points.push_back(MarkerPoint(marker));
        }
        return points;
    }

    Job job;
    CurrentJobScope current{job};
    DispatchTable table_;
    RecordingCompareWindows windows;
    int a = 0;
    int b = 0;
};

TEST_F(LayerCompareTest, IdenticalLayersDifferNowhereByAnyMethod) {
    KV_SKIP_WITHOUT_SAMPLES();
    ASSERT_TRUE(Load([](ARTWORK&) {}));
    for (const CompareMethod method :
         {CompareMethod::kElements, CompareMethod::kCopperArea, CompareMethod::kRaster}) {
        EXPECT_EQ(Compare(method, 50, 2), 0) << static_cast<int>(method);
        EXPECT_TRUE(CurrentJob().markers.items.empty());
    }
    // The navigator opens only for a run that finds something, so three runs without a difference
    // leave the count at 0.
    EXPECT_EQ(windows.opened, 0);
}

TEST_F(LayerCompareTest, TheElementMethodMarksAMovedPadAndOneAddedBeyondTheEdge) {
    KV_SKIP_WITHOUT_SAMPLES();
    FLASH_LINE moved{};
    int edgeX = 0;
    int edgeY = 0;
    ASSERT_TRUE(Load([&](ARTWORK& artwork) {
        ASSERT_GT(artwork.Flashes().size(), 10u);
        moved = artwork.Flashes()[artwork.Flashes().size() / 2];
        // Moves the pad by 500 file units, 5 mil. The line kept in moved still holds the old
        // position, which the expected points below are worked out from.
        artwork.Move(moved, 5 * kFileUnitsPerMil);
        // Places the new pad 50 mil past the largest x, so it lies outside the extent of layer a.
        edgeX = artwork.MaxX() + 50 * kFileUnitsPerMil;
        edgeY = moved.y;
        artwork.AddFlashBeforeEnd(kRoundPad, edgeX, edgeY);
    }));
    // One moved pad differs twice, at its old place on a and at its new place on b. With the added
    // pad that makes three.
    const std::vector<lPOINT> changes = {BoardPoint(moved.x, moved.y),
                                         BoardPoint(moved.x + 5 * kFileUnitsPerMil, moved.y),
                                         BoardPoint(edgeX, edgeY)};
    EXPECT_EQ(Compare(CompareMethod::kElements, 50, 0.5), 3);
    const std::vector<lPOINT> found = Markers();
    ASSERT_EQ(found.size(), 3u);
    for (const lPOINT change : changes) {
        // The old and new places are 5 mil apart, so a marker within 1 mil of one cannot also
        // serve for the other.
        EXPECT_TRUE(std::any_of(found.begin(), found.end(),
                                [&](lPOINT p) { return Distance(p, change) <= UnitsPerMil(); }))
            << change.x << ", " << change.y;
    }
    EXPECT_EQ(CurrentJob().markers.title, kLayerCompareTitle);
    EXPECT_EQ(windows.opened, 1);
    // The differing elements end selected: the pad left behind on a, the
    // moved and the added one on b.
    EXPECT_EQ(SelectedIn(a), 1u);
    EXPECT_EQ(SelectedIn(b), 2u);

    // A move within the tolerance is no difference; the next run starts
    // from an empty selection.
    EXPECT_EQ(Compare(CompareMethod::kElements, 50, 10), 1);
    // With a tolerance of 10 mil the 5 mil move drops out, and the marker that is left is the
    // added pad, changes[2]. The selection shrinks with it: none on a, one on b.
    EXPECT_LE(Distance(Markers().front(), changes[2]), UnitsPerMil());
    EXPECT_EQ(SelectedIn(a), 0u);
    EXPECT_EQ(SelectedIn(b), 1u);
}

TEST_F(LayerCompareTest, TheCopperAreaMethodStopsAtTheStopCount) {
    KV_SKIP_WITHOUT_SAMPLES();
    ASSERT_TRUE(Load([](ARTWORK& artwork) {
        // A copy taken before the first move, so the loop keeps using the lines of the unedited
        // artwork.
        const std::vector<FLASH_LINE> flashes = artwork.Flashes();
        // Spreads the ten moves over the whole list: 95 flashes would give a step of 9 and the
        // indexes 0 to 81. The highest index, 9 * step, stays below the size of any list that is
        // not empty.
        const std::size_t step = flashes.size() / 10;
        for (std::size_t i = 0; i < 10; ++i) {
            artwork.Move(flashes[i * step], 5 * kFileUnitsPerMil);
        }
    }));
    // Ten moved pads offer far more than three differences, so a result of exactly 3 comes from
    // the stop count.
    EXPECT_EQ(Compare(CompareMethod::kCopperArea, 3, 0.5), 3);
    EXPECT_EQ(CurrentJob().markers.items.size(), 3u);
    // Without a limit the run goes past three.
    EXPECT_GT(Compare(CompareMethod::kCopperArea, -1, 0.5), 3);
}

TEST_F(LayerCompareTest, TheRasterMethodFindsAPadAtTheOuterEdge) {
    KV_SKIP_WITHOUT_SAMPLES();
    int edgeX = 0;
    int edgeY = 0;
    ASSERT_TRUE(Load([&](ARTWORK& artwork) {
        edgeX = artwork.MaxX() + 50 * kFileUnitsPerMil;
        edgeY = artwork.Flashes().front().y;
        artwork.AddFlashBeforeEnd(kRoundPad, edgeX, edgeY);
    }));
    EXPECT_EQ(Compare(CompareMethod::kRaster, 50, 2), 1);
    ASSERT_EQ(Markers().size(), 1u);
    // Within the pad's radius (20 mil) of its centre.
    EXPECT_LE(Distance(Markers().front(), BoardPoint(edgeX, edgeY)), 20 * UnitsPerMil());
    // The pad exists only on b, yet the marker names a as its layer and b as the second: the order
    // follows the request, not the layer that holds the extra copper.
    EXPECT_EQ(CurrentJob().markers.items.front().layer, a);
    EXPECT_EQ(CurrentJob().markers.items.front().second, b);
}

// Names compare by their file-name part, trimmed, in any case; a third layer
// of the same name is left out.
TEST_F(LayerCompareTest, LayersOfTheSameNameAreComparedUntilAPairDiffers) {
    KV_SKIP_WITHOUT_SAMPLES();
    ASSERT_TRUE(Load(
        [](ARTWORK& artwork) { artwork.Move(artwork.Flashes().front(), 5 * kFileUnitsPerMil); }));
    // A second import of the unedited artwork, so this layer is identical to a and differs from b.
    const int third = ImportSampleGerber(kArtwork);
    ASSERT_NE(third, 0);
    SetMessageLevel(0);
    // The three names all reduce to "top.art": a slash and a colon both end the folder part, and
    // the trailing space is dropped.
    WritableLayerDesc(a).name = "/old/Top.art";
    WritableLayerDesc(b).name = "new:TOP.art ";
    WritableLayerDesc(third).name = "top.art";
    EXPECT_EQ(CompareLayersByName(CurrentJob()), 0);
    // One marker is expected even though the moved pad leaves one place and takes another.
    ASSERT_EQ(CurrentJob().markers.items.size(), 1u);
    EXPECT_EQ(CurrentJob().markers.items.front().layer, a);
    EXPECT_EQ(CurrentJob().markers.items.front().second, b);
    EXPECT_EQ(CurrentJob().markers.title, kLayerCompareTitle);

    // The identical pair alone: compared, nothing found.
    WritableLayerDesc(b).name = "other.art";
    // Layers a and third now share the name. The result tells the outcomes apart: 0 when a pair
    // differs, 1 when the pairs compared are equal, -1 when no two layers share a name. The marker
    // of the run before has to be gone too.
    EXPECT_EQ(CompareLayersByName(CurrentJob()), 1);
    EXPECT_TRUE(CurrentJob().markers.items.empty());
    // No pair at all.
    WritableLayerDesc(third).name = "third.art";
    EXPECT_EQ(CompareLayersByName(CurrentJob()), -1);
}

TEST_F(LayerCompareTest, ScriptsCompareWithoutLimitAndSaveTheDifferences) {
    KV_SKIP_WITHOUT_SAMPLES();
    ASSERT_TRUE(Load(
        [](ARTWORK& artwork) { artwork.Move(artwork.Flashes().front(), 5 * kFileUnitsPerMil); }));
    const std::string layers = std::to_string(a) + ", " + std::to_string(b);
    // The moved pad counts twice, at its old and its new place, so both script calls print 2.
    EXPECT_EQ(RunCamBody(table_, "Debug.Print CAM.CompareTwoLayers(" + layers + ", False)\n"),
              "2\n");
    EXPECT_EQ(RunCamBody(table_, "Debug.Print CAM.CompareTwoLayersEx(" + layers + ", 0, -1, 0)\n"),
              "2\n");
    EXPECT_EQ(RunCamBody(table_, "Debug.Print CAM.SaveCompareLayersErrors(\"d.txt\")\n"), "True\n");
    // The save went to the recording windows, which received one point for each of the two
    // differences.
    EXPECT_EQ(windows.written.size(), 2u);
    // Error 158 and -1 for a layer beyond 255; 0 for a layer against itself.
    SetMessageLevel(0);
    EXPECT_EQ(RunCamBody(table_, "Debug.Print CAM.CompareTwoLayers(1, 256, False)\n"), "-1\n");
    EXPECT_EQ(LastErrorNumber(), kErrInvalidLayerNumber);
    EXPECT_EQ(RunCamBody(table_, "Debug.Print CAM.CompareTwoLayers(" + std::to_string(a) + ", " +
                                     std::to_string(a) + ", False)\n"),
              "0\n");
    // A list that is not the compare's is not saved.
    ClearMarkerList(CurrentJob().markers);
    // The marker is added by hand so that the list is not empty; the refusal below therefore
    // cannot come from having nothing to save.
    CurrentJob().markers.items.push_back(MakeErrorMarker(a, {0, 0}));
    EXPECT_EQ(RunCamBody(table_, "Debug.Print CAM.SaveCompareLayersErrors(\"d.txt\")\n"),
              "False\n");
}

} // namespace

} // namespace kv
