/*
 * Gives scripts the polygon fill and its setup calls. Each member checks its arguments first and
 * returns an empty result when one is refused, leaving the stored options as they were. A setup
 * call then reads the stored options, changes its own part and stores them again, so successive
 * calls add up. The fill call runs with whatever those calls or the dialog last stored.
 */
#include "generate/ui/fill_members.hpp"

#include "automation/coordinate_texts.hpp"
#include "automation/option_text_puts.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/format.hpp"
#include "generate/tool_layers.hpp"
#include "generate/ui/fill_commands.hpp"
#include "generate/ui/fill_settings.hpp"
#include "generate/ui/fill_setup.hpp"
#include "script/automation/dispatch_table.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

namespace {

using polyfill::FILL_KIND;

// The report shows the argument as name=value, for example PolygonNesting=3.
void ReportArgument(std::string_view name, const std::string& value) {
    ReportError(kErrScriptArguments, FormatString("%s=%s", std::string(name), value));
}

// Zero is accepted here, for lengths such as a tolerance or a D code size that may be absent.
bool IsLength(std::int32_t units) {
    return units >= 0 && units <= kMaxCoordinate;
}

// Starts at one database unit, for the hatch spacing, which may not be zero.
bool IsPositiveLength(std::int32_t units) {
    return units >= 1 && units <= kMaxCoordinate;
}

// A length in display units as database units: a coordinate by default
// (plus or minus 1,000,000,000), else what the check accepts.
std::optional<std::int32_t> Length(std::string_view name, const ScriptVariant& value,
                                   UnitsCheck check = nullptr) {
    // A refused value is reported as the script wrote it, not in converted units. Callers just
    // stop on an empty result, since the error has already been reported.
    std::int32_t units = 0;
    if (!ConvertLengthChecked(value.ToDouble(), units, check)) {
        ReportArgument(name, value.ToText());
        return std::nullopt;
    }
    return units;
}

std::optional<FILL_KIND> FillKindOfText(std::string_view text) {
    // Matches without regard to case and accepts any beginning of a name. The kinds are tried in
    // ascending order, so a beginning shared by two names picks the lower kind, and an empty text
    // matches kind 0.
    for (int kind = 0; kind <= static_cast<int>(FILL_KIND::InsideElements); ++kind) {
        const std::string_view name = polyfill::FillKindName(static_cast<FILL_KIND>(kind));
        // The length test has to come first: std::equal reads as many characters from the name as
        // the text has, and would run past a shorter name.
        if (text.size() <= name.size() &&
            std::equal(text.begin(), text.end(), name.begin(), [](char a, char b) {
                // The casts are needed because std::tolower is undefined for negative char values
                // other than EOF.
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            return static_cast<FILL_KIND>(kind);
        }
    }
    return std::nullopt;
}

// The stored fill options changed by one setup call.
template <typename Change>
void ChangeFillOptions(const Change& change) {
    // The full set is read and written back, so the settings this call does not mention keep their
    // values.
    polyfill::POLYGON_FILL_OPTIONS options = ReadFillOptions();
    change(options);
    StoreFillOptions(options);
}

// The arguments are method, destination, clear flag, D code and D code size. All are checked
// before the shared destination layer is assigned, so a refused call leaves it alone. Whether
// anything was filled is not passed back to the script.
ScriptVariant FillPolygonsMember(DispatchArguments a) {
    const std::optional<FILL_KIND> kind = FillKindOfText(a[0].ToText());
    if (!kind) {
        ReportArgument("Method", a[0].ToText());
        return {};
    }
    const std::int32_t dcode = a[3].ToLong();
    if (!IsValidDCodeNumber(dcode)) {
        return {};
    }
    const std::optional<std::int32_t> size = Length("DCodeSize", a[4], IsLength);
    if (!size) {
        return {};
    }
    const std::optional<int> destination = ParseToolsDestinationLayerText(a[1].ToText());
    if (!destination) {
        return {};
    }
    // This is the same variable the dialogs use, so the destination stays in force after the call.
    ToolsDestinationLayer() = static_cast<std::uint32_t>(*destination);
    RunFillOfPickedLayers(*kind, a[2].ToLong() != 0, static_cast<std::uint32_t>(dcode), *size);
    return {};
}

ScriptVariant FillSetupPolygonMember(DispatchArguments a) {
    const std::int32_t nesting = a[4].ToLong();
    // The nesting is one of 0, 1 and 2; anything else is reported and nothing is stored.
    if (nesting < 0 || nesting > 2) {
        ReportArgument("PolygonNesting", a[4].ToText());
        return {};
    }
    const std::optional<std::int32_t> tolerance = Length("Tolerance", a[3], IsLength);
    if (!tolerance) {
        return {};
    }
    ChangeFillOptions([&](polyfill::POLYGON_FILL_OPTIONS& o) {
        FillSetupPolygon(o, {.useFrame = a[0].ToLong() != 0,
                             .selectPolygons = a[1].ToLong() != 0,
                             .gapChoice = a[2].ToLong(),
                             .tolerance = *tolerance,
                             .nesting = nesting,
                             .ignoreDuplicates = a[5].ToLong() != 0});
    });
    return {};
}

ScriptVariant FillSetupGeneralMember(DispatchArguments a) {
    const std::optional<std::int32_t> clearance = Length("Clearance", a[1]);
    // The second length is converted only if the first was accepted, so a call with two bad
    // lengths reports one error. Testing the last result therefore covers both. The clearance may
    // be negative, the shortest fill may not.
    const std::optional<std::int32_t> shortest =
        clearance ? Length("ShortestFill", a[2], IsLength) : std::nullopt;
    if (!shortest) {
        return {};
    }
    const std::int32_t decimals = a[5].ToLong();
    // The upper limit depends on the database resolution: with 6 digits, 0 to 4 are accepted and 5
    // is refused.
    if (decimals < 0 || decimals >= DatabaseResolutionDigits() - 1) {
        ReportArgument("RoundToDecimal", a[5].ToText());
        return {};
    }
    ChangeFillOptions([&](polyfill::POLYGON_FILL_OPTIONS& o) {
        FillSetupGeneral(o, {.angle = a[0].ToDouble(),
                             .polygonClearance = *clearance,
                             .shortestTrace = *shortest,
                             .twoDCodes = a[3].ToLong() != 0,
                             .outlines = a[4].ToLong() != 0,
                             .decimals = decimals});
    });
    return {};
}

// The fill setups of one flag and one coordinate.
void BindFlagAndLength(DispatchTable& table, std::string_view member, std::string_view name,
                       void (*setup)(polyfill::POLYGON_FILL_OPTIONS&, bool, std::int32_t)) {
    // The handler keeps the name as a view, so its characters must live as long as the table; the
    // callers pass string literals. The length is argument 1 and may be negative, as no narrower
    // check is given.
    table.BindMember(member, [name, setup](ScriptObjectFields&, DispatchArguments a) {
        if (const std::optional<std::int32_t> units = Length(name, a[1])) {
            ChangeFillOptions(
                [&](polyfill::POLYGON_FILL_OPTIONS& o) { setup(o, a[0].ToLong() != 0, *units); });
        }
        return ScriptVariant();
    });
}

} // namespace

void BindFillMembers(DispatchTable& table) {
    table.BindMember("FillPolygons", [](ScriptObjectFields&, DispatchArguments a) {
        return FillPolygonsMember(a);
    });
    BindFlagAndLength(table, "FillSetupCircuit", "Clearance", FillSetupCircuit);
    BindFlagAndLength(table, "FillSetupOverlap", "Overlap", FillSetupOverlap);
    table.BindMember("FillSetupPolygon", [](ScriptObjectFields&, DispatchArguments a) {
        return FillSetupPolygonMember(a);
    });
    table.BindMember("FillSetupGeneral", [](ScriptObjectFields&, DispatchArguments a) {
        return FillSetupGeneralMember(a);
    });
    table.BindMember("FillSetupOutline", [](ScriptObjectFields&, DispatchArguments a) {
        const std::optional<std::int32_t> polygon = Length("PolyClearance", a[1]);
        // Chained like the general setup: both clearances must be accepted before either is
        // stored.
        const std::optional<std::int32_t> element =
            polygon ? Length("ElementClearance", a[2]) : std::nullopt;
        if (element) {
            ChangeFillOptions([&](polyfill::POLYGON_FILL_OPTIONS& o) {
                FillSetupOutline(o, a[0].ToLong() != 0, *polygon, *element);
            });
        }
        return ScriptVariant();
    });
    table.BindMember("FillSetupHatch", [](ScriptObjectFields&, DispatchArguments a) {
        // A spacing of zero or less is refused, and the angle given with it is then not stored
        // either.
        if (const std::optional<std::int32_t> spacing = Length("Spacing", a[0], IsPositiveLength)) {
            ChangeFillOptions([&](polyfill::POLYGON_FILL_OPTIONS& o) {
                FillSetupHatch(o, *spacing, a[1].ToDouble());
            });
        }
        return ScriptVariant();
    });
}

} // namespace kv
