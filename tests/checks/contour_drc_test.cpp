// The contour DRC on a small board of our own: board layer 2 holds two
// 10 mil traces 4 mil apart and a 50 mil pad 6 mil above the upper one.
#include "board/job.hpp"
#include "board/outlines/layer_outline_sets.hpp"
#include "board/store/drc_violations.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "boost_polygons.hpp"
#include "checks/drc/contour_drc.hpp"
#include "checks/drc/copper_drc_run.hpp"
#include "checks/drc/raster_drc.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "io/open/open_file.hpp"
#include "job/file/job_table_install.hpp"
#include "job/settings/cam_settings.hpp"
#include "raster/raster_renderer.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"
#include "scratch_fixture.hpp"
#include "view/render/renderer.hpp"

#include <algorithm>
#include <boost/geometry/algorithms/distance.hpp>
#include <boost/geometry/algorithms/envelope.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace kv {

namespace {

std::int32_t Mil(double mils) {
    return static_cast<std::int32_t>(std::lround(mils * UnitsToDatabaseFactor(kUnitsMil)));
}

DRC_PARAMETERS Rules(double traceToTrace, double traceToPad, std::int32_t maxErrors) {
    DRC_PARAMETERS rules;
    rules[kDrcWordTraceToTrace] = Mil(traceToTrace);
    rules[kDrcWordTraceToPad] = Mil(traceToPad);
    rules[kDrcWordMaxErrors] = maxErrors;
    rules.SetRule(kDrcTraceToTraceGap, true);
    rules.SetRule(kDrcTraceToPadGap, true);
    return rules;
}

class ContourDrcTest : public ScratchTest {
protected:
    void SetUp() override {
        InstallJobTableRecords();
        const std::string copperFile =
            Write("top.gbr", "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.050*%\n%ADD11C,0.010*%\n"
                             "D11*\nX0Y0D02*\nX2000Y0D01*\nX0Y140D02*\nX2000Y140D01*\n"
                             "D10*\nX1000Y500D03*\nM02*\n");
        copper = PrepareSampleImport();
        ASSERT_TRUE(
            ImportFileAsKind(CurrentJob(), ImportKind::kGerber, {.path = copperFile}, false));
        LYDESC& desc = WritableLayerDesc(copper);
        desc.cfg.type = 5;
        desc.cfg.bnum = 2;
        desc.cfg.state = kLayerVisible | kLayerPicked;
        SetMessageLevel(1);
        SetLastErrorNumber(kErrNone);
    }

