/*
 * Turns an environment record found in a comment into an aperture definition for the running read.
 * The D-code number stands before a colon, the shape kind and its parameters after it, separated
 * by commas. Lengths are scaled through the import's reader placement, and the shape is then
 * defined through apertures_. The result tells whether the text was taken as such a record, not
 * whether a shape came of it. The D-codes concerned carry a mark until it is cleared from the
 * whole table.
 */
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/import_dcodes.hpp"
#include "board/dcodes/thermal_shapes.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/keywords.hpp"
#include "foundation/text/tokens.hpp"
#include "io/gerber/read/aperture_comments.hpp"
#include "io/gerber/read/gerber_codes.hpp"
#include "io/gerber/read/gerber_parameters.hpp"
#include "io/gerber/read/gerber_reader.hpp"
#include "io/import/import_context.hpp"
#include "io/import/import_format.hpp"
#include "io/import/import_sink.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

namespace {

constexpr std::string_view kEnvironmentRecordMarker = "---KQZenv:";
// "D%d: invalid parameters for thermal".
constexpr int kErrThermalParameters = 70;

} // namespace

bool GERBER_READER::ReadEmbeddedEnvironmentRecord(std::string_view text) {
    if (!IsPrefixNoCase(kEnvironmentRecordMarker, text)) {
        return false;
    }
    text.remove_prefix(kEnvironmentRecordMarker.size());
    const std::size_t colon = text.find(':');
    const std::int32_t lowest = (format_.flags & kImportD04ToD09Apertures) != 0 ? 4 : 10;
    const std::int32_t dcode = colon == std::string_view::npos
                                   ? 0
                                   : ParseApertureNumberPrefix(text.substr(0, colon), lowest);
    if (dcode == 0) {
        return false;
    }
    const std::vector<std::string> fields = SplitQuotedTokens(text.substr(colon + 1), ',');
    // The text already counts as a record here, so unusable fields end it with true and no
    // definition.
    if (fields.size() < 2 || !IsAllDigits(fields[0])) {
        return true;
    }
    // Limited before the cast to eight bits: 300 becomes kShapeUndefined and takes the default
    // case, where a bare cast would wrap it to 44.
    const int kind = std::min(LeadingInt(fields[0]), static_cast<int>(kShapeUndefined));
    const auto mark = [dcode] {
        BoardDCodes().GetOrAddDCode(dcode);
        if (DIX_DESC* record = FindImportDCode(dcode)) {
            record->marks |= kDCodeFromEnvironment;
        }
    };
    // Marked before the parameters are checked, so the D-code exists and is marked even if no
    // shape follows; the call after the definition sets the mark again.
    mark();
    const std::string inputName = FormatString("A%d", dcode);
    const READER_PLACEMENT& placement = ImportReaderPlacement();
    // In a metric file a value of 2.5 comes to 25 file units, otherwise to 2.5.
    const double unitsPerValue = placement.unitsPerFileUnit * (placement.fileMetric ? 10.0 : 1.0);
    const auto value = [&fields](std::size_t i) {
        // A missing trailing field reads as 0.
        return i < fields.size() ? LeadingDouble(fields[i]) : 0.0;
    };
    const auto integer = [&fields](std::size_t i) {
        return i < fields.size() ? LeadingInt(fields[i]) : 0;
    };
    const auto length = [&](std::size_t i) {
        const double units = value(i) * unitsPerValue;
        // Written as a negated test so that NaN is refused too; it comes before the rounding and
        // the narrowing to 32 bits.
        if (!(std::abs(units) <= kCommentValueLimit)) {
            ReportError(kGerberShapeError, inputName);
            AbortFile();
        }
        return static_cast<std::int32_t>(std::llround(units));
    };
    DC_SHAPE shape;
    shape.kind = static_cast<std::uint8_t>(kind);
    switch (kind) {
    case kShapeThermal:
    case kShapeRawThermal:
        // The record puts the cut width (field 2) before the inner size (field 3).
        MakeThermalShape(shape, {.outer = length(1),
                                 .inner = length(3),
                                 .cutWidth = length(2),
                                 .angle = value(5),
                                 .cutCount = integer(4)});
        // Both thermal kinds must come out as kShapeThermal; another result is reported and
        // defines nothing.
        if (shape.kind != kShapeThermal) {
            ReportError(kErrThermalParameters, dcode);
            return true;
        }
        break;
    case kShapeTarget:
        shape.x = length(1);
        // Read as a plain integer, without the length scaling.
        shape.y = integer(2);
        break;
    case kShapeDiamond:
    case kShapeOctagon:
        shape.x = length(1);
        shape.y = length(2);
        break;
    case kShapePolygon:
        shape.x = integer(1);
        break;
    case kShapeTool:
        shape.x = length(1);
        shape.y = integer(2);
        MarkShapeAsToolType(shape, static_cast<std::uint8_t>(integer(3)));
        break;
    case kShapeRoundRect:
        shape.x = length(1);
        shape.y = length(2);
        shape.data = static_cast<std::uint32_t>(length(3));
        break;
    default:
        return true;
    }
    ResetDCodeSlotsAndFlush();
    apertures_.dcode = dcode;
    apertures_.layerType = LayerDesc(ImportContext().importLayer).cfg.type;
    if (apertures_.DefineCurrentAperture(shape) == ApertureOutcome::kAborted) {
        AbortFile();
    }
    mark();
    return true;
}

void GERBER_READER::ClearEnvironmentRecordMarks() {
    BoardDCodes().ForEachDCode([](DIX_DESC& record) { record.marks &= ~kDCodeFromEnvironment; });
}

} // namespace kv
