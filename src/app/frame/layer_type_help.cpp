/*
 * Lists the layer type codes and arranges them in a help text. LayerTypeCodes finds the types by
 * probing numbers from 0 upward, and LayerTypeHelpText relies on a code's position in that list
 * being its type number.
 */
#include "app/frame/layer_type_help.hpp"

#include "foundation/layer_types.hpp"

#include <array>
#include <functional>

namespace kv {

std::vector<std::string> LayerTypeCodes() {
    std::vector<std::string> codes;
    for (int type = 0;; ++type) {
        std::string code = LayerTypeAbbreviation(type);
        // The loop has no other end: it stops at the first number without a code, or whose code
        // parses to a different type. The list therefore has no gaps.
        if (code.empty() || ParseLayerType(code) != type) {
            break;
        }
        codes.push_back(std::move(code));
    }
    return codes;
}

std::string LayerTypeHelpText() {
    struct Group {
        const char* title;
        std::function<bool(int)> holds;
    };
    // A via layer is a drill layer too: each type goes to its first group.
    const std::array<Group, 5> groups{{
        {"Via", IsViaLayerType},
        {"Drill", IsDrillLayerType},
        {"Rout", IsRoutLayerType},
        {"Plane", IsPlaneLayerType},
        {"Other", [](int) { return true; }},
    }};
    const std::vector<std::string> codes = LayerTypeCodes();
    std::array<std::string, groups.size()> lines;
    for (std::size_t type = 0; type < codes.size(); ++type) {
        for (std::size_t g = 0; g < groups.size(); ++g) {
            // The last group accepts everything, so no type is left out; the break keeps a type
            // from being listed twice.
            if (groups[g].holds(static_cast<int>(type))) {
                lines[g] += (lines[g].empty() ? "" : ", ") + codes[type];
                break;
            }
        }
    }
    std::string text;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // A group without types gets no line.
        if (!lines[g].empty()) {
            text += std::string(groups[g].title) + ": " + lines[g] + "\n";
        }
    }
    return text;
}

} // namespace kv