    JobScope scope;
    int copper = 0;
};

// The 4 mil gap between the traces is the one violation at 5 mil; the
// pad's 6 mil passes.
TEST_F(ContourDrcTest, OneTraceToTraceGapOnTheRightBoardLayer) {
    DRC_VIOLATION_ARRAY found;
    ASSERT_TRUE(CheckContourDesignRules(Rules(5, 5, 0), std::nullopt, found));
    ASSERT_EQ(found.records.size(), 1U);
    const CDRCViolation& v = found.records[0];
    EXPECT_EQ(v.code, 1);
    EXPECT_EQ(v.boardLayer, 2);
    EXPECT_NEAR(v.distance, Mil(4), 1);
    EXPECT_NEAR(std::abs(v.y2 - v.y1), Mil(4), 1);
    EXPECT_EQ(std::min(v.y1, v.y2), Mil(5));
}

struct RULE_CASE {
    const char* what;
    DRC_PARAMETERS rules;
    std::optional<lRECT> frame;
    std::vector<std::int32_t> codes;
};

std::vector<RULE_CASE> RuleCases() {
    const lRECT aroundThePad{Mil(60), Mil(20), Mil(140), Mil(80)};
    return {
        {"below every gap", Rules(3, 5, 0), std::nullopt, {}},
        {"both gaps", Rules(5, 7, 0), std::nullopt, {1, 3}},
        {"the limit after one", Rules(5, 7, 1), std::nullopt, {1}},
        {"only the pad in the frame", Rules(5, 7, 0), aroundThePad, {}},
    };
}

std::vector<std::int32_t> SortedCodes(const DRC_VIOLATION_ARRAY& found) {
    std::vector<std::int32_t> codes;
    for (const CDRCViolation& v : found.records) {
        codes.push_back(v.code);
    }
    std::sort(codes.begin(), codes.end());
    return codes;
}

TEST_F(ContourDrcTest, RulesFrameAndErrorLimitDecideWhatIsReported) {
    for (const RULE_CASE& c : RuleCases()) {
        DRC_VIOLATION_ARRAY found;
        EXPECT_TRUE(CheckContourDesignRules(c.rules, c.frame, found)) << c.what;
        EXPECT_EQ(SortedCodes(found), c.codes) << c.what;
    }
}

// Gaps within one net cannot be measured over a scratch layer: error 134
// and no run. A cancel from the progress ends the run by the exception.
TEST_F(ContourDrcTest, ScratchWithSameNetGapsAndCancelStopTheRun) {
    WritableLayerDesc(copper).cfg.state |= kLayerScratch;
    DRC_PARAMETERS rules = Rules(5, 5, 0);
    rules.SetRule(kDrcGapsWithinSameNet, true);
    DRC_VIOLATION_ARRAY found;
    EXPECT_FALSE(CheckContourDesignRules(rules, std::nullopt, found));
    EXPECT_EQ(LastErrorNumber(), kErrScratchWithSameNetGaps);
    EXPECT_TRUE(found.records.empty());
    WritableLayerDesc(copper).cfg.state &= static_cast<std::uint8_t>(~kLayerScratch);
    std::vector<int> asked;
    EXPECT_THROW(CheckContourDesignRules(Rules(5, 5, 0), std::nullopt, found,
                                         [&asked](int boardLayer) {
                                             asked.push_back(boardLayer);
                                             return false;
                                         }),
                 USER_CANCEL_EXCEPTION);
    EXPECT_EQ(asked, std::vector<int>{2});
}

// The raster DRC on the same board, drawn by the view's renderer at half a
// mil: the contour DRC's findings, each within a pixel.
class RasterDrcTest : public ContourDrcTest {
protected:
    RasterDrcTest() { view::InstallRasterRenderer(&view::TheRenderer()); }
    ~RasterDrcTest() override { view::InstallRasterRenderer(nullptr); }

    static constexpr double kPixelMils = 0.5;
};

TEST_F(RasterDrcTest, FindsTheContourGapWithinAPixel) {
    DRC_VIOLATION_ARRAY contour;
    ASSERT_TRUE(CheckContourDesignRules(Rules(5, 5, 0), std::nullopt, contour));
    DRC_VIOLATION_ARRAY raster;
    ASSERT_TRUE(CheckRasterDesignRules(Rules(5, 5, 0), std::nullopt, kPixelMils, raster));
    ASSERT_EQ(contour.records.size(), 1U);
    ASSERT_EQ(raster.records.size(), 1U);
    const CDRCViolation& c = contour.records[0];
    const CDRCViolation& r = raster.records[0];
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.boardLayer, c.boardLayer);
    const double pixel = Mil(kPixelMils);
    EXPECT_NEAR(r.distance, c.distance, pixel);
    EXPECT_NEAR(std::min(r.y1, r.y2), std::min(c.y1, c.y2), pixel);
    EXPECT_NEAR(std::max(r.y1, r.y2), std::max(c.y1, c.y2), pixel);
    EXPECT_NEAR(std::hypot(r.x2 - r.x1, r.y2 - r.y1), r.distance, 2);
}

TEST_F(RasterDrcTest, RulesFrameAndErrorLimitAsTheContourDrc) {
    for (const RULE_CASE& c : RuleCases()) {
        DRC_VIOLATION_ARRAY found;
        EXPECT_TRUE(CheckRasterDesignRules(c.rules, c.frame, kPixelMils, found)) << c.what;
        EXPECT_EQ(SortedCodes(found), c.codes) << c.what;
    }
}

