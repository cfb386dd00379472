#pragma once

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_properties.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/record_data.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/action_context.hpp"
#include "foundation/element_banks.hpp"
#include "geometry/primitives/step_repeat.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace kv {

struct UNDO_ARRAY;

// The undo room makes and frees the history (edit/undo.cpp), so that the store
// holds it without depending on its records.
struct UndoHistoryDeleter {
    void operator()(UNDO_ARRAY* undo) const;
};
using UNDO_HISTORY = std::unique_ptr<UNDO_ARRAY, UndoHistoryDeleter>;
UNDO_HISTORY MakeUndoHistory();

// Where a new element is counted: its D-code's (or tool's) use count and its
// layer's kind counter, times the copies of the blocks it is added in.
struct ELEMENT_TALLY {
    std::uint32_t* dcodeCounter = nullptr;
    std::uint32_t* layerCounter = nullptr;
    REGION* region = nullptr;
    // Signed, as removals count down; 64 bits, as a count of elements times
    // their copies overflows 32.
    std::int64_t total = 0;
    std::uint32_t copies = 1;
};

// One nesting level of step-and-repeat blocks that new elements go into; the
// block id rides in the level's first owner word. The cached node stays valid
// while its block exists.
struct SR_LEVEL {
    SR_PTR level{};
    NODE* cached = nullptr;
};

// Elements the store refused, so that an import can say how many it ignored.
struct REFUSED_COUNTS {
    std::uint32_t outOfRange = 0;
    std::uint32_t degenerate = 0;
};

// The element descriptor of the current and the picked element, and of
// elements copied for undo, the clipboard or a dialog. Its property list and
// the kind's own data are owned copies or borrowed from the database record
// (LoadElementRecord); AssignElementRecord makes the deep copy.
struct ELEMENT_REC {
    std::uint8_t kind = kNoKind;
    std::uint32_t dcode = 10000;
    std::uint32_t bank = kUnselectedBank;
    std::int32_t layer = 1;
    std::int32_t sublayer = 0;
    std::int32_t net = kNoNet;
    // The step-and-repeat copy the element was found in; added to every
    // point the record hands out.
    lPOINT blockOffset{0, 0};
    lPOINT point{0, 0};
    END_PTS segment{};
    lARC arc{};
    RECORD_DATA<EL_PROP_LIST> props;
    RECORD_DATA<lPOLYGROUP> group;
    RECORD_DATA<ROUTING_PATH> routingPath;
    RECORD_DATA<COMPONENT_RECORD> component;
    // The text block a picked element lies in; its origin is then in point.
    const TEXT_BLOCK_NODE* blockHeader = nullptr;
    // The edge cursor of polygons, routing paths and components: which
    // outline (index in the group's polygon chain; 0, a routing path's
    // compensated polygon; in a component's package outline list; -1 none),
    // which edge (vertex index; -1 and -2 a routing path's lead-in and
    // lead-out) and which end (0, 1; -1 an arc's centre). An index, not a
    // pointer, so that a copy reads its own data.
    std::int32_t currentOutline = -1;
    std::int32_t currentEdge = 0;
    std::int32_t currentEnd = 0;
};

// The store of a job (board/job.hpp): banks, tables, counters and the cursor
// of the add operations.
class BOARD_DATABASE {
public:
    BOARD_DATABASE();
    ~BOARD_DATABASE();
    BOARD_DATABASE(const BOARD_DATABASE&) = delete;
    BOARD_DATABASE& operator=(const BOARD_DATABASE&) = delete;

    std::array<ELEMENT_BANK, kBankCount> banks;
    std::unique_ptr<DCODE_TABLE> dcodes;
    NC_TOOL_TABLE tools;
    LAYER_TABLE layers;
    PROPERTY_TABLE properties;

    DBP currentDbp{nullptr, nullptr};
    ELEMENT_REC currentElement;
    std::uint8_t insertBank = kUnselectedBank;
    std::uint8_t sourceBank = kUnselectedBank;
    NODE* overrideSublayer = nullptr;
    LAYER_ENTRY* overrideLayerEntry = nullptr;
    std::uint8_t dataChanged = 0;
    lPOINT moveOffset{0, 0};
    std::int32_t changeCount = 0;

    ELEMENT_TALLY tally;
    std::array<std::array<std::uint32_t, 6>, 256> layerKindCounts{};
    std::uint32_t regionComponentCount = 0;
    std::vector<SR_LEVEL> blockStack;
    // The blocks that enclose the group a function-object walk is at.
    SR_STACK walkStack;
    // What the last REGION chain walk met (kVisit* bits of region_visitors.hpp).
    std::uint32_t visitFlags = 0;
    REFUSED_COUNTS refused;
    CURRENT_APERTURE currentAperture;
    ACTION_CONTEXT action;
    UNDO_HISTORY undo;
    // ClearDatabase's keep-settings flag.
    bool keepSettings = false;
    // The layer that single-layer commands work on, and whether commands work
    // on every active layer instead.
    int currentLayer = 1;
    bool allLayersMode = true;
    // The layer later imports start at, and the box of the job's data; both
    // recomputed after each import.
    int nextFreeLayer = 1;
    lRECT dataExtents{0, 0, 0, 0};
    // The layers the user marked to stay visible, in layer order.
    std::set<int> staysVisibleLayers;
};

// The current job's store (board/job.hpp).
BOARD_DATABASE& Board();
// The bank's entry of the layer (its number taken modulo 256).
LAYER_ENTRY& BankLayerEntry(std::uint32_t bank, int layer);

// The current database's current layer and all-layers mode.
int CurrentLayer();
void SetCurrentLayer(int layer);
bool AllLayersMode();
void SetAllLayersMode(bool on);

LYDESC DefaultLayerDescriptor(int layer);
bool LayerHasData(int layer);
// The most copies one block may stand for, those of the blocks around it
// included: each element is counted once per copy in 32-bit counters, and
// walks visit every copy.
inline constexpr std::int64_t kMaxBlockCopies = 1000000;
// copies * factor, held at UINT32_MAX.
std::uint32_t MultiplyCopies(std::uint32_t copies, std::uint32_t factor);
// The block's X count times its Y count, held at UINT32_MAX.
std::uint32_t GridCopies(const SR_NODE& node);
// The product of the copy counts of the block levels; 1 outside blocks.
std::uint32_t CountBlockCopies();
void PushBlockLevel(const SR_PTR& level, std::int32_t blockId);
void PopBlockLevel();

} // namespace kv
