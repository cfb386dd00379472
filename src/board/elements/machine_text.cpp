#include "board/elements/machine_text.hpp"

#include "board/elements/element_adding.hpp"
#include "board/elements/stroke_text.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/text_block_services.hpp"
#include "board/tables/dot_matrix_glyphs.hpp"
#include "board/tables/text_font_table.hpp"

#include <memory>

namespace kv {

namespace {

class MachineFontTextBlocks : public TextBlockServices {
public:
    void ClearTextBlockGeometry(REGION& block) override {
        const auto& text = static_cast<const TEXT_BLOCK_NODE&>(*block.contents);
        if (!IsMachineFontText(text)) {
            return;
        }
        while (block.contents->chain != nullptr) {
            DeleteRegion(block.contents->chain);
        }
    }

    void BuildTextBlockGeometry(REGION& block) override {
        const auto& text = static_cast<const TEXT_BLOCK_NODE&>(*block.contents);
        if (!IsMachineFontText(text)) {
            return;
        }
        const std::vector<lPOINT> dots = MachineTextDots(text);
        if (dots.empty()) {
            return;
        }
        BOARD_DATABASE& board = Board();
        REGION* const saved = board.currentDbp.region;
        REGION* flashes = InitRegion(kFlash, block.dcode);
        LinkRegionAtHead(*block.contents, flashes);
        for (const lPOINT& dot : dots) {
            auto* record = new FLASH_RECORD;
            record->point = dot;
            AddRecordToRegion(flashes, record);
        }
        block.box.Include(flashes->box);
        board.currentDbp.region = saved;
        SetTallyTarget(saved);
    }
};

} // namespace

bool IsMachineFontText(const TEXT_BLOCK_NODE& text) {
    return IsDotMatrixFont(FindTextFont(ParseFontSpec(text.fontName).name));
}

lPOINT TextLineAdvance(const TEXT_BLOCK_NODE& text) {
    TEXT_ENGINE engine;
    if (!engine.LoadFont(FindTextFont(ParseFontSpec(text.fontName).name)) || !engine.Setup(text)) {
        return {0, 0};
    }
    return engine.LineAdvance();
}

std::vector<lPOINT> MachineTextDots(const TEXT_BLOCK_NODE& text) {
    std::vector<lPOINT> dots;
    if (!IsMachineFontText(text)) {
        return dots;
    }
    TEXT_ENGINE engine;
    StrokeTextBlock(engine, text, [&dots](const END_PTS& dot) { dots.push_back(dot.start); });
    return dots;
}

REGION* NewTextBlock(NODE& sublayer, std::uint32_t dcode) {
    REGION* block = InitRegion(kTextBlock, dcode);
    auto node = std::make_unique<TEXT_BLOCK_NODE>();
    node->type = kTextBlockNode;
    node->ownerRegion = block;
    block->contents = std::move(node);
    LinkRegionAtHead(sublayer, block);
    return block;
}

void InstallMachineFontTextBlocks() {
    static MachineFontTextBlocks services;
    SetTextBlockServices(&services);
}

} // namespace kv
