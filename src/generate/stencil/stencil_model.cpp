#include "generate/stencil/stencil_model.hpp"

#include "foundation/numbers/unit_values.hpp"
#include "foundation/numbers/unit_words.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/text/keywords.hpp"
#include "generate/stencil/component_apertures.hpp"
#include "generate/stencil/pair_shapes.hpp"

#include <cctype>
#include <string_view>

namespace kv {

namespace {

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

} // namespace

STENCIL_MODEL::STENCIL_MODEL(StencilKind stencilKind)
    : kind(stencilKind), pattern(PatternModeOfKind(stencilKind)) {}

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
    return kind >= kStencilHomebase && kind <= kStencilCustomPair;
}

bool IsValidDimensionText(const std::string& text) {
    const std::string_view s(text);
    std::size_t at = 0;
    at += SkipBlanks(s.substr(at));
    if (at < s.size() && (s[at] == '-' || s[at] == '+')) {
        ++at;
    }
    std::size_t digits = 0;
    bool point = false;
    for (; at < s.size(); ++at) {
        if (IsDigit(s[at])) {
            ++digits;
        } else if (s[at] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) {
        return false;
    }
    at += SkipBlanks(s.substr(at));
    if (at < s.size() && s[at] == '%') {
        ++at;
    } else if (at < s.size()) {
        int length = 0;
        if (ParseUnitName(s.substr(at), length) < 0) {
            return false;
        }
        at += static_cast<std::size_t>(length);
    }
    at += SkipBlanks(s.substr(at));
    return at == s.size();
}

std::int32_t DimensionValue(const std::string& text, std::int32_t reference) {
    if (text.find_first_not_of(" \t") == std::string::npos) {
        return 0;
    }
    if (!IsValidDimensionText(text)) {
        ThrowError("Invalid stencil dimensions");
    }
    return DIM_OR_PERCENT(text).ToDatabase(reference);
}

lPOINT ApplyReduceExpand(STENCIL_OPTIONS& options, std::int32_t width, std::int32_t height) {
    for (std::size_t k = 0; k < options.expand.size(); ++k) {
        const std::int32_t reference = k < kExpandBottom ? width : height;
        options.expand[k] = DimensionValue(options.reduceExpand[k], reference);
    }
    const std::array<std::int32_t, 4>& e = options.expand;
    return {width + e[kExpandLeft] + e[kExpandRight], height + e[kExpandBottom] + e[kExpandTop]};
}

lPOINT ReduceExpandOffset(const STENCIL_OPTIONS& options) {
    const std::array<std::int32_t, 4>& e = options.expand;
    return {(e[kExpandRight] - e[kExpandLeft]) / 2, (e[kExpandTop] - e[kExpandBottom]) / 2};
}

void BuildStencilShape(STENCIL_MODEL& model, const STENCIL_TABLES& tables) {
    model.shape.reset();
    if (IsPairKind(model.kind)) {
        model.shape = BuildPairShape(model, tables);
    } else if (model.kind == kStencilComponent) {
        CheckComponentLandings(model);
        model.shape = BuildComponentShape(model);
    }
}

} // namespace kv
