/*
 * Binds two script members to the drawn-pad conversion. Each handler fills a DRAWN_PAD_OPTIONS
 * from positional arguments and hands it to ConvertDrawnPadsInSelection, whose result goes back to
 * the script. The guided form reads a guide layer and a margin first, then passes the rest of its
 * arguments to the reader that both forms share. An argument that fails a check ends the call with
 * -1 before the conversion starts.
 */
#include "edit/flash/draw_to_flash_members.hpp"

#include "automation/coordinate_texts.hpp"
#include "automation/script_arguments.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "edit/flash/draw_to_flash.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/format.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_object_fields.hpp"

#include <optional>
#include <span>

namespace kv {

namespace {

constexpr int kHighestGuideLayer = 255;

using ARGUMENTS = std::span<const ScriptVariant>;

// The arguments from minSize on, both members' own: minSize, maxSize, dCode,
// resolution, tolerance, options. False after the error.
bool ReadSharedArguments(ARGUMENTS a, DRAWN_PAD_OPTIONS& options) {
    // The second length is converted only if the first succeeded, so testing size2 alone covers
    // both. Resolution and tolerance below are chained the same way.
    const std::optional<std::int32_t> size1 = ConvertScriptLength(a[0].ToDouble());
    const std::optional<std::int32_t> size2 =
        size1 ? ConvertScriptLength(a[1].ToDouble()) : std::nullopt;
    if (!size2) {
        return false;
    }
    const std::int32_t dcode = a[2].ToLong();
    if (!IsValidDCodeNumber(dcode)) {
        return false;
    }
    const std::optional<std::int32_t> resolution = ConvertScriptLength(a[3].ToDouble());
    const std::optional<std::int32_t> tolerance =
        resolution ? ConvertScriptLength(a[4].ToDouble()) : std::nullopt;
    if (!tolerance) {
        return false;
    }
    // Written only after the last check, so a refused call leaves these fields at their defaults.
    options.size1 = *size1;
    options.size2 = *size2;
    options.dcodeStart = dcode;
    options.resolution = *resolution;
    options.tolerance = *tolerance;
    options.options = static_cast<std::uint8_t>(a[5].ToLong());
    return true;
}

ScriptVariant ConvertDrawnPads(ARGUMENTS a) {
    DRAWN_PAD_OPTIONS options;
    options.guideLayer = a[0].ToLong();
    // Layer 0 would turn this into a standalone run, so the guided member refuses it; 1 and 255
    // pass, 256 does not.
    if (options.guideLayer < 1 || options.guideLayer > kHighestGuideLayer) {
        ReportError(kErrScriptArguments, FormatString("%d", options.guideLayer));
        return ScriptVariant(std::int32_t{-1});
    }
    if (!ConvertLengthChecked(a[1].ToDouble(), options.margin, IsValidCoordinateValue)) {
        ReportError(kErrScriptArguments, FormatString("%g", a[1].ToDouble()));
        return ScriptVariant(std::int32_t{-1});
    }
    // minSize, maxSize, dCode, resolution, tolerance, options follow.
    if (!ReadSharedArguments(a.subspan(2), options)) {
        return ScriptVariant(std::int32_t{-1});
    }
    return ScriptVariant(std::int32_t{ConvertDrawnPadsInSelection(options)});
}

ScriptVariant ConvertStandaloneDrawnPads(ARGUMENTS a) {
    DRAWN_PAD_OPTIONS options;
    // The guide layer and margin keep their default of 0, and guide layer 0 is what makes the run
    // standalone.
    if (!ReadSharedArguments(a, options)) {
        return ScriptVariant(std::int32_t{-1});
    }
    return ScriptVariant(std::int32_t{ConvertDrawnPadsInSelection(options)});
}

} // namespace

void BindDrawToFlashMembers(DispatchTable& table) {
    table.BindMember("ConvertDrawnPads",
                     [](ScriptObjectFields&, ARGUMENTS a) { return ConvertDrawnPads(a); });
    table.BindMember("ConvertStandaloneDrawnPads", [](ScriptObjectFields&, ARGUMENTS a) {
        return ConvertStandaloneDrawnPads(a);
    });
}

} // namespace kv
