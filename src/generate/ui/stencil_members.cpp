/*
 * Gives scripts access to the stencil conversions by turning call arguments into a STENCIL_MODEL
 * and running it on the board. Apart from StencilFromModel, each member starts from the settings'
 * options, fills in its own arguments and ends in StencilAutomationRun, which parses the
 * reduce/expand and radius texts, runs the model and returns its definition text. StencilFromModel
 * goes the other way: it takes such a text and returns a number. Refused arguments are reported
 * through RefuseArgument and give the script an empty string. Models live only for the call, so
 * the current model of the stencil commands is not touched.
 */
#include "generate/ui/stencil_members.hpp"

#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/text/key_value_fields.hpp"
#include "foundation/text/keywords.hpp"
#include "foundation/text/tokens.hpp"
#include "generate/stencil/stencil_definition.hpp"
#include "generate/ui/stencil_model_commands.hpp"
#include "generate/ui/stencil_run.hpp"
#include "generate/ui/stencil_settings.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_object_fields.hpp"

#include <array>
#include <string_view>
#include <vector>

namespace kv {

namespace {

// The comma separated items, each trimmed.
std::vector<std::string> Items(const std::string& text) {
    // There is at least one item: an empty text gives one empty item, and "a,,b" gives three with
    // the middle one empty. Callers therefore deal with empty items themselves.
    std::vector<std::string> items;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // For the last item comma is npos, and the huge count that results is cut by substr at the
        // end of the text.
        items.push_back(TrimStdString(std::string_view(text).substr(start, comma - start)));
        if (comma == std::string::npos) {
            return items;
        }
        start = comma + 1;
    }
}

// The constant false lets a caller report and fail in one return statement.
bool RefuseArgument(const std::string& text) {
    ReportError(kErrScriptArguments, text);
    return false;
}

// Each dimension checked as the pages check it; stored as given.
bool TakeDimensions(DispatchArguments arguments, StencilDimension first, std::size_t count,
                    STENCIL_MODEL& model) {
    for (std::size_t i = 0; i < count; ++i) {
        // The check may rewrite its text, so it works on a copy and the model keeps the script's
        // own wording. Argument i lands in dimensions[first + i], so the dimensions of a kind must
        // be consecutive and in argument order.
        const std::string given = arguments[i].ToText();
        std::string checked = given;
        if (!NormalizeDimensionText(checked)) {
            return RefuseArgument(checked);
        }
        model.dimensions[first + i] = given;
    }
    return true;
}

// "Split", "Rounded", and for the inverted homebase "RoundedSimple" (rounded
// and simple) and "V" (the V homebase), each abbreviated as the user likes.
bool TakeVariants(const std::string& text, bool inverted, STENCIL_MODEL& model) {
    static constexpr std::array<std::string_view, 4> kVariants = {"Split", "Rounded",
                                                                  "RoundedSimple", "V"};
    for (const std::string& item : Items(text)) {
        // Empty items are no error, so an empty variants argument means no variant.
        if (item.empty()) {
            continue;
        }
        const int variant = FindKeywordByPrefix(item, kVariants);
        // Indexes 2 and 3 belong to the inverted homebase alone; the order of kVariants carries
        // this rule and the tests below.
        if (variant < 0 || (!inverted && variant >= 2)) {
            return RefuseArgument(item);
        }
        // Flags are only ever added, so items combine: "Split,Rounded" sets both. "V" changes the
        // model's kind instead of setting a flag.
        model.split = model.split || variant == 0;
        model.rounded = model.rounded || variant == 1 || variant == 2;
        model.simple = model.simple || variant == 2;
        if (variant == 3) {
            model.kind = kStencilHomebaseV;
        }
    }
    return true;
}

// A model of the kind with the settings' options and nothing else of them.
STENCIL_MODEL ScriptModel(StencilKind kind) {
    STENCIL_MODEL model(kind);
    model.options = StencilOptionsFromSettings();
    return model;
}

// StencilHomebase (nose, shoulder) and StencilInvertedHomebase (nose, depth,
// feet): the dimensions, then facing in, variants, reduce/expand and radius.
ScriptVariant PairMember(DispatchArguments a, StencilKind kind) {
    // The position of the later arguments depends on the number of dimensions. With two, facing in
    // is a[2] and the radius a[5]; with three, they are a[3] and a[6].
    const bool inverted = kind == kStencilInvertedHomebase;
    const std::size_t count = inverted ? 3 : 2;
    STENCIL_MODEL model = ScriptModel(kind);
    if (!TakeDimensions(a, inverted ? kInvertedNose : kHomebaseNose, count, model)) {
        return std::string();
    }
    // The script says whether the shapes face in, the model whether they face out, hence the
    // negation.
    model.options.facingOut = !a[count].ToBool();
    if (!TakeVariants(a[count + 1].ToText(), inverted, model)) {
        return std::string();
    }
    return StencilAutomationRun(model, a[count + 2].ToText(), a[count + 3].ToText());
}

ScriptVariant Windows(DispatchArguments a) {
    STENCIL_MODEL model = ScriptModel(kStencilWindows);
    model.shapeDescription = a[0].ToText();
    const std::int32_t numX = a[1].ToLong();
    const std::int32_t numY = a[2].ToLong();
    // Both counts run from 1 to 1000 inclusive; the message does not tell which of them failed.
    if (numX < 1 || numX > 1000 || numY < 1 || numY > 1000) {
        RefuseArgument("numX or numY");
        return std::string();
    }
    model.options.numX = numX;
    model.options.numY = numY;
    const std::string gap = a[3].ToText();
    model.options.gap = ParseLengthWithUnits(gap);
    if (!IsValidLength(model.options.gap)) {
        RefuseArgument(gap);
        return std::string();
    }
    static constexpr std::array<std::string_view, 4> kDiagonals = {"No", "Crosshatch", "Ascending",
                                                                   "Descending"};
    const std::string diagonal = a[4].ToText();
    std::uint8_t mode = 0;
    if (!ParseKeyword(diagonal, kDiagonals, mode)) {
        RefuseArgument(diagonal);
        return std::string();
    }
    // "No" switches the diagonal off, and the other words map to the enum one lower: "Crosshatch"
    // is 1 and becomes 0, "Descending" is 3 and becomes 2. The test for 0 keeps -1 out of the
    // enum.
    model.options.diagonal = mode != 0;
    model.options.diagonalMode = static_cast<StencilDiagonalMode>(mode == 0 ? 0 : mode - 1);
    return StencilAutomationRun(model, a[5].ToText(), a[6].ToText());
}

// The definition's model on every repeat of its pads; never kept.
int FromModel(const std::string& definition) {
    // A faulty definition makes ReadStencilModel throw; the error is handled here and the script
    // receives -1.
    try {
        std::unique_ptr<STENCIL_MODEL> model = ReadStencilModel(definition);
        return ApplyStencilModelChecked(*model, BoardStencilTables());
    } catch (const QXT_EXC_BASE& e) {
        HandleException(e);
    } catch (const std::exception& e) {
        HandleStdException(e);
    }
    return -1;
}

} // namespace

