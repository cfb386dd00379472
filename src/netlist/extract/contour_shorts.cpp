/*
 * Finds pads that had different names before a run but share a net after it, and writes such
 * points to a text file. Collect has to run while the net words still hold the names, and Shorts
 * after the same words have been given net numbers. Between the two calls the flash records must
 * stay where they are, because only pointers to their words are kept.
 */
#include "netlist/extract/contour_shorts.hpp"

#include "board/store/board_database.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/dbp_visitors.hpp"
#include "board/walks/region_visitors.hpp"
#include "foundation/files/text_files.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/format.hpp"
#include "netlist/extract/netlist_layer_types.hpp"

#include <algorithm>
#include <map>

namespace kv {

void NAMED_PADS::Collect() {
    pads_.clear();
    const SET_OF_SMALL_INTS copper(
        [](int layer) { return IsLayerShown(layer) && IsCopperLayerType(LayerTypeOf(layer)); }, 0);
    VisitLayerSetRegions(copper, true, true, false, [this](REGION* region) {
        if (region->kind == kFlash) {
            ForEachRecordData(region, [this](ELEMENT_RECORD& record) {
                const auto& flash = static_cast<const FLASH_RECORD&>(record);
                const std::int32_t name = NetNumberOfWord(flash.net);
                if (IsNamedNetNumber(name)) {
                    // The name is copied because the numbering overwrites the word it came from.
                    pads_.push_back({&flash.net, name, flash.point});
                }
            });
        }
        return true;
    });
}

// Pads named 7, 7 and 9 that all end on net 3 give two points, the first pad of 7 and the pad of
// 9. A net whose pads are all named 7 gives none.
std::vector<lPOINT> NAMED_PADS::Shorts() const {
    // Per net, each name with its first pad, in the order met.
    std::map<std::int32_t, std::vector<std::pair<std::int32_t, lPOINT>>> names;
    for (const PAD& pad : pads_) {
        const std::int32_t net = NetNumberOfWord(*pad.word);
        if (net < 0) {
            continue;
        }
        auto& met = names[net];
        if (std::none_of(met.begin(), met.end(),
                         [&pad](const auto& name) { return name.first == pad.name; })) {
            met.emplace_back(pad.name, pad.at);
        }
    }
    std::vector<lPOINT> points;
    for (const auto& [net, met] : names) {
        if (met.size() > 1) {
            for (const auto& name : met) {
                points.push_back(name.second);
            }
        }
    }
    return points;
}

bool WriteShortCircuitsFile(const std::string& path, const std::vector<lPOINT>& points) {
    const bool metric = MetricDatabase();
    const double perUnit = UnitsToDatabaseFactor(metric ? kUnitsMm : kUnitsInch);
    // Six decimals of a millimetre resolve 1 nm, eight decimals of an inch about 0.25 nm.
    const char* format = metric ? "%.6f %.6f\n" : "%.8f %.8f\n";
    std::string text = metric ? "Units: mm\n" : "Units: inch\n";
    for (const lPOINT& at : points) {
        text += FormatString(format, at.x / perUnit, at.y / perUnit);
    }
    // Without points the file still gets its units line.
    return WriteTextFile(path, text);
}

} // namespace kv