// A board layer that starts with a scratch layer cannot be drawn (111), a
// raster too large is refused, and a cancel from the progress ends the run
// by the exception.
TEST_F(RasterDrcTest, UndrawableLayerHugeRasterAndCancelStopTheRun) {
    DRC_VIOLATION_ARRAY found;
    EXPECT_THROW(CheckRasterDesignRules(Rules(5, 5, 0), std::nullopt, kPixelMils, found,
                                        [](int) { return false; }),
                 USER_CANCEL_EXCEPTION);
    WritableLayerDesc(copper).cfg.state |= kLayerScratch;
    EXPECT_FALSE(CheckRasterDesignRules(Rules(5, 5, 0), std::nullopt, kPixelMils, found));
    EXPECT_EQ(LastErrorNumber(), kErrFirstLayerScratch);
    EXPECT_TRUE(found.records.empty());
    // Two billion pixels are refused before anything is allocated.
    SetLastErrorNumber(kErrNone);
    WritableLayerDesc(copper).cfg.state &= static_cast<std::uint8_t>(~kLayerScratch);
    EXPECT_FALSE(CheckRasterDesignRules(Rules(5, 5, 0), std::nullopt, 0.001, found));
    EXPECT_EQ(LastErrorNumber(), kErrMessageText);
}

// The raster run refuses a nanometre database (198) and a saved resolution
// out of its range (115) before anything is recorded or cleared.
TEST_F(RasterDrcTest, RunRefusesNanometresAndABadResolution) {
    CurrentJob().violations.records.push_back({});
    CamSettings().Set(settings::kRasterResolution, 0.0);
    EXPECT_FALSE(RunDRC(CurrentJob(), true));
    EXPECT_EQ(LastErrorNumber(), kErrInvalidResolution);
    CamSettings().Set(settings::kRasterResolution, 0.5);
    SetLastErrorNumber(kErrNone);
    const int factor = ResolutionFactor();
    SetResolution1nm();
    EXPECT_FALSE(RunDRC(CurrentJob(), true));
    SetResolutionFactor(factor);
    EXPECT_EQ(LastErrorNumber(), kErrNanometreResolution);
    EXPECT_EQ(CurrentJob().violations.records.size(), 1U);
}

