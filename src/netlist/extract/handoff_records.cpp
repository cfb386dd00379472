/*
 * Fills the records that hand a job to the contour engines (CEX) and the raster engines (REX): the
 * parameters of the run, then one record per used D-code. Both send functions walk the marked
 * D-codes, fill a new record for each and stop at the first answer that is not the expected one.
 * They share the extent and the rules for the use. The contour side also builds each flashed shape
 * in the shared shape cache, takes the probe point and perhaps the outline from it, and empties it
 * before the next D-code.
 */
#include "netlist/extract/handoff_records.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_ranges.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_poly_cache.hpp"
#include "board/layers/blankouts.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/services.hpp"

namespace kv {

namespace {

constexpr int kErrUnmappedDCode = 192;
constexpr int kErrUnmappedTool = 193;

// The hole use of a flashed tool shape by its tool's type; none for a type
// the engines do not know.
std::optional<DCodeUse> HoleUse(std::uint8_t type) {
    switch (type) {
    case kToolPlated:
    case kToolRout:
        return DCodeUse::kPlatedHole;
    case kToolNonPlated:
        return DCodeUse::kNonPlatedHole;
    case kToolTooling:
        return DCodeUse::kToolingHole;
    case kToolVia:
        return DCodeUse::kViaHole;
    default:
        return std::nullopt;
    }
}

// The fields both engines' records share; the shape's extent.
template <class DATA>
SHAPE_EXTENT FillShapeFields(const DIX_DESC& record, std::int32_t index, DATA& data) {
    const SHAPE_EXTENT extent = GetShapeExtent(record.shape, true);
    data.number = static_cast<std::int32_t>(record.number);
    data.index = index;
    data.width = extent.width;
    data.height = extent.height;
    data.kind = record.shape.kind;
    return extent;
}

// How the engines are to take the D-code; none for a flashed tool shape
// whose tool type they do not know.
std::optional<DCodeUse> UseOf(const DIX_DESC& record, const SHAPE_EXTENT& extent) {
    const DC_SHAPE& shape = record.shape;
    // Tested before the tool type, so a flashed tool of zero width is kNotUsable and not an
    // unknown tool.
    if (shape.kind == kShapeBlank || extent.width == 0 || extent.height == 0) {
        return DCodeUse::kNotUsable;
    }
    // A tool that is never flashed ends here, so its type is not looked up.
    if (record.flashCount == 0) {
        return DCodeUse::kDrawsOnly;
    }
    return shape.kind == kShapeTool ? HoleUse(GetNCToolOfShape(shape).type) : DCodeUse::kFlashed;
}

bool IsFlashedTool(const DIX_DESC& record) {
    return record.shape.kind == kShapeTool && record.flashCount != 0;
}

// The record of one used D-code; false (its error told) when it cannot be
// sent.
bool FillDCodeData(DIX_DESC& record, std::int32_t index, bool handOver, CEX_DCODE_DATA& data) {
    const DC_SHAPE& shape = record.shape;
    const SHAPE_EXTENT extent = FillShapeFields(record, index, data);
    // Comes after the shared fields are filled, because the error reports data.number.
    if (shape.kind == kShapeEmpty) {
        ReportError(kErrUnmappedDCode, data.number);
        return false;
    }
    const std::optional<DCodeUse> use = UseOf(record, extent);
    // Not a failure: the record is still sent, without probe point or outline, and the engine
    // learns that this index cannot be used.
    if (use == DCodeUse::kNotUsable) {
        data.use = *use;
        return true;
    }
    // Set before the use is checked, since the error for an unknown tool type reports this number.
    if (IsFlashedTool(record)) {
        data.tool = shape.y;
    }
    if (!use) {
        ReportError(kErrUnmappedTool, data.tool);
        return false;
    }
    data.use = *use;
    if (data.use == DCodeUse::kDrawsOnly) {
        return true;
    }
    // A shape that yields no polygons is downgraded and sent all the same.
    if (!BuildShapePolyCache(shape)) {
        data.use = DCodeUse::kNotUsable;
        return true;
    }
    SHAPE_POLY_CACHE& cache = ShapePolyCache();
    // The inside point is read before the polygons are given away or released.
    data.probeX = cache.insidePoint.x;
    data.probeY = cache.insidePoint.y;
    if (handOver) {
        // Ownership passes to the record; without handOver the reset below frees the outline
        // instead.
        data.polygons = std::move(cache.polys);
    }
    cache.polys.reset();
    if (shape.kind == kShapeCustom) {
        const lPOINT centre = CustomShapeBoxCentre(shape);
        data.centreX = centre.x;
        data.centreY = centre.y;
    }
    return true;
}

void FillRexDCodeData(const DIX_DESC& record, std::int32_t index, REX_DCODE_DATA& data) {
    const DC_SHAPE& shape = record.shape;
    const SHAPE_EXTENT extent = FillShapeFields(record, index, data);
    // Halves are cut toward zero: a width of 5 gives left -2, a height of 5 gives top 2.
    data.left = -extent.width / 2;
    data.top = extent.height / 2;
    const std::uint8_t flags = ShapeKindFlags(shape.kind);
    // The y field counts only for kinds in which it is the hole size. Such a shape with y 20 is
    // not solid, with y 0 it is.
    data.solid = (flags & kSolidOutline) != 0 && ((flags & kYIsHole) == 0 || shape.y == 0);
    // Only a flashed tool of unknown type has no use here. It becomes kFlashed and still gets its
    // tool number below.
    data.use = UseOf(record, extent).value_or(DCodeUse::kFlashed);
    if (IsFlashedTool(record) && data.use != DCodeUse::kNotUsable) {
        data.tool = shape.y;
    }
    if (shape.kind == kShapeCustom && data.use == DCodeUse::kFlashed) {
        const lPOINT centre = CustomShapeBoxCentre(shape);
        data.centreX = centre.x;
        data.centreY = centre.y;
    }
}

} // namespace

// Both factors are read when the record is made, and FillCexAppParams does not refresh them.
CEX_APP_PARAMS::CEX_APP_PARAMS() : resolution(ResolutionFactor()), unitsPerMil(UnitsPerMil()) {}

void FillCexAppParams(CEX_APP_PARAMS& params, const char* optionsText, bool lloydDoyle,
                      bool useBlankouts) {
    // The engine gets pointers to the live board and not a copy, so it sees the elements as they
    // are during the run.
    params.banks = &Board().banks;
    params.layers = &Board().layers;
    params.metric = MetricDatabase();
    params.jobName = ShellService().JobPathName();
    // Cleared so that a reused record does not show an earlier summary; runKind and macroText are
    // left as the caller has them.
    params.resultText.clear();
    // Only the pointer is stored, so the caller's text must outlive the run.
    params.optionsText = optionsText;
    params.lloydDoyle = lloydDoyle;
    params.blankouts = AreBlankoutsActive() ? &Blankouts() : nullptr;
    params.frame = lloydDoyle ? std::optional<lRECT>(BoardViewService().FrameRect()) : std::nullopt;
    params.useBlankouts = useBlankouts;
}

void FillRexAppParams(REX_APP_PARAMS& params, bool exportMode, bool lloydDoyle,
                      const char* optionsText, std::span<const std::uint8_t> parameters) {
    params.banks = &Board().banks;
    params.layers = &Board().layers;
    params.metric = MetricDatabase();
    params.jobName = ShellService().JobPathName();
    params.exportMode = exportMode ? 1 : 0;
    // A view of the caller's bytes, which must stay valid as long as the record is used.
    params.parameters = parameters;
    params.resultText.clear();
    params.optionsText = optionsText;
    params.lloydDoyle = lloydDoyle;
    // Drops a hook that an earlier engine may have left in a reused record.
    params.afterSetup = nullptr;
}

// Index 3 noted in an empty list makes four entries, with 0 to 2 kNotUsable. The index must not be
// negative, as the cast would turn it into a huge size.
void NoteDCodeUse(std::vector<DCodeUse>& uses, std::int32_t index, DCodeUse use) {
    const auto at = static_cast<std::size_t>(index);
    if (uses.size() <= at) {
        uses.resize(at + 1, DCodeUse::kNotUsable);
    }
    uses[at] = use;
}

bool SendDCodeData(DCODE_TABLE& dcodes, const std::function<int(CEX_DCODE_DATA&)>& put,
                   int expected, bool handOver) {
    DCODE_ITERATOR it;
    while (dcodes.NextDCodeRecordInList(it, kDCodeInUseMark)) {
        // Made anew on each pass, so fields that FillDCodeData leaves out hold their defaults and
        // not the values of the previous D-code.
        CEX_DCODE_DATA data;
        const auto index = static_cast<std::int32_t>(
            dcodes.GetDCodeIndex(static_cast<std::int32_t>(it.record->number)));
        // A record that could not be filled is never put. In that case an error has been reported,
        // while an unexpected answer from put ends the walk without one.
        if (!FillDCodeData(*it.record, index, handOver, data) || put(data) != expected) {
            return false;
        }
    }
    return true;
}

bool SendRexDCodeData(DCODE_TABLE& dcodes, const std::function<int(REX_DCODE_DATA&)>& put,
                      int expected) {
    DCODE_ITERATOR it;
    while (dcodes.NextDCodeRecordInList(it, kDCodeInUseMark)) {
        REX_DCODE_DATA data;
        FillRexDCodeData(*it.record,
                         static_cast<std::int32_t>(
                             dcodes.GetDCodeIndex(static_cast<std::int32_t>(it.record->number))),
                         data);
        // Filling cannot fail here, so the engine's answer is the one reason to stop early.
        if (put(data) != expected) {
            return false;
        }
    }
    return true;
}

} // namespace kv
