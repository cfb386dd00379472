// Switching the job's unit family and resolution: the data, the D-codes, the
// tools and the settings scaled together, or nothing changed at all.
#include "board/edit/database_rescale.hpp"
#include "board/edit/undo.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/layers/blankouts.hpp"
#include "board/store/board_database.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/unit_system.hpp"
#include "platform/recording/recording_platform.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// Settings offsets scaled as snapped lengths, a point and a box.
constexpr std::size_t kSnapped = 0x0D4;
// The fixture stores -2539 here, so that a conversion has to round, snap and keep the sign in one
// step.
constexpr std::size_t kSnappedNegative = 0x084;
constexpr std::size_t kPoint = 0x058;

// An inch job at the coarse resolution holding one flash of D10 (round 1000)
// at (1000, -3) and tool 1 of 1000.
class UnitSystemTest : public ::testing::Test {
protected:
    // The members below are initialised before this body runs, so the saved settings, resolution
    // and unit family are the ones in force before these calls change them.
    UnitSystemTest() {
        SetMessageLevel(1);
        SetLastErrorNumber(kErrNone);
        BindDisplayUnits(CamSettings().DisplayUnitsField());
        SetResolutionFactor(100);
        CamSettings().Set(settings::kDisplayUnits, std::int8_t{kUnitsInch});
        SetDisplayUnits(kUnitsInch);
        CamSettings().SetU32(kSnapped, 1000);
        CamSettings().SetU32(kSnappedNegative, static_cast<std::uint32_t>(-2539));
        CamSettings().SetU32(kPoint, 100);
        CamSettings().SetU32(kPoint + 4, static_cast<std::uint32_t>(-100));
        CamSettings().Set(settings::kWorkspaceBox, lRECT{-1000, -1000, 2000, 3000});
        d10 = scope.board().dcodes->GetOrAddDCodeIndex(10);
        scope.board().dcodes->Record(d10).shape.kind = kShapeRound;
        scope.board().dcodes->Record(d10).shape.x = 1000;
        scope.board().tools.diameter[1] = 1000;
    }
    // Puts the shared state back for the next test. The display unit is unbound before
    // SetDisplayUnits, so the inch set there is not tied to the settings field restored just
    // above.
    ~UnitSystemTest() override {
        CamSettings() = saved_;
        BindDisplayUnits(nullptr);
        SetResolutionFactor(savedResolution_);
        SetDisplayUnits(kUnitsInch);
        SetMetricDatabase(savedMetric_);
        SetJobScaleFactor(1.0);
    }

    // Takes the D-code index from the d10 member, so a test that opens another JobScope has to set
    // d10 again before it calls this.
    void AddFlash(lPOINT p) {
        OpenRegion({kUnselectedBank, 1, 1}, kFlash, d10);
        AddFlashElement(p);
    }
    // Follows the first region of entry 1 in the current board and reads its records as a flash. A
    // flash must have been added before, since the pointers are followed unchecked.
    static lPOINT FirstFlash() {
        const REGION* region = Board().banks[kUnselectedBank].entries[1].first->chain;
        return static_cast<const FLASH_RECORD*>(region->records)->point;
    }
    std::int32_t D10Size() { return scope.board().dcodes->Record(d10).shape.x; }
    static std::int32_t SettingI32(std::size_t at) {
        return static_cast<std::int32_t>(CamSettings().U32(at));
    }
    // Reads the fixture's own scope, so it suits tests that stay on that board. The resolution
    // factor is left for the caller to check.
    void ExpectUnchangedInchJob(lPOINT flash) {
        EXPECT_FALSE(MetricDatabase());
        EXPECT_EQ(DisplayUnits(), kUnitsInch);
        EXPECT_EQ(FirstFlash(), flash);
        EXPECT_EQ(D10Size(), 1000);
        EXPECT_EQ(scope.board().tools.diameter[1], 1000);
        EXPECT_EQ(SettingI32(kSnapped), 1000);
        EXPECT_EQ(scope.board().dataChanged, 0);
    }

    // Declared before the scope, so it is built first and destroyed after the job has gone.
    kv::platform::RecordingPlatform platform;
    JobScope scope;
    std::uint32_t d10 = 0;

private:
    CAM_SETTINGS saved_ = CamSettings();
    int savedResolution_ = ResolutionFactor();
    bool savedMetric_ = MetricDatabase();
};

