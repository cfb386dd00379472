#pragma once

#include "board/store/board_services.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>

namespace kv {

// Switching the job between inch-based and metric units and between the
// coarse and fine resolutions: every element, D-code, tool and length kept in
// the settings record is scaled by the job scale factor
// (board/database_rescale.hpp).

// State beside the settings record that scales with the job: the view's
// centre, cursor, marker and frame, the tools' lengths and the navigator's
// points. Their owners install the real one; until then
// nothing is scaled and nothing is redrawn.
class JobScaleServices {
public:
    virtual ~JobScaleServices() = default;
    virtual void ScaleState(double /*factor*/) {}
    virtual void UpdateViewScale() {}
};
JobScaleServices& JobScaleService();
// Null puts the default back.
void SetJobScaleServices(JobScaleServices* services);

// |v| times the job scale factor rounded half away from zero; above 100 a
// last digit 9 is raised and a last digit 1 lowered, so that 2539 and 2541
// both give 2540. The sign is kept.
std::int32_t ScaleSnappedSetting(std::int32_t v);

// What a length of the one unit family is multiplied by in the other: 1,
// 2.54 (inch to metric) or 1/2.54.
double UnitFamilyFactor(bool fromMetric, bool toMetric);

// The registered lengths, doubles, points and boxes of the settings record,
// the blank-out boxes, then the state of JobScaleService(), by the job scale
// factor.
void ScaleSettingsByJobFactor();

// The units code (and with it the family) of a job that holds nothing yet,
// as a job header gives it: nothing is scaled.
void StoreUnitsCode(int code);

// Units codes 0 inch, 1 mil, 2 cm, 3 mm, 4 micron; above 4 the current
// family's default. With the family unchanged only the code changes. Else,
// asked when `ask` and the job holds data ("Convert existing data?", No
// changes nothing), the whole job is scaled by 2.54 or 1/2.54. False when the
// conversion was refused: the extent would pass the coordinate limit (error
// 126) or a D-code cannot be scaled (error 75); then nothing changed. A
// conversion clears the undo records, which hold the old units.
bool SetDatabaseUnitSystem(int code, bool ask);
// The settings-only switch: only the settings are scaled, and only when the
// box (if given) stays within the coordinate limit; false when it would not.
bool SetUnitSystemChecked(int code, const lRECT* box);

// The D-codes, tools and elements of all banks by the job scale factor;
// whether the job holds data (it is then marked changed). False also when a
// D-code cannot be scaled (error 75), and then nothing changed.
bool RescaleDatabase();

// The resolution command's conversion: 1000 (fine) or 100 (coarse). Clears
// the undo records, scales settings and data by 10 or 0.1 and reports
// "Changed to %s resolution"; false, nothing changed, when refused: an extent
// that would pass the coordinate limit (error 126) or a D-code that cannot be
// scaled (error 75).
bool ChangeDatabaseResolution(int factor);

// The job scale factor around the vector design-rule hand-off: to the coarse
// resolution's units and back.
void SetJobScaleToLowRes();
void SetJobScaleFromLowRes();

// The Gerber export's coordinate format for the database: flags 0x03 (leading
// zeros omitted, absolute) with 4 integer digits, or 0x07 (also millimetres)
// with 5; the decimals of the resolution.
SETTINGS_NUMBER_FORMAT DefaultGerberFormat(bool metric);

} // namespace kv
