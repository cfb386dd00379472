/*
 * Covers what is settled before a DRC run starts: whether there are layers to check, whether the
 * chosen rules have the layers they need, and how the settings become parameter words.
 * PrepareDRCRun and CheckDrcSheetChoices return whether to go on and leave their reason in the
 * last error text, which the tests empty first. Both read the type and state of the layers, so the
 * cases set these before the call. The parameter tests work on settings and units alone.
 */
#include "board/job.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "checks/drc/drc_parameters.hpp"
#include "checks/drc/drc_run.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "io/open/open_file.hpp"
#include "job/settings/cam_settings.hpp"
#include "recorded_statements.hpp"
#include "reporting_fixture.hpp"
#include "sample_boards.hpp"
#include "units_fixture.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// Values for a layer's cfg.type. Signal layers can be checked in their own right, while via,
// silkscreen and paste layers only assist.
constexpr std::uint8_t kSignalType = 0;
constexpr std::uint8_t kDrillType = 2;
constexpr std::uint8_t kViaType = 3;
constexpr std::uint8_t kSilkTopType = 7;
constexpr std::uint8_t kPasteBottomType = 12;

class DrcRunTest : public ReportingTest {
protected:
    // The recorder is a member of this object, so the destructor withdraws it before it is
    // destroyed.
    DrcRunTest() { SetFileServices(&statements); }
    ~DrcRunTest() override { SetFileServices(nullptr); }

    // Picked and shown, of the type.
    static void Pick(int layer, std::uint8_t type, bool shown = true) {
        LYDESC& desc = WritableLayerDesc(layer);
        desc.cfg.type = type;
        // Assigns the whole state, so flags left from earlier are lost. With shown false the layer
        // stays picked but is not visible.
        desc.cfg.state = static_cast<std::uint8_t>(kLayerPicked | (shown ? kLayerVisible : 0));
    }

    Job& job() { return scope.job(); }

    JobScope scope;
    RecordedMacroStatements statements;
};

TEST_F(DrcRunTest, ARunNeedsAPickedShownLayerThatIsNotOnlyAnAid) {
    const std::string none = "Error 180:\nThere are no layers to be checked.\n";
    const std::string aidsOnly = none + "Via, solderpaste and silkscreen layers are used only\n"
                                        "as auxiliary layers.";
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint8_t, bool>> layers; // type, shown
        bool runs;
        std::string error;
    };
    // A hidden layer counts as not there at all, so a hidden aid gives the plain message and not
    // the longer one about aids.
    const std::vector<Case> cases = {
        {"a signal layer", {{kSignalType, true}}, true, ""},
        {"aids beside a signal layer", {{kViaType, true}, {kSignalType, true}}, true, ""},
        {"nothing picked", {}, false, none},
        {"the signal layer switched off", {{kSignalType, false}}, false, none},
        {"aids only",
         {{kViaType, true}, {kSilkTopType, true}, {kPasteBottomType, true}},
         false,
         aidsOnly},
        {"a hidden aid only", {{kViaType, false}}, false, none},
    };
    for (const Case& c : cases) {
        // A job of its own for each case, so layers picked in an earlier one do not count.
        JobScope fresh;
        int layer = 0;
        for (const auto& [type, shown] : c.layers) {
            Pick(++layer, type, shown);
        }
        // Two stale records, which must be gone afterwards even when the run is refused.
        fresh.job().violations.records.resize(2);
        SetLastErrorText({});
        EXPECT_EQ(PrepareDRCRun(fresh.job(), DrcRunMode::kVector), c.runs) << c.what;
        EXPECT_EQ(LastErrorText(), c.error) << c.what;
        EXPECT_TRUE(fresh.job().violations.records.empty()) << c.what;
    }
}

