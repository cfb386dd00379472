#include "board/elements/text_block_geometry.hpp"

#include "board/elements/element_adding.hpp"
#include "board/elements/stroke_text.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/text_block_services.hpp"
#include "board/tables/text_font_table.hpp"
#include "foundation/reporting/messages.hpp"

#include <utility>
#include <vector>

namespace kv {

namespace {

bool ConversionFailed(const TEXT_BLOCK_NODE& /*text*/, GroupListPtr& /*symbol*/) {
    ErrorBoxText("Conversion failed");
    return false;
}

BARCODE_BUILDER& BarcodeBuilder() {
    static BARCODE_BUILDER builder = ConversionFailed;
    return builder;
}

// A child group of the block for one kind, linked at the head of its chain
// and made the target of the element counts.
REGION* OpenChild(REGION& block, std::uint8_t kind) {
    REGION* child = InitRegion(kind, block.dcode);
    LinkRegionAtHead(*block.contents, child);
    Board().currentDbp.region = child;
    SetTallyTarget(child);
    return child;
}

// The strokes as one group of draws and one of flashes, in drawing order.
void AddStrokes(REGION& block, const std::vector<END_PTS>& strokes) {
    REGION* draws = nullptr;
    REGION* flashes = nullptr;
    for (const END_PTS& stroke : strokes) {
        const bool dot = stroke.start == stroke.end;
        REGION*& group = dot ? flashes : draws;
        if (group == nullptr) {
            group = OpenChild(block, dot ? kFlash : kStraight);
        }
        if (dot) {
            auto* record = new FLASH_RECORD;
            record->point = stroke.start;
            AddRecordToRegion(group, record);
        } else {
            auto* record = new STRAIGHT_RECORD;
            record->segment = stroke;
            AddRecordToRegion(group, record);
        }
    }
}

void AddSymbol(REGION& block, GroupListPtr symbol) {
    OpenChild(block, kRegionKind);
    lPOLYGROUP* head = symbol.release();
    AddPolygonListElements(head);
}

// Old children out, new ones in, with the board's current group and the
// count target put back whatever the caller was doing.
template <typename ADD>
void ReplaceChildren(REGION& block, const ADD& add) {
    ClearTextBlockGeometry(block);
    // Taken after the clearing, which forgets a current group it deletes.
    BOARD_DATABASE& board = Board();
    REGION* const saved = board.currentDbp.region;
    add();
    block.box = kEmptyRect;
    for (const REGION* child = block.contents->chain; child != nullptr; child = child->next) {
        block.box.Include(child->box);
    }
    board.currentDbp.region = saved;
    SetTallyTarget(saved);
}

class TextBlockBuilder : public TextBlockServices {
public:
    void ClearTextBlockGeometry(REGION& block) override { kv::ClearTextBlockGeometry(block); }
    bool BuildTextBlockGeometry(REGION& block) override {
        return kv::BuildTextBlockGeometry(block);
    }
};

} // namespace

TEXT_ENGINE& ProgramTextEngine() {
    static TEXT_ENGINE engine;
    return engine;
}

void SetBarcodeBuilder(BARCODE_BUILDER builder) {
    BarcodeBuilder() = builder ? std::move(builder) : ConversionFailed;
}

bool BuildTextBlockGeometry(REGION& block) {
    const auto& text = static_cast<const TEXT_BLOCK_NODE&>(*block.contents);
    const int font = FindTextFont(ParseFontSpec(text.fontName).name);
    if (font < 0) {
        return false;
    }
    if (IsBarcodeFont(font)) {
        GroupListPtr symbol;
        if (!BarcodeBuilder()(text, symbol)) {
            return false;
        }
        ReplaceChildren(block, [&] { AddSymbol(block, std::move(symbol)); });
        return true;
    }
    std::vector<END_PTS> strokes;
    if (!StrokeTextBlock(ProgramTextEngine(), text,
                         [&strokes](const END_PTS& stroke) { strokes.push_back(stroke); })) {
        return false;
    }
    ReplaceChildren(block, [&] { AddStrokes(block, strokes); });
    return true;
}

void ClearTextBlockGeometry(REGION& block) {
    while (block.contents->chain != nullptr) {
        DeleteRegion(block.contents->chain);
    }
    block.box = kEmptyRect;
}

void InstallTextBlockBuilder() {
    static TextBlockBuilder services;
    SetTextBlockServices(&services);
}

} // namespace kv
