/*
 * Joins copper groups of different board layers into nets and writes the net numbers into the
 * element words. Each pair of board layer and group is a node of a disjoint-set structure, and a
 * hole that lies on groups of several board layers joins their nodes. RecordBoardLayer must run
 * for a board layer while the words still hold its group numbers. Settle comes after the last
 * board layer and replaces them through the word addresses kept until then, so the elements must
 * not move in between.
 */
#include "netlist/extract/contour_nets.hpp"

#include "board/store/board_database.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/dbp_visitors.hpp"
#include "board/walks/region_visitors.hpp"
#include "foundation/layer_types.hpp"

#include <algorithm>
#include <tuple>

namespace kv {

namespace {

constexpr std::int32_t kFlagBits = 63;

// A node without a noted group: after every corner.
constexpr lPOINT kNoCorner{0x7FFFFFFF, 0x7FFFFFFF};

} // namespace

SET_OF_SMALL_INTS LayersOfBoardLayer(int boardLayer) {
    return SET_OF_SMALL_INTS(
        [boardLayer](int layer) {
            return IsLayerShown(layer) && LayerDesc(layer).cfg.bnum == boardLayer;
        },
        0);
}

int BoardLayerType(int boardLayer) {
    const SET_OF_SMALL_INTS layers = LayersOfBoardLayer(boardLayer);
    // The type of the first shown layer stands for the whole board layer; -1 means that it has no
    // shown layer.
    return layers.HasAny() ? LayerDesc(layers.First()).cfg.type : -1;
}

SET_OF_SMALL_INTS PiercingHoleLayers(int boardLayer, int drillLayer) {
    SET_OF_SMALL_INTS layers;
    // The netlist drill layer is taken to pierce every board layer, so its span is not looked at.
    if (drillLayer > 0) {
        layers.Set(drillLayer, true);
    }
    for (int layer = 1; layer <= 255; ++layer) {
        const LYDESC& desc = LayerDesc(layer);
        if (!IsViaLayerType(desc.cfg.type) || !IsLayerShown(layer)) {
            continue;
        }
        const DrillSpan span = ParseDrillSpanName(desc.name, desc.cfg.type);
        const bool valid = span.from >= 0 && span.from <= span.to;
        const int own = desc.cfg.bnum;
        // A span from 1 to 4 pierces board layers 1, 2, 3 and 4. Without a usable span the holes
        // join the two neighbours: a hole layer numbered 3 pierces 2 and 4 but not 3.
        if (valid ? span.from <= boardLayer && boardLayer <= span.to
                  : own == boardLayer - 1 || own == boardLayer + 1) {
            layers.Set(layer, true);
        }
    }
    return layers;
}

int CONTOUR_NETS::NodeOf(int boardLayer, std::int32_t group) {
    // The zero is a placeholder until the set index is known. Names and corners grow together with
    // the sets, so one node number indexes all three.
    const auto [it, added] = nodes_.emplace(std::pair{boardLayer, group}, 0);
    if (added) {
        it->second = static_cast<int>(sets_.Add());
        names_.emplace_back(boardLayer, group);
        corners_.push_back(kNoCorner);
    }
    return it->second;
}

void CONTOUR_NETS::NoteGroup(int boardLayer, std::int32_t group, const lRECT& box) {
    // This creates the node if need be, so a group without elements also becomes a net and takes a
    // number.
    corners_[static_cast<std::size_t>(NodeOf(boardLayer, group))] = {box.minx, box.miny};
}

void CONTOUR_NETS::RecordElement(int boardLayer, std::int32_t* netWord, bool hole) {
    const std::int32_t group = NetNumberOfWord(*netWord);
    if (group < 1) {
        return;
    }
    const int node = NodeOf(boardLayer, group);
    // The word's address identifies the element. A hole first seen on group 3 of board layer 1
    // keeps that node; seen again on group 5 of board layer 2, it joins the two. A repeated
    // element that is no hole changes nothing.
    const auto [it, added] = words_.emplace(netWord, node);
    if (!added && hole) {
        sets_.Join(static_cast<std::size_t>(it->second), static_cast<std::size_t>(node));
    }
}

void CONTOUR_NETS::RecordBoardLayer(int boardLayer, const SET_OF_SMALL_INTS& copperLayers,
                                    const SET_OF_SMALL_INTS& holeLayers,
                                    const std::function<bool(const REGION&)>& joins) {
    SET_OF_SMALL_INTS copper = copperLayers;
    // A layer in both sets is handled once, as a hole layer.
    copper.Subtract(holeLayers);
    VisitLayerSetRegions(copper, false, true, true, [&](REGION* region) {
        const bool flash = region->kind == kFlash;
        ForEachRecordData(region, [&](ELEMENT_RECORD& element) {
            std::int32_t* word = GetRecordNetWord(region->kind, &element);
            if (word == nullptr || NetNumberOfWord(*word) < 1) {
                return;
            }
            RecordElement(boardLayer, word, false);
            if (flash) {
                // Pads are kept with their board layer and position so that MarkEndPoints can
                // judge them later.
                pads_.push_back({word, boardLayer, static_cast<FLASH_RECORD&>(element).point});
            }
        });
        return true;
    });
    VisitLayerSetRegions(holeLayers, false, true, true, [&](REGION* region) {
        const bool hole =
            (region->kind == kFlash || region->kind == kRoutingPath) && joins(*region);
        ForEachRecordData(region, [&](ELEMENT_RECORD& element) {
            // Recorded first, cleared after: the same hole is stamped again for the next board
            // layer, and where it touches no group there it must not show this one's number.
            // Settle still reaches it through its address.
            if (std::int32_t* word = GetRecordNetWord(region->kind, &element)) {
                RecordElement(boardLayer, word, hole);
                *word = kNoNet;
            }
        });
        return true;
    });
}

void CONTOUR_NETS::MarkEndPoints(const std::function<bool(int boardLayer, lPOINT at)>& isEndPoint) {
    // Flags are added and not cleared here. They sit in the low bits, which Settle keeps.
    for (const PAD& pad : pads_) {
        if (isEndPoint(pad.boardLayer, pad.at)) {
            *pad.word |= kNetEndPointFlag;
        }
    }
}

int CONTOUR_NETS::Settle() {
    const std::size_t count = sets_.Size();
    // Per net (at its root): the lower-left corner of its copper, and its
    // first (board layer, group) for a tie.
    std::vector<lPOINT> corners(count, kNoCorner);
    std::vector<std::pair<int, std::int32_t>> firsts(count, {256, 0});
    std::vector<int> roots;
    for (std::size_t node = 0; node < count; ++node) {
        const std::size_t root = sets_.Root(node);
        // The smallest x and y are taken separately, so the corner may lie on no copper: groups at
        // (10,50) and (30,20) give (10,20).
        corners[root] = {std::min(corners[root].x, corners_[node].x),
                         std::min(corners[root].y, corners_[node].y)};
        firsts[root] = std::min(firsts[root], names_[node]);
        if (root == node) {
            roots.push_back(static_cast<int>(node));
        }
    }
    const auto key = [&](int root) {
        const auto at = static_cast<std::size_t>(root);
        return std::tie(corners[at].x, corners[at].y, firsts[at]);
    };
    // Nets are numbered from left to right, then from bottom to top, with the first group breaking
    // ties, so the order in which groups were joined does not matter.
    std::sort(roots.begin(), roots.end(), [&](int a, int b) { return key(a) < key(b); });
    // Just the entries at roots are filled, so look-ups must go through Root; numbers start at 0.
    std::vector<std::int32_t> ids(count, 0);
    for (std::size_t i = 0; i < roots.size(); ++i) {
        ids[static_cast<std::size_t>(roots[i])] = static_cast<std::int32_t>(i);
    }
    for (const auto& [word, node] : words_) {
        // Net 5 on a word with flag bits 2 becomes 5 * 64 + 2 = 322.
        const std::int32_t id = ids[sets_.Root(static_cast<std::size_t>(node))];
        *word =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(id) << 6) | (*word & kFlagBits);
    }
    return static_cast<int>(roots.size());
}

} // namespace kv
