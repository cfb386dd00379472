/*
 * Binds the script members that run a vent and change its settings. Arguments arrive by position;
 * they are converted first and stored last, so an early return leaves the settings alone.
 * VentPolygons stores its options before it runs the vent, while the setup members only pass
 * values to the setters that the dialog uses too.
 */
#include "generate/ui/vent_members.hpp"

#include "automation/script_arguments.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/numbers/int_ranges.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "generate/ui/vent_settings.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_object_fields.hpp"

#include <array>
#include <optional>
#include <string>

namespace kv {

namespace {

// The position of a name is its VENT_KIND value, since VentPolygons casts the index. The order
// must therefore follow the enumeration.
constexpr std::array<std::string_view, polyfill::kVentKindCount> kVentKindNames{
    "Pads", "Positive VPI", "Negative VPI", "Starburst", "Solid", "Hatched", "Crosshatched"};

// "All" for "Same", the text itself for a layer or a range of layers.
std::optional<std::string> VentLayersText(const std::string& text) {
    if (text == "Same") {
        return std::string("All");
    }
    IntRange range;
    // Scripts must write "Same": the word "All" is refused before the parser sees it, although it
    // is the text the options hold.
    if (text != "All" && polyfill::ParseVentLayers(text, range)) {
        return text;
    }
    ReportError(kErrScriptArguments, text);
    return std::nullopt;
}

ScriptVariant VentPolygons(DispatchArguments arguments) {
    const std::optional<int> kind = ParseScriptKeyword(arguments[0].ToText(), kVentKindNames);
    if (!kind) {
        return {};
    }
    const std::optional<std::string> layers = VentLayersText(arguments[1].ToText());
    const std::int32_t dcode = arguments[3].ToLong();
    // The D code is not checked once the layers text has failed, so only one error is reported for
    // the two.
    if (!layers || !IsValidDCodeNumber(dcode)) {
        return {};
    }
    // The size comes from the script and is not looked up from the D code.
    const std::optional<std::int32_t> size = ConvertScriptLength(arguments[4].ToDouble());
    if (!size) {
        return {};
    }
    polyfill::VENT_OPTIONS options = ReadVentOptions();
    options.dcode = static_cast<std::uint32_t>(dcode);
    options.layersText = *layers;
    // The old bit is cleared before the new one is added, so False can switch it off: with bit 1,
    // flags 5 become 4. The 1 written here has to equal kVentClearFirst.
    options.flags = static_cast<std::uint8_t>((options.flags & ~polyfill::kVentClearFirst) |
                                              (arguments[2].ToBool() ? 1 : 0));
    StoreVentOptions(options);
    polyfill::VENT_REQUEST request;
    request.kind = static_cast<polyfill::VENT_KIND>(*kind);
    request.size = *size;
    // The source layers are no argument: the vent reads those picked in the layer table at the
    // time of the call.
    request.layers = SET_OF_SMALL_INTS([](int layer) { return IsLayerPicked(layer); }, 0);
    return ScriptVariant(polyfill::RunVent(options, request));
}

ScriptVariant VentSetup(DispatchArguments arguments) {
    // Clearance, gap, shortest trace and layer pair offset, converted
    // together before anything is stored.
    constexpr std::array<std::size_t, 4> kLengthArguments{0, 1, 2, 6};
    std::array<std::int32_t, 4> lengths{};
    for (std::size_t i = 0; i < kLengthArguments.size(); ++i) {
        const std::optional<std::int32_t> length =
            ConvertScriptLength(arguments[kLengthArguments[i]].ToDouble());
        if (!length) {
            return {};
        }
        lengths[i] = *length;
    }
    // Argument 6 sits in lengths[3], so the order here differs from the script's numbering of
    // lengths. It must match the fields of VENT_SETUP, as in CVentGeneralPage::Values.
    VentSetupGeneral({lengths[0], lengths[1], lengths[2], arguments[3].ToBool(),
                      arguments[4].ToBool(), arguments[5].ToBool(), lengths[3],
                      arguments[7].ToBool()});
    return {};
}

} // namespace

void BindVentMembers(DispatchTable& table) {
    table.BindMember("VentPolygons", [](ScriptObjectFields&, DispatchArguments arguments) {
        return VentPolygons(arguments);
    });
    table.BindMember("VentSetupStarburst", [](ScriptObjectFields&, DispatchArguments arguments) {
        const double angle = arguments[0].ToDouble();
        if (CheckScriptDoubleRange(angle, polyfill::kMinStarburstAngle,
                                   polyfill::kMaxStarburstAngle)) {
            VentSetupStarburst(angle);
        }
        return ScriptVariant();
    });
    table.BindMember("VentSetupHatch", [](ScriptObjectFields&, DispatchArguments arguments) {
        // Both angles are passed on as given, without the range check used for the starburst.
        VentSetupHatch(arguments[0].ToDouble(), arguments[1].ToDouble());
        return ScriptVariant();
    });
    table.BindMember("VentSetup", [](ScriptObjectFields&, DispatchArguments arguments) {
        return VentSetup(arguments);
    });
}

} // namespace kv
