/*
 * Translates between the stored stencil settings, the model a run works on, and the macro
 * statement that records the run. StencilModelFromSettings fills a model from the options and, for
 * the homebase kinds, from the dimension slots; RecordStencilMacro later writes that model out as
 * quoted arguments. The dimension checks used by the property pages live here too and rewrite each
 * accepted text into one normalized form, so the slots receive texts that fit and can be parsed
 * again.
 */
#include "generate/ui/stencil_settings.hpp"

#include "foundation/files/file_services.hpp"
#include "foundation/numbers/unit_words.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/ui/dialog_exchange.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

namespace kv {

namespace {

// One character less than the slot, leaving room for a terminator.
constexpr std::size_t kMaxDimensionText = settings::kStencilTextSlotSize - 1;

std::string Quoted(const std::string& text) {
    return '"' + text + '"';
}

std::string LengthWithUnit(std::int32_t value) {
    DIM_UNITS dim;
    dim.SetFromDatabase(value);
    return FormatDimWithUnit(dim);
}

// The first text alone when all sides agree.
std::string ReduceExpandMacroText(const STENCIL_OPTIONS& options) {
    const auto& texts = options.reduceExpand;
    if (texts[1] == texts[0] && texts[2] == texts[0] && texts[3] == texts[0]) {
        return texts[0];
    }
    return texts[0] + ", " + texts[1] + ", " + texts[2] + ", " + texts[3];
}

// A V homebase names itself, so that its statement replays a V rather than
// an inverted homebase.
std::string VariantsText(const STENCIL_MODEL& model) {
    std::string text = model.kind == kStencilHomebaseV ? "V" : "";
    if (model.split) {
        text += std::string(text.empty() ? "" : ", ") + "Split";
    }
    if (model.rounded) {
        text +=
            std::string(text.empty() ? "" : ", ") + (model.simple ? "RoundedSimple" : "Rounded");
    }
    return text;
}

// The mode indexes the table directly, so it must lie between 0 and 2; StencilOptionsFromSettings
// limits it for that reason.
std::string DiagonalText(const STENCIL_OPTIONS& options) {
    static const char* const kModes[] = {"Crosshatch", "Ascending", "Descending"};
    return options.diagonal ? kModes[options.diagonalMode] : "No";
}

} // namespace

bool StencilFlag(std::uint8_t flag) {
    return (CamSettings().Get(settings::kStencilFlags) & flag) != 0;
}

STENCIL_OPTIONS StencilOptionsFromSettings() {
    const CAM_SETTINGS& s = CamSettings();
    STENCIL_OPTIONS o;
    const bool asymmetrical = StencilFlag(settings::kStencilFlagAsymmetrical);
    // All four sides are filled in either case, so later code need not know the switch.
    // Symmetrical settings copy slot 0 to every side; asymmetrical ones take slots 1 to 4.
    for (std::size_t side = 0; side < o.reduceExpand.size(); ++side) {
        o.reduceExpand[side] =
            s.Text(settings::StencilReduceExpandSlot(asymmetrical ? side + 1 : 0));
    }
    o.numX = s.Get(settings::kStencilSegmentsX);
    o.numY = s.Get(settings::kStencilSegmentsY);
    o.gap = s.Get(settings::kStencilGap);
    // A cleared switch becomes radius 0, which AddStencilPolygons takes as no rounding.
    o.radius =
        StencilFlag(settings::kStencilFlagRoundCorners) ? s.Get(settings::kStencilCornerRadius) : 0;
    o.facingOut = StencilFlag(settings::kStencilFlagFacingOut);
    o.diagonal = StencilFlag(settings::kStencilFlagDiagonal);
    o.diagonalMode = static_cast<StencilDiagonalMode>(
        std::min<std::uint8_t>(s.Get(settings::kStencilDiagonalMode), kDiagonalDescending));
    return o;
}

std::unique_ptr<STENCIL_MODEL> StencilModelFromSettings(StencilKind kind, std::uint32_t dcode) {
    const CAM_SETTINGS& s = CamSettings();
    auto model = std::make_unique<STENCIL_MODEL>(kind);
    model->dcode = dcode;
    model->options = StencilOptionsFromSettings();
    // The other kinds do not use these dimensions and variants, so their model keeps its defaults.
    // Simple is taken over for the inverted homebase alone, even if the stored byte is set when a
    // V is built.
    if (kind == kStencilHomebase || kind == kStencilInvertedHomebase || kind == kStencilHomebaseV) {
        for (std::size_t slot = 0; slot < model->dimensions.size(); ++slot) {
            model->dimensions[slot] = s.Text(settings::StencilDimensionSlot(slot));
        }
        model->split = StencilFlag(settings::kStencilFlagSplit);
        model->rounded = StencilFlag(settings::kStencilFlagRounded);
        model->simple =
            kind == kStencilInvertedHomebase && (s.Get(settings::kStencilSimple) & 0x01) != 0;
    }
    return model;
}

// The text is both input and output: on success it holds the normalized dimension, on failure the
// message to show. A caller that still needs the entry after a failure has to pass a copy.
bool NormalizeDimensionText(std::string& text) {
    if (!IsValidDimensionText(text)) {
        text += "\nCheck syntax. Example: -10.0mil or 5%";
        return false;
    }
    const DIM_OR_PERCENT value = ParseDimOrPercentText(text, DisplayUnits());
    text = FormatDimOrPercent(value);
    // The length is tested after formatting, because the formatted text is what gets stored and it
    // may be longer than what was typed.
    if (text.size() > kMaxDimensionText) {
        text += " is too long (max " + std::to_string(kMaxDimensionText) + " chars)";
        return false;
    }
    if (!value.isPercent) {
        const double units = value.value * UnitsToDatabaseFactor(value.units);
        // The limit of 1e9 database units either way fits a 32-bit integer. Written as a negated
        // range test, it also rejects a value that is not a number. Percentages skip this, having
        // no size of their own.
        if (!(units >= -1e9 && units <= 1e9)) {
            text += " is too large";
            return false;
        }
    }
    return true;
}

// Does nothing while the fields are being loaded. The check works on a copy, since a failure turns
// the text into the error message.
void DDV_DimensionText(DialogExchange& exchange, QWidget* field, std::string& text) {
    if (!exchange.Saving()) {
        return;
    }
    std::string checked = text;
    if (!NormalizeDimensionText(checked)) {
        DDX_FailWithMessage(exchange, field, checked);
    }
    text = checked;
}

// Arguments are joined in a fixed order per kind, ending with the reduce/expand text and the
// radius wherever they apply to all kinds. The facing argument means facing in, so facing out is
// written as "False".
std::string StencilMacroArguments(const STENCIL_MODEL& model) {
    const STENCIL_OPTIONS& o = model.options;
    const std::string facing = o.facingOut ? "False" : "True";
    const std::string common =
        Quoted(ReduceExpandMacroText(o)) + ", " + Quoted(LengthWithUnit(o.radius));
    const auto& d = model.dimensions;
    switch (model.kind) {
    case kStencilHomebase:
        return Quoted(d[kHomebaseNose]) + ", " + Quoted(d[kHomebaseShoulder]) + ", " + facing +
               ", " + Quoted(VariantsText(model)) + ", " + common;
    case kStencilInvertedHomebase:
    // The inverted homebase and the V share one statement and the same dimensions; the "V" in the
    // variants text tells them apart.
    case kStencilHomebaseV:
        return Quoted(d[kInvertedNose]) + ", " + Quoted(d[kNotchDepth]) + ", " +
               Quoted(d[kNotchFeet]) + ", " + facing + ", " + Quoted(VariantsText(model)) + ", " +
               common;
    case kStencilCustomPair:
        return std::to_string(model.dcode) + ", " + common;
    case kStencilComponent:
        return common;
    case kStencilWindows:
        return Quoted(model.shapeDescription) + ", " + std::to_string(o.numX) + ", " +
               std::to_string(o.numY) + ", " + Quoted(LengthWithUnit(o.gap)) + ", " +
               Quoted(DiagonalText(o)) + ", " + common;
    }
    return common;
}

// The kind, counted from kStencilHomebase, indexes the table, so a new or moved kind needs its
// code at the matching place. The inverted homebase and the V share a code, which is why it
// appears twice.
void RecordStencilMacro(const STENCIL_MODEL& model) {
    static constexpr MacroStatementCode kCodes[] = {
        kMacroStencilHomebase,    kMacroStencilInvertedHomebase, kMacroStencilInvertedHomebase,
        kMacroStencilDCodeNumber, kMacroStencilComponent,        kMacroStencilWindows};
    FileService().RecordMacroStatementCode(kCodes[model.kind - kStencilHomebase],
                                           {StencilMacroArguments(model)});
}

} // namespace kv
