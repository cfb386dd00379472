/*
 * Converts a job between inch and metric units, or between resolutions, by setting one job scale
 * factor and then running the scaling passes that read it. The board data goes first because only
 * that pass can refuse; after it come the undo clear, the settings record, the stored units code
 * and the view. The extent is tested against the coordinate limit before anything is scaled. The
 * factor is shared state, so it must be set before RescaleBoardData or ScaleSettingsByJobFactor
 * runs.
 */
#include "job/settings/unit_system.hpp"

#include "board/edit/database_rescale.hpp"
#include "board/edit/undo.hpp"
#include "board/layers/blankouts.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/board_extents.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/primitives/rotation.hpp"
#include "job/settings/cam_settings.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>

namespace kv {

namespace {

JobScaleServices defaultJobScaleServices;
// Points to an object owned elsewhere, which must stay alive while it is installed. It is never
// null, so callers use JobScaleService() without a test.
JobScaleServices* jobScaleServices = &defaultJobScaleServices;

constexpr double kCmPerInch = kMillimetresPerInch / 10;

// Lengths of the settings record that are kept on round numbers.
constexpr std::array<std::size_t, 40> kSnappedLengths{
    0x0D4, 0x0D8, 0x060, 0x028, 0x02C, 0x048, 0x04C, 0x0F0, 0x224, 0x0B8, 0x24C, 0x040, 0x26C,
    0x300, 0x304, 0x320, 0x324, 0x4D8, 0x348, 0x458, 0x598, 0x478, 0x484, 0x488, 0x4AC, 0x4A8,
    0x4C0, 0x4CC, 0x4E0, 0x4E4,
    // The design-rule lengths.
    0x084, 0x088, 0x08C, 0x090, 0x094, 0x098, 0x09C, 0x0A0, 0x0A4, 0x0A8};
// Byte offsets into the settings record, like the lengths above, but these hold doubles and are
// multiplied without rounding or snapping.
constexpr std::array<std::size_t, 2> kScaledDoubles{0x174, 0x17C};
// Each offset is the x of a point; its y lies 4 bytes further on.
constexpr std::array<std::size_t, 3> kScaledPoints{0x058, 0x0CC, 0x240};
// Each offset starts four 32-bit values: minx, miny, maxx and maxy.
constexpr std::array<std::size_t, 2> kScaledBoxes{0x120, 0x1BC};

lPOINT SettingsPoint(const CAM_SETTINGS& settings, std::size_t at) {
    return {static_cast<std::int32_t>(settings.U32(at)),
            static_cast<std::int32_t>(settings.U32(at + 4))};
}

void SetSettingsPoint(CAM_SETTINGS& settings, std::size_t at, lPOINT p) {
    settings.SetU32(at, static_cast<std::uint32_t>(p.x));
    settings.SetU32(at + 4, static_cast<std::uint32_t>(p.y));
}

// Uses whatever transform is current, so the caller must have put ScaleByJobFactor in force.
// kNoPoint marks an unset point and is left alone, since scaling it would turn it into an ordinary
// coordinate.
void ScaleSettingsPoint(CAM_SETTINGS& settings, std::size_t at) {
    lPOINT p = SettingsPoint(settings, at);
    if (p == kNoPoint) {
        return;
    }
    p.Transform();
    SetSettingsPoint(settings, at, p);
}

// An inverted box counts as empty and keeps its values. Otherwise both corners are transformed and
// the box is rebuilt from them, which keeps low below high whatever the transform does to the
// corners.
void ScaleSettingsBox(CAM_SETTINGS& settings, std::size_t at) {
    lPOINT low = SettingsPoint(settings, at);
    lPOINT high = SettingsPoint(settings, at + 8);
    if (low.x > high.x || low.y > high.y) {
        return;
    }
    low.Transform();
    high.Transform();
    lRECT box = kEmptyRect;
    box.IncludePoint(low.x, low.y);
    box.IncludePoint(high.x, high.y);
    SetSettingsPoint(settings, at, {box.minx, box.miny});
    SetSettingsPoint(settings, at + 8, {box.maxx, box.maxy});
}

// The empty box of an empty job always fits.
bool FitsAfterScaling(const lRECT& box, double factor) {
    if (box.IsInverted()) {
        return true;
    }
    for (const std::int32_t v : {box.minx, box.miny, box.maxx, box.maxy}) {
        // The product is a double, so a value that would overflow 32 bits is still compared
        // correctly with the limit.
        if (std::fabs(v * factor) > kMaxCoordinate) {
            return false;
        }
    }
    return true;
}

// One element list that is not empty, in any bank, is enough; D-codes or settings alone do not
// count as data.
bool JobHoldsData() {
    for (const ELEMENT_BANK& bank : Board().banks) {
        for (const LAYER_ENTRY& entry : bank.entries) {
            if (entry.first != nullptr) {
                return true;
            }
        }
    }
    return false;
}

int FamilyDefaultCode(bool metric) {
    return metric ? kUnitsCm : kUnitsInch;
}

} // namespace

JobScaleServices& JobScaleService() {
    return *jobScaleServices;
}

void SetJobScaleServices(JobScaleServices* services) {
    jobScaleServices = services != nullptr ? services : &defaultJobScaleServices;
}

// Writes the code to the record and to the running display units together, so that the two cannot
// drift apart. No length is touched.
void StoreUnitsCode(int code) {
    CamSettings().Set(settings::kDisplayUnits, static_cast<std::int8_t>(code));
    SetDisplayUnits(code);
}

double UnitFamilyFactor(bool fromMetric, bool toMetric) {
    if (fromMetric == toMetric) {
        return 1.0;
    }
    return toMetric ? kCmPerInch : 1 / kCmPerInch;
}

// Works on the magnitude and puts the sign back last, so that v and -v give mirrored results. With
// a factor of 2.54, 43 gives 109.22, rounds to 109 and is raised to 110; -43 gives -110. Results
// up to 100 are not snapped, because one unit matters more there.
std::int32_t ScaleSnappedSetting(std::int32_t v) {
    std::int32_t scaled = RoundToInt(std::abs(static_cast<double>(v)) * JobScaleFactor());
    if (scaled > 100) {
        if (scaled % 10 == 9) {
            ++scaled;
        } else if (scaled % 10 == 1) {
            --scaled;
        }
    }
    return v < 0 ? -scaled : scaled;
}

void ScaleSettingsByJobFactor() {
    // The points and boxes below are scaled through the current transform, so it has to be
    // ScaleByJobFactor for the length of this function.
    const ScopedTransformState transform(ScaleByJobFactor);
    CAM_SETTINGS& settings = CamSettings();
    for (const std::size_t at : kSnappedLengths) {
        const auto v = static_cast<std::int32_t>(settings.U32(at));
        settings.SetU32(at, static_cast<std::uint32_t>(ScaleSnappedSetting(v)));
    }
    for (const std::size_t at : kScaledDoubles) {
        settings.SetF64(at, settings.F64(at) * JobScaleFactor());
    }
    for (const std::size_t at : kScaledPoints) {
        ScaleSettingsPoint(settings, at);
    }
    for (const std::size_t at : kScaledBoxes) {
        ScaleSettingsBox(settings, at);
    }
    TransformBlankouts();
    JobScaleService().ScaleState(JobScaleFactor());
}

// The extent comes from the caller, and neither the board elements nor the undo records are
// touched. A null box skips the limit test.
bool SetUnitSystemChecked(int code, const lRECT* box) {
    const bool metric = MetricDatabase();
    const bool toMetric = code >= kUnitsCm;
    if (toMetric == metric) {
        StoreUnitsCode(code);
        return true;
    }
    SetJobScaleFactor(UnitFamilyFactor(metric, toMetric));
    if (box != nullptr && !FitsAfterScaling(*box, JobScaleFactor())) {
        // The old family stays in force, but its code becomes that family's default: a refused
        // switch from mil stores inch.
        StoreUnitsCode(FamilyDefaultCode(metric));
        return false;
    }
    ScaleSettingsByJobFactor();
    StoreUnitsCode(code);
    return true;
}

// The family is decided by the code's order, as codes from kUnitsCm up are metric. Going from mil
// to inch therefore only stores the code, while going from mil to mm runs the whole conversion.
bool SetDatabaseUnitSystem(int code, bool ask) {
    const bool metric = MetricDatabase();
    if (code > kUnitsMicron) {
        code = FamilyDefaultCode(metric);
    }
    const bool toMetric = code >= kUnitsCm;
    if (toMetric == metric) {
        StoreUnitsCode(code);
        return true;
    }
    const bool holdsData = JobHoldsData();
    if (ask && holdsData && !AskYesNoFormatted("Convert existing data")) {
        // A declined question returns true as well, so a caller that must know whether the units
        // changed has to compare DisplayUnits().
        return true;
    }
    const CBusyScope busy(1);
    const double factor = UnitFamilyFactor(metric, toMetric);
    if (!FitsAfterScaling(GetBoardExtent(false, false, true, 0), factor)) {
        StoreUnitsCode(FamilyDefaultCode(metric));
        ReportError(kErrDatabaseExtentTooLarge);
        return false;
    }
    SetJobScaleFactor(factor);
    // The data first: a D-code that cannot be scaled leaves everything as it was.
    if (!RescaleBoardData()) {
        return false;
    }
    // The undo records hold the old units.
    ClearUndo();
    ScaleSettingsByJobFactor();
    StoreUnitsCode(code);
    JobScaleService().UpdateViewScale();
    // An empty job is converted too, but it has no content to save and is not marked changed.
    if (holdsData) {
        Board().dataChanged = 1;
    }
    return true;
}

// The caller sets the job scale factor beforehand. Settings, units code and undo records are left
// to the caller as well. The view is updated even when the job turns out to be empty and the
// result is false.
bool RescaleDatabase() {
    if (!RescaleBoardData()) {
        return false;
    }
    JobScaleService().UpdateViewScale();
    if (!JobHoldsData()) {
        return false;
    }
    Board().dataChanged = 1;
    return true;
}

bool ChangeDatabaseResolution(int factor) {
    const int current = ResolutionFactor();
    if (factor == current) {
        return true;
    }
    // The cast keeps the division out of integers: going from 1000 to 100 must give 0.1, not 0.
    const double scale = static_cast<double>(factor) / current;
    // Elements pushed past the coordinate limit would be lost.
    if (!FitsAfterScaling(GetBoardExtent(false, false, true, 0), scale)) {
        ReportError(kErrDatabaseExtentTooLarge);
        return false;
    }
    SetJobScaleFactor(scale);
    if (!RescaleBoardData()) {
        return false;
    }
    // The undo records hold the old scale.
    ClearUndo();
    // Stored only after the data pass succeeded, so a refusal leaves the old factor both here and
    // in the record.
    SetResolutionFactor(factor);
    CamSettings().Set(settings::kResolutionFactor, factor);
    SetDisplayUnits(DisplayUnits());
    ScaleSettingsByJobFactor();
    JobScaleService().UpdateViewScale();
    if (JobHoldsData()) {
        Board().dataChanged = 1;
    }
    StatusMessage("Changed to %s resolution", std::string(ResolutionText()));
    return true;
}

// The factor and the transform both stay in force after the return; a caller that needs the former
// transform must save it first.
void SetJobScaleToLowRes() {
    SetJobScaleFactor(1.0 / ResolutionFactor());
    SetCurrentTransform(ScaleByJobFactor);
}

// The factor is the reciprocal of the one SetJobScaleToLowRes sets, so a pass of each restores a
// value up to rounding, provided the resolution has not changed in between.
void SetJobScaleFromLowRes() {
    SetJobScaleFactor(ResolutionFactor());
    SetCurrentTransform(ScaleByJobFactor);
}

SETTINGS_NUMBER_FORMAT DefaultGerberFormat(bool metric) {
    const auto decimals = static_cast<std::uint8_t>(DatabaseResolutionDigits());
    if (metric) {
        return {0x07, 5, decimals};
    }
    return {0x03, 4, decimals};
}

} // namespace kv
