/*
 * Builds and copies stencil models, turns their dimension texts into database units and hands a
 * model to the shape builder of its kind. IsValidDimensionText judges only the form of a text,
 * while DimensionValue converts it and throws when no length results. ApplyReduceExpand stores the
 * four converted sides in options.expand and ReduceExpandOffset reads them from there, so the
 * offset is right only after the sizes were applied.
 */
#include "generate/stencil/stencil_model.hpp"

#include "foundation/numbers/unit_values.hpp"
#include "foundation/numbers/unit_words.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "generate/stencil/component_apertures.hpp"
#include "generate/stencil/pair_shapes.hpp"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string_view>

namespace kv {

namespace {

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

} // namespace

STENCIL_MODEL::STENCIL_MODEL(StencilKind stencilKind)
    : kind(stencilKind), pattern(PatternModeOfKind(stencilKind)) {}

// The two polygon lists are cloned, so each model owns its outlines. The members are listed by
// hand: a field added to the struct must be added here too, or copies get its default.
STENCIL_MODEL::STENCIL_MODEL(const STENCIL_MODEL& other)
    : kind(other.kind), options(other.options), pattern(other.pattern),
      dimensions(other.dimensions), split(other.split), rounded(other.rounded),
      simple(other.simple), shapeDescription(other.shapeDescription), dcode(other.dcode),
      singleShape(CopyPolyGroupList(other.singleShape.get())),
      shape(CopyPolyGroupList(other.shape.get())) {}

PatternMode PatternModeOfKind(StencilKind kind) {
    switch (kind) {
    case kStencilComponent:
        return kPatternComponent;
    case kStencilWindows:
        return kPatternGeneral;
    default:
        return kPatternPair;
    }
}

bool IsPairKind(StencilKind kind) {
    // Relies on the pair kinds being numbered without a break, 1 to 4.
    return kind >= kStencilHomebase && kind <= kStencilCustomPair;
}

bool IsValidDimensionText(const std::string& text) {
    // [-+]?[0-9]*[.,]?[0-9]+\s*(inch|mil|mm|cm|%)* over the whole text.
    const std::string_view s(text);
    std::size_t at = 0;
    if (at < s.size() && (s[at] == '-' || s[at] == '+')) {
        ++at;
    }
    const auto digits = [&s, &at] {
        const std::size_t start = at;
        while (at < s.size() && IsDigit(s[at])) {
            ++at;
        }
        return at - start;
    };
    const std::size_t whole = digits();
    std::size_t fraction = 0;
    if (at < s.size() && (s[at] == '.' || s[at] == ',')) {
        ++at;
        fraction = digits();
        // A separator needs digits after it: "5." fails here, while ".5" goes on with whole 0 and
        // fraction 1.
        if (fraction == 0) {
            return false;
        }
    }
    if (whole + fraction == 0) {
        return false;
    }
    while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at])) != 0) {
        ++at;
    }
    static constexpr std::string_view kUnits[] = {"inch", "mil", "mm", "cm", "%"};
    // Units may follow one another, so "5 mmmil" passes, but a blank after a unit matches nothing
    // and "5 mm " fails.
    while (at < s.size()) {
        const std::string_view rest = s.substr(at);
        const auto* unit = std::find_if(std::begin(kUnits), std::end(kUnits),
                                        [rest](auto u) { return rest.substr(0, u.size()) == u; });
        if (unit == std::end(kUnits)) {
            return false;
        }
        at += unit->size();
    }
    return true;
}

std::int32_t DimensionValue(const std::string& text, std::int32_t reference) {
    if (text.find_first_not_of(" \t") == std::string::npos) {
        return 0;
    }
    const std::int32_t value = DIM_OR_PERCENT(text).ToDatabase(reference);
    if (value == kNoCoordinate) {
        ThrowError("Invalid stencil dimensions");
    }
    return value;
}

lPOINT ApplyReduceExpand(STENCIL_OPTIONS& options, std::int32_t width, std::int32_t height) {
    for (std::size_t k = 0; k < options.expand.size(); ++k) {
        // Left and right are measured against the width, the others against the height. With a
        // width of 2000, "-10%" on the left alone gives -200 and a new width of 1800.
        const std::int32_t reference = k < kExpandBottom ? width : height;
        options.expand[k] = DimensionValue(options.reduceExpand[k], reference);
    }
    const std::array<std::int32_t, 4>& e = options.expand;
    return {width + e[kExpandLeft] + e[kExpandRight], height + e[kExpandBottom] + e[kExpandTop]};
}

lPOINT ReduceExpandOffset(const STENCIL_OPTIONS& options) {
    const std::array<std::int32_t, 4>& e = options.expand;
    // Right 300 and left 100 move the middle 100 to the right; right 3 and left 0 move it 1.
    return {(e[kExpandRight] - e[kExpandLeft]) / 2, (e[kExpandTop] - e[kExpandBottom]) / 2};
}

void BuildStencilShape(STENCIL_MODEL& model, const STENCIL_TABLES& tables) {
    // Cleared first, so that windows, which get no shape here, or a throw below leave no outdated
    // shape behind.
    model.shape.reset();
    if (IsPairKind(model.kind)) {
        model.shape = BuildPairShape(model, tables);
    } else if (model.kind == kStencilComponent) {
        CheckComponentLandings(model);
        model.shape = BuildComponentShape(model);
    }
}

} // namespace kv
