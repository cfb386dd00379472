/*
 * Turns a piece of text, the settings and the tool's state into text block parameters and adds the
 * block to a set of layers. The dimension and location tools insert their texts through
 * InsertTextAt, and InsertDimension also calls TextParamsFromSettings alone to measure a text
 * first.
 */
#include "edit/text/text_insertion.hpp"

#include "board/elements/stroke_text.hpp"
#include "board/elements/text_block_edits.hpp"
#include "board/tables/text_font_table.hpp"
#include "job/settings/cam_settings.hpp"

namespace kv {

TEXT_BLOCK_NODE TextParamsFromSettings(const TEXT_INSERT& insert, const CAM_SETTINGS& settings,
                                       const TEXT_TOOL_STATE& state) {
    const auto fonts = TextFontTable();
    const std::size_t font = settings.Get(settings::kTextFontIndex);
    TEXT_BLOCK_NODE text;
    text.text = insert.text;
    // An index past the end of the table falls back to the first font, so the table must hold at
    // least one.
    text.fontName = FormatFontSpec({std::string(fonts[font < fonts.size() ? font : 0].name),
                                    settings.Get(settings::kTextAspectRatio)});
    text.origin = insert.at;
    text.form.height = settings.Get(settings::kTextHeight).ToDatabase();
    text.form.angle = state.angle;
    text.form.mirror = insert.mirrored;
    text.form.sizes = {insert.charSpacing, insert.lineSpacing};
    text.form.width = 0;
    return text;
}

int InsertTextAt(const TEXT_INSERT& insert, const SET_OF_SMALL_INTS& layers,
                 const CAM_SETTINGS& settings, const TEXT_TOOL_STATE& state) {
    // An empty text is refused before any parameters are built.
    if (insert.text.empty() ||
        !AddTextBlockToLayers(TextParamsFromSettings(insert, settings, state), insert.grouped,
                              state.dcodeNumber, layers)) {
        return 0;
    }
    // Returns the first layer of the set, so {3, 5} gives 3; callers treat 0 as failure.
    int first = 0;
    layers.Next(first);
    return first;
}

} // namespace kv