bool ParseReduceExpandText(const std::string& text, STENCIL_MODEL& model) {
    const std::string trimmed = TrimStdString(text);
    std::vector<std::string> sides;
    for (std::string& item : Items(trimmed)) {
        // Stops before the fifth item is looked at, so even an invalid text there is not refused.
        if (sides.size() == 4) {
            break;
        }
        if (item.empty()) {
            continue;
        }
        if (!NormalizeDimensionText(item)) {
            return RefuseArgument(item);
        }
        sides.push_back(item);
    }
    // Empty items were skipped and do not count: "5,,6" holds two and is refused, and so is an
    // empty text, which holds none.
    if (sides.size() != 1 && sides.size() != 4) {
        return RefuseArgument(text + ": must contain 1 or 4 items");
    }
    for (std::size_t side = 0; side < 4; ++side) {
        // A single item is repeated for all four sides; with four, each side takes its own. The
        // texts stored are the normalized ones.
        model.options.reduceExpand[side] = sides[sides.size() == 1 ? 0 : side];
    }
    return true;
}

bool ParseRadiusText(const std::string& text, STENCIL_MODEL& model) {
    if (TrimStdString(text).empty()) {
        // Replaces the radius that came with the settings' options, so an omitted argument does
        // not fall back on the settings.
        model.options.radius = 0;
        return true;
    }
    const std::int32_t radius = ParseLengthWithUnits(text);
    // The cast turns a negative length into a very large number, -1 into 4294967295, so one upper
    // limit refuses both ends.
    if (!IsValidDimension(static_cast<std::uint32_t>(radius))) {
        return RefuseArgument(text);
    }
    model.options.radius = radius;
    return true;
}

std::string StencilAutomationRun(STENCIL_MODEL& model, const std::string& reduceExpand,
                                 const std::string& radius) {
    // The second text is not parsed once the first is refused, so one call reports one argument.
    if (!ParseReduceExpandText(reduceExpand, model) || !ParseRadiusText(radius, model)) {
        return {};
    }
    // A count of 0 is treated like an error: the script gets the definition only when something
    // was converted.
    if (RunStencilModel(model, BoardStencilTables()) < 1) {
        return {};
    }
    return WriteStencilDefinition(model);
}

void BindStencilMembers(DispatchTable& table) {
    table.BindMember("StencilWindows",
                     [](ScriptObjectFields&, DispatchArguments a) { return Windows(a); });
    table.BindMember("StencilHomebase", [](ScriptObjectFields&, DispatchArguments a) {
        return PairMember(a, kStencilHomebase);
    });
    table.BindMember("StencilFromModel", [](ScriptObjectFields&, DispatchArguments a) {
        // Returns a number, where the other members return the definition text or an empty string.
        return ScriptVariant(FromModel(a[0].ToText()));
    });
    table.BindMember("StencilInvertedHomebase", [](ScriptObjectFields&, DispatchArguments a) {
        return PairMember(a, kStencilInvertedHomebase);
    });
    table.BindMember("StencilDCodeNumber", [](ScriptObjectFields&, DispatchArguments a) {
        STENCIL_MODEL model = ScriptModel(kStencilCustomPair);
        // An undefined D-code is refused by the run.
        model.dcode = static_cast<std::uint32_t>(a[0].ToLong());
        return ScriptVariant(StencilAutomationRun(model, a[1].ToText(), a[2].ToText()));
    });
    table.BindMember("StencilComponent", [](ScriptObjectFields&, DispatchArguments a) {
        STENCIL_MODEL model = ScriptModel(kStencilComponent);
        return ScriptVariant(StencilAutomationRun(model, a[0].ToText(), a[1].ToText()));
    });
}

} // namespace kv
