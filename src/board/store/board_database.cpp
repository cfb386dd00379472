/*
 * Gives access to the current job's board store and fills a new store with its default tables.
 * Each call looks the store up through the current job, so a reference kept across a change of job
 * still points into the earlier store. Layer numbers are cut to 8 bits before they index a table:
 * 256 reads layer 0 and -1 reads layer 255. Block levels form a stack whose counts multiply into
 * the copies that a new element stands for.
 */
#include "board/store/board_database.hpp"

#include "board/job.hpp"
#include "board/store/board_read_scope.hpp"
#include "board/store/board_services.hpp"

#include <algorithm>

namespace kv {

BOARD_DATABASE::BOARD_DATABASE()
    : dcodes(std::make_unique<DCODE_TABLE>()), undo(MakeUndoHistory()) {
    for (std::uint32_t b = 0; b < banks.size(); ++b) {
        banks[b].number = b;
    }
    InitNCToolTable(tools);
    for (int layer = 0; layer < 256; ++layer) {
        // The default comes from the settings service and not from Board(), so it does not need
        // the store under construction. Services installed later do not change the colours set
        // here.
        layers[static_cast<std::size_t>(layer)] = DefaultLayerDescriptor(layer);
    }
}

BOARD_DATABASE::~BOARD_DATABASE() = default;

BOARD_DATABASE& Board() {
    return CurrentJob().board;
}

LAYER_ENTRY& BankLayerEntry(std::uint32_t bank, int layer) {
    return Board().banks[bank].entries[static_cast<std::size_t>(layer & 0xFF)];
}

DCODE_TABLE& BoardDCodes() {
    return *Board().dcodes;
}

NC_TOOL_TABLE& BoardTools() {
    return Board().tools;
}

const LYDESC& LayerDesc(int layer) {
    return Board().layers[static_cast<std::size_t>(layer & 0xFF)];
}

LYDESC& WritableLayerDesc(int layer) {
    AssertBoardWritable();
    return Board().layers[static_cast<std::size_t>(layer & 0xFF)];
}

int CurrentLayer() {
    return Board().currentLayer;
}

void SetCurrentLayer(int layer) {
    Board().currentLayer = layer;
}

bool AllLayersMode() {
    return Board().allLayersMode;
}

void SetAllLayersMode(bool on) {
    Board().allLayersMode = on;
}

LYDESC DefaultLayerDescriptor(int layer) {
    LYDESC desc;
    desc.cfg.state = kLayerVisible;
    desc.cfg.bnum = layer == 0 ? 255 : static_cast<std::uint8_t>(layer);
    desc.cfg.type = 0;
    desc.color = BoardSettingsService().DefaultLayerColor(layer);
    return desc;
}

bool LayerHasData(int layer) {
    for (const ELEMENT_BANK& bank : Board().banks) {
        if (bank.entries[static_cast<std::size_t>(layer & 0xFF)].count != 0) {
            return true;
        }
    }
    return false;
}

std::uint32_t MultiplyCopies(std::uint32_t copies, std::uint32_t factor) {
    // The product is formed in 64 bits before it is capped: 100000 times 100000 would wrap in 32
    // bits but gives 4294967295 here.
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::uint64_t{copies} * factor, UINT32_MAX));
}

std::uint32_t GridCopies(const SR_NODE& node) {
    return MultiplyCopies(static_cast<std::uint32_t>(node.xCount),
                          static_cast<std::uint32_t>(node.yCount));
}

std::uint32_t CountBlockCopies() {
    std::uint32_t copies = 1;
    for (const SR_LEVEL& level : Board().blockStack) {
        copies =
            MultiplyCopies(MultiplyCopies(copies, static_cast<std::uint32_t>(level.level.xCount)),
                           static_cast<std::uint32_t>(level.level.yCount));
    }
    return copies;
}

void PushBlockLevel(const SR_PTR& level, std::int32_t blockId) {
    SR_LEVEL entry{level, nullptr};
    // The id goes into the stacked copy, so the caller's level keeps its own owner words.
    entry.level.ownerWords[0] = blockId;
    Board().blockStack.push_back(entry);
}

void PopBlockLevel() {
    if (!Board().blockStack.empty()) {
        Board().blockStack.pop_back();
    }
}

} // namespace kv
