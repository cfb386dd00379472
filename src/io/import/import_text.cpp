#include "io/import/import_text.hpp"

#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/machine_text.hpp"
#include "board/elements/text_block_edits.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/text_block_services.hpp"
#include "io/import/import_run.hpp"
#include "io/import/import_sink.hpp"

namespace kv {

REGION* NewImportTextBlock() {
    FlushPendingImportElement();
    // The import reopens its current REGION when kind and D-code agree; a
    // text block is never shared.
    BOARD_DATABASE& board = Board();
    if (board.currentDbp.region != nullptr && board.currentDbp.region->kind == kTextBlock) {
        board.currentDbp.region = nullptr;
    }
    OpenImportRegion(kTextBlock, 0);
    REGION* block = board.currentDbp.region;
    GiveTextBlockNode(*block);
    return block;
}

bool AddImportedText(const TEXT_BLOCK_NODE& text, std::int32_t penWidth) {
    const std::uint32_t dcode = PenWidthDCode(BoardDCodes(), kNoDCode, penWidth, kImportPenStep);
    if (dcode == kNoDCode) {
        return false;
    }
    FlushPendingImportElement();
    Board().currentElement.dcode = dcode;
    REGION* block = NewImportTextBlock();
    CopyTextParams(static_cast<TEXT_BLOCK_NODE&>(*block->contents), text);
    const bool built = TextBlockService().BuildTextBlockGeometry(*block);
    // Later elements open their own REGION rather than land in the block.
    Board().currentDbp.region = nullptr;
    SetTallyTarget(nullptr);
    if (!built) {
        DeleteRegion(block);
    }
    return built;
}

} // namespace kv