TEST_F(UnitSystemTest, InchToMillimetreScalesDataDCodesToolsAndSettings) {
    // The -3 shows the rounding: -3 * 2.54 = -7.62 becomes -8, and on the way back -8 / 2.54 =
    // -3.15 becomes -3 again.
    AddFlash({1000, -3});
    SetUndoMemoryLimit(200000);
    SetUndoStepOpen(true);
    // This step exists so that the conversion has something to drop: HasUndo is true before the
    // switch and false after it.
    RecordUndoData(4, UndoOriginShift{{1, 0}});
    SetUndoStepOpen(false);
    ASSERT_TRUE(HasUndo());
    // With true as second argument the user is asked first. No answer is queued and the conversion
    // goes ahead, so the recorder's own reply counts as agreement.
    ASSERT_TRUE(SetDatabaseUnitSystem(kUnitsMm, true));
    ASSERT_EQ(platform.BoxTexts().size(), 1u);
    EXPECT_EQ(platform.BoxTexts()[0], "Convert existing data?");
    EXPECT_TRUE(MetricDatabase());
    EXPECT_EQ(DisplayUnits(), kUnitsMm);
    EXPECT_EQ(FirstFlash(), (lPOINT{2540, -8}));
    EXPECT_EQ(D10Size(), 2540);
    EXPECT_EQ(scope.board().tools.diameter[1], 2540);
    EXPECT_EQ(SettingI32(kSnapped), 2540);
    // -2539 * 2.54 = -6449.06 rounds to -6449, and the last digit then snaps to give -6450.
    EXPECT_EQ(SettingI32(kSnappedNegative), -6450);
    EXPECT_EQ(SettingI32(kPoint), 254);
    EXPECT_EQ(SettingI32(kPoint + 4), -254);
    EXPECT_EQ(CamSettings().Get(settings::kWorkspaceBox), (lRECT{-2540, -2540, 5080, 7620}));
    EXPECT_EQ(scope.board().dataChanged, 1);
    EXPECT_FALSE(HasUndo());

    // Back to inch without a question: the same numbers again.
    ASSERT_TRUE(SetDatabaseUnitSystem(kUnitsInch, false));
    // Still the one box from the first switch, so passing false asked nothing.
    EXPECT_EQ(platform.BoxTexts().size(), 1u);
    EXPECT_FALSE(MetricDatabase());
    EXPECT_EQ(FirstFlash(), (lPOINT{1000, -3}));
    EXPECT_EQ(D10Size(), 1000);
    EXPECT_EQ(SettingI32(kSnapped), 1000);
}

TEST_F(UnitSystemTest, SameFamilyOrEmptyJobAsksNothing) {
    // Mil belongs to the inch family, so the display unit changes while the stored lengths keep
    // their numbers.
    ASSERT_TRUE(SetDatabaseUnitSystem(kUnitsMil, true));
    EXPECT_EQ(DisplayUnits(), kUnitsMil);
    EXPECT_EQ(SettingI32(kSnapped), 1000);
    // Above 4: the family's default.
    ASSERT_TRUE(SetDatabaseUnitSystem(9, true));
    EXPECT_EQ(DisplayUnits(), kUnitsInch);

    // D10 and tool 1 exist, but no element has been added. The job counts as empty: the settings
    // are scaled without a question and the data is not marked as changed.
    ASSERT_TRUE(SetDatabaseUnitSystem(kUnitsMm, true));
    EXPECT_TRUE(platform.BoxTexts().empty());
    EXPECT_TRUE(MetricDatabase());
    EXPECT_EQ(SettingI32(kSnapped), 2540);
    EXPECT_EQ(scope.board().dataChanged, 0);
    // The same out-of-range unit as before now gives centimetres, because the job has become
    // metric in between.
    ASSERT_TRUE(SetDatabaseUnitSystem(9, true));
    EXPECT_EQ(DisplayUnits(), kUnitsCm);
}