TEST_F(DrcRunTest, ClearingNeedsNoLayersAndRecordsItsStatement) {
    job().violations.records.resize(3);
    job().markers.items.push_back(MakeErrorMarker(1, {5, 5}));
    // No layer has been picked at this point, so a run in another mode would stop with error 180.
    EXPECT_TRUE(PrepareDRCRun(job(), DrcRunMode::kClearErrors));
    EXPECT_TRUE(job().violations.records.empty());
    EXPECT_TRUE(job().markers.items.empty());
    EXPECT_TRUE(Boxes().empty());
    ASSERT_EQ(statements.statements.size(), 1u);
    EXPECT_EQ(statements.statements[0].code, kMacroDrc);
    // The statement carries a single 32-bit argument, 3, so replaying it asks for clearing again.
    EXPECT_EQ(statements.statements[0].arguments, MacroArguments{std::int32_t{3}});
}

TEST_F(DrcRunTest, TheAnnularRingRuleNeedsAShownDrillLayerWithData) {
    const std::filesystem::path drillFile =
        std::filesystem::temp_directory_path() /
        ("kv-drc-run-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ".drl");
    // A small drill program with one 0.5 mm tool and one hole, enough for the layer to count as
    // having data. The unnamed stream is closed at the end of this statement, so the file is
    // complete before the import.
    std::ofstream(drillFile) << "M48\nMETRIC,TZ\nT1C0.500\n%\nT1\nX5.0Y5.0\nM30\n";
    const int drill = PrepareSampleImport();
    const bool read =
        ImportFileAsKind(CurrentJob(), ImportKind::kDrillRout, {.path = drillFile.string()}, false);
    // Removed before the assertion, so a failed import does not leave the file behind.
    std::filesystem::remove(drillFile);
    ASSERT_TRUE(read);
    // A visible drill layer without data. In the second case it is the sole drill layer shown, and
    // it does not satisfy the ring rule.
    const int empty = drill + 1;
    WritableLayerDesc(empty).cfg.type = kDrillType;
    WritableLayerDesc(empty).cfg.state = kLayerVisible;
    const std::string error99 = "Error 99:\nAnnular ring check selected and no DRI layer";
    struct Case {
        const char* what;
        bool drillShown;
        bool histogram;
        std::uint32_t rules;
        bool goesOn;
    };
    // Error 99 needs both the ring rule and a run without histogram: the last two cases keep the
    // drill layer off and still go on.
    const Case cases[] = {
        {"drill layer shown", true, false, kDrcAnnularRing, true},
        {"drill layer off, empty one on", false, false, kDrcAnnularRing | kDrcTraceToTraceGap,
         false},
        {"no ring rule", false, false, kDrcTraceToTraceGap, true},
        {"histogram", false, true, kDrcAnnularRing, true},
    };
    for (const Case& c : cases) {
        // Set again for each case because the previous one may have switched the layer off.
        WritableLayerDesc(drill).cfg.type = kDrillType;
        WritableLayerDesc(drill).cfg.state = c.drillShown ? kLayerVisible : 0;
        SetLastErrorText({});
        EXPECT_EQ(CheckDrcSheetChoices(DrcEngineKind::kVector, c.histogram, c.rules), c.goesOn)
            << c.what;
        EXPECT_EQ(LastErrorText(), c.goesOn ? "" : error99) << c.what;
    }
}

TEST_F(DrcRunTest, AVectorRunNamesThePickedLayersWithoutName) {
    Pick(1, kSignalType);
    Pick(5, kSignalType);
    AssignLayerNameText(WritableLayerDesc(7), "top.gbr");
    Pick(7, kSignalType);
    // The raster call has to come first: the vector call fills in the names, after which this
    // check could no longer tell the engines apart.
    CheckDrcSheetChoices(DrcEngineKind::kRaster, false, 0);
    EXPECT_TRUE(LayerDesc(1).name.empty());
    CheckDrcSheetChoices(DrcEngineKind::kVector, false, 0);
    EXPECT_EQ(LayerDesc(1).name, "layer1");
    EXPECT_EQ(LayerDesc(5).name, "layer5");
    EXPECT_EQ(LayerDesc(7).name, "top.gbr");
    EXPECT_TRUE(LayerDesc(2).name.empty());
}

TEST(DrcParametersTest, LengthsAreScaledAndTheOtherWordsPassAsStored) {
    CAM_SETTINGS settings;
    // Fills the consecutive 32-bit words from the first setting onwards: word 0 holds 1005, word 1
    // holds 2005, and so on. The final 5 makes a tenth of any of them end in one half, so the
    // rounding shows.
    for (std::size_t word = 0; word <= kDrcWordSilkscreen; ++word) {
        settings.Set(SETTINGS_FIELD<std::int32_t>{settings::kDrcTraceToTrace.offset +
                                                  word * sizeof(std::int32_t)},
                     static_cast<std::int32_t>(1000 * (word + 1) + 5));
    }
    settings.Set(settings::kDrcSilkscreenAgainst, std::uint8_t{1});
    // Negative, to show that a half is rounded away from zero and not upwards, which would give
    // -201.
    settings.Set(settings::kDrcMaskToMask, std::int32_t{-2015});
    const DRC_PARAMETERS p = DrcParametersFromSettings(settings, 0.1);
    // 1005 * 0.1 rounds half away from zero; -201.5 to -202.
    EXPECT_EQ(p[kDrcWordTraceToTrace], 101);
    EXPECT_EQ(p[kDrcWordDrillThermal], 1001);
    // This word and the next two are not lengths, so they keep their stored values, while the
    // silkscreen word after them is scaled from 14005 to 1401.
    EXPECT_EQ(p[kDrcWordReserved], 11005);
    EXPECT_EQ(p[kDrcWordMaxErrors], 12005);
    EXPECT_EQ(p[kDrcWordRules], 13005);
    EXPECT_EQ(p[kDrcWordSilkscreen], 1401);
    EXPECT_EQ(p[kDrcWordSilkscreenAgainst], 1);
    EXPECT_EQ(p[kDrcWordMaskToMask], -202);
}

TEST(DrcParametersTest, TheVectorEngineTakesTheDatabaseOverItsResolution) {
    DisplayUnitsScope units{kUnitsInch, 1000};
    CAM_SETTINGS settings;
    settings.Set(settings::kDrcTraceToTrace, std::int32_t{12345});
    // The stored length is divided by the resolution: 12345 / 1000 is 12.345 and becomes 12. With
    // a resolution of 10 it is 1234.5 and becomes 1235.
    EXPECT_EQ(VectorEngineDrcParameters(settings)[kDrcWordTraceToTrace], 12);
    // The settings stay the same, so the changed result shows that the units are read at the time
    // of the call.
    units.Use(kUnitsInch, 10);
    EXPECT_EQ(VectorEngineDrcParameters(settings)[kDrcWordTraceToTrace], 1235);
}

TEST(DrcParametersTest, RuleBitsSwitchAlone) {
    DRC_PARAMETERS p;
    p.SetRule(kDrcDisplayHistogram, true);
    p.SetRule(kDrcHistogramRun, true);
    // Two bits are set and one is taken back. Comparing the whole word shows that the other bit
    // survived and that nothing else was switched on.
    p.SetRule(kDrcHistogramRun, false);
    EXPECT_EQ(p.Rules(), kDrcDisplayHistogram);
    EXPECT_TRUE(p.Has(kDrcDisplayHistogram));
    EXPECT_FALSE(p.Has(kDrcTextReport));
}

TEST(DrcRunUnitsTest, TheRasterResolutionUnitFollowsTheDatabase) {
    DisplayUnitsScope units;
    // The text depends on the database flag, so it is checked with the flag on and then off.
    SetMetricDatabase(true);
    EXPECT_EQ(RasterResolutionUnitText(), "0.01mm");
    SetMetricDatabase(false);
    EXPECT_EQ(RasterResolutionUnitText(), "mils");
}

} // namespace

} // namespace kv
