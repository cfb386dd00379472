/*
 * Supplies the words for kinds, modes and layers that recorded statements and option properties
 * have in common, so both spell them alike. Unknown import and export codes give "?" instead of
 * failing.
 */
#include "automation/statement_texts.hpp"

#include "board/tables/layer_descriptors.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/text/format.hpp"

#include <array>
#include <utility>

namespace kv {

std::string_view ImportTypeName(int kind) {
    // Pairs rather than a plain array, because the import kinds have gaps: 5 is followed by 12.
    static constexpr std::array<std::pair<int, std::string_view>, 9> kNames{{
        {0, "Gerber"},
        {1, "Drill"},
        {2, "HPGL"},
        {3, "DPF"},
        {4, "ODB++"},
        {5, "Bitmap"},
        {12, "DXF"},
        {14, "IPC-2581"},
        {15, "GDS"},
    }};
    for (const auto& [k, name] : kNames) {
        if (k == kind) {
            return name;
        }
    }
    return "?";
}

std::string_view ExportTypeName(int format) {
    // The format number is the index, so a new name belongs at the end. The range test also keeps
    // negative formats out.
    static constexpr std::array<std::string_view, 8> kNames{
        "Basic Gerber", "GerberX", "GerberX2", "MDA", "Drill", "HPGL", "DPF", "DXF"};
    return format >= 0 && format < static_cast<int>(kNames.size())
               ? kNames[static_cast<std::size_t>(format)]
               : "?";
}

std::string_view SelectModeWord(int mode) {
    return mode < 0 ? "Remove" : mode == 0 ? "New" : "Add";
}

std::string IndexedName(std::string_view name, int n) {
    return FormatString("%s(%d)", name, n);
}

std::string ToolsDestinationLayerText(int layer) {
    return layer == 0 ? std::string("Same") : FormatString("%d", layer);
}

std::string ChosenLayersText() {
    // The set is built by asking the layer table about each layer, so the text shows the picks at
    // the moment of the call.
    return SET_OF_SMALL_INTS([](int layer) { return IsLayerPicked(layer); }, 0).ToText();
}

} // namespace kv