// Each refusal leaves the inch job as it was.
TEST_F(UnitSystemTest, RefusedOrDeclinedConversionChangesNothing) {
    // A d11Size of 0 means that the case defines no D11. Declining still returns true with no
    // error: it is the user's choice and not a failure, although nothing is converted.
    struct Case {
        const char* name;
        lPOINT flash;
        std::int32_t d11Size;
        bool declined;
        bool result;
        int error;
        std::string box;
    };
    // The extent case would reach 500000000 * 2.54 = 1270000000, which fits 32 bits but is refused
    // by the extent limit. D11 would become 2286000000, more than a signed 32-bit size can hold.
    const std::vector<Case> cases = {
        {"declined", {1000, -3}, 0, true, true, kErrNone, "Convert existing data?"},
        {"extent",
         {500000000, 0},
         0,
         false,
         false,
         kErrDatabaseExtentTooLarge,
         "Error 126:\nCannot convert database (extents too large)"},
        {"dcode",
         {1000, -3},
         900000000,
         false,
         false,
         kErrCannotScaleDCode,
         "Error 75:\nCan't scale D11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh job for each case, so the flash and the D11 of the case before cannot cause the
        // refusal. FirstFlash reads the current board and therefore sees this one.
        JobScope board;
        // AddFlash reads the member, so the index must come from this job's table and not from the
        // fixture's.
        d10 = board.board().dcodes->GetOrAddDCodeIndex(10);
        board.board().dcodes->Record(d10).shape.kind = kShapeRound;
        board.board().dcodes->Record(d10).shape.x = 1000;
        board.board().tools.diameter[1] = 1000;
        if (c.d11Size != 0) {
            DIX_DESC* d11 = board.board().dcodes->GetOrAddDCode(11);
            d11->shape.kind = kShapeRound;
            d11->shape.x = c.d11Size;
        }
        AddFlash(c.flash);
        SetLastErrorNumber(kErrNone);
        // Cleared so that the last box checked below belongs to this case.
        platform.boxes.shown.clear();
        if (c.declined) {
            platform.boxes.answers.push_back(kv::platform::BoxAnswer::No);
        }
        // A copy of the whole record, so that a single setting scaled before the refusal would
        // show up in the comparison.
        const CAM_SETTINGS before = CamSettings();

        EXPECT_EQ(SetDatabaseUnitSystem(kUnitsMm, true), c.result);
        EXPECT_EQ(LastErrorNumber(), c.error);
        ASSERT_FALSE(platform.BoxTexts().empty());
        // Compares the last box, so a question shown ahead of the error text does not disturb the
        // check.
        EXPECT_EQ(platform.BoxTexts().back(), c.box);
        EXPECT_FALSE(MetricDatabase());
        EXPECT_EQ(DisplayUnits(), kUnitsInch);
        EXPECT_EQ(FirstFlash(), c.flash);
        EXPECT_EQ(board.board().dcodes->Record(d10).shape.x, 1000);
        EXPECT_EQ(board.board().tools.diameter[1], 1000);
        EXPECT_TRUE(CamSettings() == before);
        EXPECT_EQ(board.board().dataChanged, 0);
    }
}

// This call takes the box to be tested from its caller and switches the unit and the settings
// alone. D10 keeps its 1000 even when the switch succeeds.
TEST_F(UnitSystemTest, SettingsOnlySwitchChecksTheBox) {
    const lRECT tooLarge{0, 0, 500000000, 10};
    EXPECT_FALSE(SetUnitSystemChecked(kUnitsMm, &tooLarge));
    EXPECT_FALSE(MetricDatabase());
    EXPECT_EQ(SettingI32(kSnapped), 1000);

    const lRECT fits{0, 0, 1000, 10};
    EXPECT_TRUE(SetUnitSystemChecked(kUnitsMm, &fits));
    EXPECT_EQ(DisplayUnits(), kUnitsMm);
    EXPECT_EQ(SettingI32(kSnapped), 2540);
    EXPECT_EQ(D10Size(), 1000);
}

TEST_F(UnitSystemTest, CoarseToFineScalesByTenAndBack) {
    AddFlash({1000, -3});
    // 1234 ends in a digit that snapping leaves alone, so it comes back exactly: 1234, 12340,
    // 1234.
    CamSettings().SetU32(kSnapped, 1234);
    ASSERT_TRUE(ChangeDatabaseResolution(1000));
    EXPECT_EQ(ResolutionFactor(), 1000);
    // The factor is kept in the settings record as well, and both places must agree after a
    // change.
    EXPECT_EQ(CamSettings().Get(settings::kResolutionFactor), 1000);
    EXPECT_EQ(FirstFlash(), (lPOINT{10000, -30}));
    EXPECT_EQ(D10Size(), 10000);
    EXPECT_EQ(scope.board().tools.diameter[1], 10000);
    EXPECT_EQ(SettingI32(kSnapped), 12340);
    EXPECT_EQ(platform.StatusText(), "Changed to 0.1 microinch resolution");

    ASSERT_TRUE(ChangeDatabaseResolution(100));
    EXPECT_EQ(ResolutionFactor(), 100);
    EXPECT_EQ(FirstFlash(), (lPOINT{1000, -3}));
    EXPECT_EQ(D10Size(), 1000);
    EXPECT_EQ(SettingI32(kSnapped), 1234);
}

TEST_F(UnitSystemTest, BlankoutsKeepTheirPlaceThroughAResolutionChange) {
    AddBlankout({-100, 20, 300, 40});
    // Polygons must exist before the change, or finding none afterwards would prove nothing. They
    // are derived from the rectangles, so the rectangles are scaled and the outdated polygons
    // dropped.
    ASSERT_NE(BuildBlankoutPolygons(), nullptr);
    ASSERT_TRUE(ChangeDatabaseResolution(1000));
    EXPECT_EQ(Blankouts().rects, (std::vector<lRECT>{{-1000, 200, 3000, 400}}));
    EXPECT_EQ(Blankouts().polygons, nullptr);
    // The fixture's destructor does not remove blankouts, so the test does it.
    DeleteAllBlankouts();
}

TEST_F(UnitSystemTest, FineResolutionRefusedWhenTheExtentWouldPassTheLimit) {
    // 200000000 * 10 = 2000000000 still fits a signed 32-bit number, so it is the extent limit
    // that refuses here and not an overflow.
    AddFlash({200000000, 0});
    EXPECT_FALSE(ChangeDatabaseResolution(1000));
    EXPECT_EQ(LastErrorNumber(), kErrDatabaseExtentTooLarge);
    EXPECT_EQ(ResolutionFactor(), 100);
    ExpectUnchangedInchJob({200000000, 0});
}

// Halves round away from zero: 25 * 0.1 = 2.5 gives 3, and -25 gives -3. From 101 upwards a last
// digit of 1 or 9 goes to the nearest ten, as 2539 and 2541 both give 2540, while 99 and 91 stay
// as they are.
TEST(ScaleSnappedSettingTest, RoundsAndSnapsTheLastDigit) {
    struct Case {
        double factor;
        std::int32_t in;
        std::int32_t out;
    };
    for (const Case c :
         {Case{2.54, 1000, 2540}, Case{1.0, 2539, 2540}, Case{1.0, 2541, 2540},
          Case{1.0, -2539, -2540}, Case{1.0, 99, 99}, Case{1.0, 91, 91}, Case{1.0, 101, 100},
          Case{0.1, 25, 3}, Case{0.1, -25, -3}, Case{1 / 2.54, 2540, 1000}}) {
        // The factor is shared state that ScaleSnappedSetting reads, so it is set for each row and
        // put back to 1.0 after the loop.
        SetJobScaleFactor(c.factor);
        EXPECT_EQ(ScaleSnappedSetting(c.in), c.out) << c.factor << " " << c.in;
    }
    SetJobScaleFactor(1.0);
}

// The family decides the flags and the integer digits, 4 for inch and 5 for metric. The resolution
// decides the decimals, 6 at factor 100 and 7 at 1000.
TEST(DefaultGerberFormatTest, FollowsFamilyAndResolution) {
    const int saved = ResolutionFactor();
    struct Case {
        int resolution;
        bool metric;
        SETTINGS_NUMBER_FORMAT format;
    };
    for (const Case c : {Case{100, false, {0x03, 4, 6}}, Case{100, true, {0x07, 5, 6}},
                         Case{1000, false, {0x03, 4, 7}}, Case{1000, true, {0x07, 5, 7}}}) {
        SetResolutionFactor(c.resolution);
        const SETTINGS_NUMBER_FORMAT f = DefaultGerberFormat(c.metric);
        EXPECT_EQ(f.flags, c.format.flags);
        EXPECT_EQ(f.integers, c.format.integers);
        EXPECT_EQ(f.decimals, c.format.decimals);
    }
    SetResolutionFactor(saved);
}

} // namespace

} // namespace kv
