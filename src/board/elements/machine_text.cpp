#include "board/elements/machine_text.hpp"

#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/text_block_services.hpp"
#include "board/tables/dot_matrix_glyphs.hpp"
#include "board/tables/text_font_table.hpp"

#include <cmath>
#include <memory>
#include <numbers>

namespace kv {

namespace {

constexpr char kBackspace = 8;
constexpr char kLineFeed = 10;
constexpr char kCarriageReturn = 13;

// Font units to board coordinates for one text: scaled, mirrored, turned
// counter-clockwise about the insertion point.
class GLYPH_PLACEMENT {
public:
    GLYPH_PLACEMENT(const TEXT_BLOCK_NODE& text, lPOINT origin)
        : origin_(origin), mirror_(text.form.mirror) {
        scale_ = static_cast<double>(text.form.height) / kDotMatrixDesignHeight;
        const double radians = text.form.angle * std::numbers::pi / 180.0;
        sin_ = std::sin(radians);
        cos_ = std::cos(radians);
    }

    lPOINT Place(double x, double y) const {
        x *= scale_;
        y *= scale_;
        if (mirror_) {
            x = -x;
        }
        return {static_cast<std::int32_t>(std::lround(origin_.x + (x * cos_) - (y * sin_))),
                static_cast<std::int32_t>(std::lround(origin_.y + (x * sin_) + (y * cos_)))};
    }

private:
    lPOINT origin_;
    bool mirror_;
    double scale_ = 0;
    double sin_ = 0;
    double cos_ = 1;
};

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
    return IsDotMatrixFont(FindTextFont(text.fontName));
}

lPOINT TextLineAdvance(const TEXT_BLOCK_NODE& text) {
    return GLYPH_PLACEMENT(text, {0, 0}).Place(0, kDotMatrixCellHeight);
}

std::vector<lPOINT> MachineTextDots(const TEXT_BLOCK_NODE& text) {
    const int font = FindTextFont(text.fontName);
    const int advance = DotMatrixCellWidth(font);
    const GLYPH_PLACEMENT placement(text, text.origin);
    std::vector<lPOINT> dots;
    int penX = 0;
    int penY = 0;
    int lastAdvance = 0;
    for (const char raw : text.text) {
        const auto c = static_cast<unsigned char>(raw);
        if (c < ' ') {
            if (raw == kBackspace) {
                penX -= lastAdvance;
            } else if (raw == kLineFeed) {
                penY -= kDotMatrixCellHeight;
            } else if (raw == kCarriageReturn) {
                penX = 0;
            }
            lastAdvance = 0;
            continue;
        }
        const auto glyph = DotMatrixGlyph(font, c < 128 ? c : '?');
        for (std::size_t column = 0; column < glyph.size(); ++column) {
            for (int row = 0; row < kDotMatrixDesignHeight; ++row) {
                if ((glyph[column] & (1U << row)) != 0) {
                    dots.push_back(placement.Place(penX + static_cast<int>(column), penY + row));
                }
            }
        }
        lastAdvance = advance;
        penX += advance;
    }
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