// The copper islands of a board layer in Boost.Geometry's form.
class BOOST_ISLANDS {
public:
    explicit BOOST_ISLANDS(int boardLayer) {
        GRP_QT set(static_cast<std::uint32_t>(boardLayer), true);
        EXPECT_TRUE(GenerateBoardLayerOutlines(set, boardLayer));
        set.ForEachGroup([&](lPOLYGROUP* group) {
            islands_.push_back(ToBoost(*group));
            boxes_.push_back(bg::return_envelope<bg::model::box<BPoint>>(islands_.back()));
        });
    }
    // The island within reach of the point; -1 for none.
    int At(lPOINT p, double reach) const {
        const BPoint at(p.x, p.y);
        for (std::size_t i = 0; i < islands_.size(); ++i) {
            if (bg::distance(at, boxes_[i]) <= reach && bg::distance(at, islands_[i]) <= reach) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    double Apart(int a, int b) const {
        return bg::distance(islands_[static_cast<std::size_t>(a)],
                            islands_[static_cast<std::size_t>(b)]);
    }

private:
    std::vector<BMulti> islands_;
    std::vector<bg::model::box<BPoint>> boxes_;
};

// The board keeps 5 mil everywhere; 8 mil finds its closest places on the
// bottom copper, the only board layer shown.
class AllegroBottomTest : public ::testing::Test {
protected:
    static constexpr double kRule = 8;
    static constexpr int kBoardLayer = 4;

    void SetUp() override {
        KV_SKIP_WITHOUT_SAMPLES();
        InstallJobTableRecords();
        ASSERT_TRUE(ImportAllegroStack());
        SetMessageLevel(1);
        for (int layer = 1; layer <= 255; ++layer) {
            LYDESC& desc = WritableLayerDesc(layer);
            desc.cfg.state = desc.cfg.bnum == kBoardLayer ? kLayerVisible : 0;
        }
        rules = Rules(kRule, kRule, 0);
        rules[kDrcWordPadToPad] = Mil(kRule);
        rules.SetRule(kDrcPadToPadGap, true);
    }

    // The island pair of each violation, both ends on the board layer's
    // copper within reach and on different islands, each pair once.
    std::map<std::pair<int, int>, double> Pairs(const DRC_VIOLATION_ARRAY& found,
                                                const BOOST_ISLANDS& islands, double reach) {
        std::map<std::pair<int, int>, double> pairs;
        for (const CDRCViolation& v : found.records) {
            EXPECT_EQ(v.boardLayer, kBoardLayer);
            const int a = islands.At({v.x1, v.y1}, reach);
            const int b = islands.At({v.x2, v.y2}, reach);
            EXPECT_GE(a, 0);
            EXPECT_GE(b, 0);
            EXPECT_NE(a, b);
            EXPECT_TRUE(pairs.emplace(std::minmax(a, b), v.distance).second) << a << " " << b;
            EXPECT_LT(v.distance, Mil(kRule));
        }
        return pairs;
    }

    JobScope scope;
    DRC_PARAMETERS rules;
};

// Against Boost.Geometry: every contour violation joins two different
// islands of its board layer whose distance is the one reported, each pair
// once. The raster DRC at 1 mil finds the same island pairs, each gap within
// two pixels of the contour one (drawn copper may cover a pixel its outline
// only touches, so each side of a gap may come up to a pixel nearer); a pair
// only one of them reports lies within two pixels of the rule. At 0.1 mil
// neither reports any. One test: the board's outlines take most of the time.
TEST_F(AllegroBottomTest, ContourAndRasterViolationsJoinTheSameIslands) {
    view::InstallRasterRenderer(&view::TheRenderer());
    DRC_VIOLATION_ARRAY contour;
    ASSERT_TRUE(CheckContourDesignRules(rules, std::nullopt, contour));
    ASSERT_FALSE(contour.records.empty());
    DRC_VIOLATION_ARRAY raster;
    ASSERT_TRUE(CheckRasterDesignRules(rules, std::nullopt, 1.0, raster));
    ASSERT_FALSE(raster.records.empty());
    const BOOST_ISLANDS islands(kBoardLayer);
    const auto contourPairs = Pairs(contour, islands, 2.0);
    for (const auto& [pair, distance] : contourPairs) {
        EXPECT_NEAR(islands.Apart(pair.first, pair.second), distance, 2.0);
    }
    const double slack = Mil(2);
    const auto rasterPairs = Pairs(raster, islands, slack);
    for (const auto& [pair, distance] : rasterPairs) {
        const auto same = contourPairs.find(pair);
        if (same == contourPairs.end()) {
            EXPECT_GT(distance, Mil(kRule) - slack) << pair.first << " " << pair.second;
        } else {
            EXPECT_NEAR(distance, same->second, slack) << pair.first << " " << pair.second;
        }
    }
    for (const auto& [pair, distance] : contourPairs) {
        if (distance < Mil(kRule) - slack) {
            EXPECT_TRUE(rasterPairs.contains(pair)) << pair.first << " " << pair.second;
        }
    }
    DRC_VIOLATION_ARRAY none;
    ASSERT_TRUE(CheckContourDesignRules(Rules(0.1, 0.1, 0), std::nullopt, none));
    ASSERT_TRUE(CheckRasterDesignRules(Rules(0.1, 0.1, 0), std::nullopt, 1.0, none));
    EXPECT_TRUE(none.records.empty());
    view::InstallRasterRenderer(nullptr);
}

} // namespace
} // namespace kv
