/*
 * Classifies an X2 file function value as a layer type, with a layer number or drill span where
 * the value gives one. The value is split at its commas, the first field picks the mapping and
 * later fields refine it. A missing or malformed number leaves the layer number or span at its
 * default, and an unknown first field gives kFunctionOther. Names are compared ignoring letter
 * case, except "Plane", which must match exactly.
 */
#include "io/gerber/read/file_function.hpp"

#include "foundation/text/keywords.hpp"

#include <algorithm>
#include <vector>

namespace kv {

namespace {

constexpr std::int32_t kHighestSpanLayer = 255;

// Returns at least one field, even for an empty value, so fields[0] is valid. Empty fields are
// kept and later ones hold their positions. The views point into value's text.
std::vector<std::string_view> SplitFunctionFields(std::string_view value) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = value.find(',', start);
        if (comma == std::string_view::npos) {
            fields.push_back(value.substr(start));
            return fields;
        }
        fields.push_back(value.substr(start, comma - start));
        start = comma + 1;
    }
}

// A whole field of digits; -1 otherwise.
std::int32_t FieldNumber(std::string_view field) {
    // Nine digits at most, since 999999999 still fits 32 bits and ten digits may not.
    if (field.empty() || field.size() > 9 ||
        !std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return -1;
    }
    std::int32_t n = 0;
    for (const char c : field) {
        n = n * 10 + (c - '0');
    }
    return n;
}

bool InSpanRange(std::int32_t layer) {
    return layer >= 1 && layer <= kHighestSpanLayer;
}

void MapCopper(const std::vector<std::string_view>& fields, FILE_FUNCTION_INFO& info) {
    info.type = kFunctionCopper;
    if (fields.size() > 1 && fields[1].size() > 1 && (fields[1][0] == 'L' || fields[1][0] == 'l')) {
        // "L12" gives 12; "Lx" gives -1, which is raised to 0, the value for no number.
        info.layerNumber = std::max(0, FieldNumber(fields[1].substr(1)));
    }
    // A side goes before the plane label: "Copper,L1,Top,Plane" is top copper,
    // "Copper,L2,Inr,Plane" a plane.
    if (fields.size() > 2 && EqualNoCase(fields[2], "Top")) {
        info.type = kFunctionCopperTop;
    } else if (fields.size() > 2 && EqualNoCase(fields[2], "Bot")) {
        info.type = kFunctionCopperBottom;
    } else if (fields.size() > 3 && fields[3] == "Plane") {
        info.type = kFunctionPlane;
    }
}

void MapDrill(const std::vector<std::string_view>& fields, bool plated, FILE_FUNCTION_INFO& info) {
    info.type = plated ? kFunctionDrill : kFunctionNonPlatedDrill;
    info.plated = plated ? 1 : 0;
    if (fields.size() >= 4) {
        const std::int32_t a = FieldNumber(fields[1]);
        const std::int32_t b = FieldNumber(fields[2]);
        // Both ends must lie in 1 to 255, or neither is stored. "Plated,4,1,PTH" gives low 1 and
        // high 4.
        if (InSpanRange(a) && InSpanRange(b)) {
            info.drillSpanLow = std::min(a, b);
            info.drillSpanHigh = std::max(a, b);
        }
    }
    // "Plated,1,4,PTH,Rout": the label is the fifth field.
    if (fields.size() >= 5 && EqualNoCase(fields[4], "Rout")) {
        // Replaces the type only; plated keeps what the first field said.
        info.type = kFunctionRout;
    }
}

std::uint8_t TopOrBottom(const std::vector<std::string_view>& fields, std::uint8_t top) {
    const bool bottom = fields.size() > 1 && EqualNoCase(fields[1], "Bot");
    // Relies on each bottom type being numbered one above its top type, as with 9 and 10 for the
    // solder mask. A missing or unknown side counts as top.
    return static_cast<std::uint8_t>(bottom ? top + 1 : top);
}

} // namespace

FILE_FUNCTION_INFO MapFileFunction(std::string_view value) {
    const std::vector<std::string_view> fields = SplitFunctionFields(value);
    const std::string_view kind = fields[0];
    FILE_FUNCTION_INFO info;
    if (EqualNoCase(kind, "Copper")) {
        MapCopper(fields, info);
    } else if (EqualNoCase(kind, "Component")) {
        // The side is the third field here, after the layer, not the second as for the mask,
        // legend and paste.
        info.type = fields.size() > 2 && EqualNoCase(fields[2], "Bot") ? kFunctionComponentBottom
                                                                       : kFunctionComponentTop;
    } else if (EqualNoCase(kind, "Soldermask")) {
        info.type = TopOrBottom(fields, kFunctionSolderMaskTop);
    } else if (EqualNoCase(kind, "Legend")) {
        info.type = TopOrBottom(fields, kFunctionLegendTop);
    } else if (EqualNoCase(kind, "Paste")) {
        info.type = TopOrBottom(fields, kFunctionPasteTop);
    } else if (EqualNoCase(kind, "Scoring")) {
        info.type = kFunctionScoring;
    } else if (EqualNoCase(kind, "Profile")) {
        info.type = kFunctionProfile;
    } else if (EqualNoCase(kind, "Viafill")) {
        info.type = kFunctionViaFill;
    } else if (EqualNoCase(kind, "Plated") || EqualNoCase(kind, "NonPlated")) {
        MapDrill(fields, EqualNoCase(kind, "Plated"), info);
    } else {
        info.type = kFunctionOther;
    }
    return info;
}

bool IsComponentFileFunction(std::uint8_t type) {
    return type == kFunctionComponentTop || type == kFunctionComponentBottom;
}

} // namespace kv
