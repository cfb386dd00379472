#pragma once

#include "foundation/containers/disjoint_sets.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kv {

struct REGION;

// The shown layers of the board layer.
SET_OF_SMALL_INTS LayersOfBoardLayer(int boardLayer);
// The type the board layer's first shown layer gives it; -1 for none.
int BoardLayerType(int boardLayer);

// The hole layers that pierce the board layer: the netlist drill layer (0:
// none), and the shown via layers whose name's span holds it or, without a
// valid span, whose board layer is next to it.
SET_OF_SMALL_INTS PiercingHoleLayers(int boardLayer, int drillLayer);

// The nets of the copper, built while the board layers are handed over one
// by one: each board layer stamps its group numbers on the elements, and the
// next overwrites them, so the groups are recorded as each arrives. Nodes
// are (board layer, group) pairs; a hole recorded on several board layers
// joins their nodes. Settle numbers the nets 0, 1, ... in the order of each
// net's lower-left copper corner (smallest x, then smallest y; then board
// layer and group) and writes the words.
class CONTOUR_NETS {
public:
    // The box of group n of the board layer.
    void NoteGroup(int boardLayer, std::int32_t group, const lRECT& box);
    // The element whose net word holds a group number of the board layer;
    // a hole joins every node it is recorded on. Words without a group
    // (below 1) record nothing.
    void RecordElement(int boardLayer, std::int32_t* netWord, bool hole);
    // The elements of the layers that carry a group number: copper layers,
    // then hole layers, whose flashes and rout paths join the board layers
    // when their REGION joins. Both banks, blocks entered once. A hole's word
    // goes back to no group once recorded, so that a stamp of this board
    // layer is never read as one of the next.
    void RecordBoardLayer(int boardLayer, const SET_OF_SMALL_INTS& copperLayers,
                          const SET_OF_SMALL_INTS& holeLayers,
                          const std::function<bool(const REGION&)>& joins);
    // The end-point flag on each recorded copper flash the test accepts
    // (its board layer and position).
    void MarkEndPoints(const std::function<bool(int boardLayer, lPOINT at)>& isEndPoint);
    // Every recorded word becomes its net's id with its flags kept; the
    // number of nets.
    int Settle();

private:
    int NodeOf(int boardLayer, std::int32_t group);

    std::map<std::pair<int, std::int32_t>, int> nodes_;
    DISJOINT_SETS sets_;
    // Per node: its board layer and group, and the lower-left corner of its
    // copper box.
    std::vector<std::pair<int, std::int32_t>> names_;
    std::vector<lPOINT> corners_;
    // Each recorded word and its first node.
    std::unordered_map<std::int32_t*, int> words_;
    struct PAD {
        std::int32_t* word;
        int boardLayer;
        lPOINT at;
    };
    std::vector<PAD> pads_;
};

} // namespace kv
