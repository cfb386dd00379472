/*
 * Carries stroke fonts between font files and board layers, one glyph to a layer. ReadFontGlyphs
 * scales a file's glyphs to the standard height and hands them to a sink; DownloadFontToLayers is
 * such a sink, drawing strokes, dots and three marker flashes. LearnFontFromLayers goes the other
 * way: it reads the layers back, takes the scale from the markers of layer 1 and writes the font
 * file. The markers give the glyph's origin, its advance and the far corner of the cell, so both
 * directions must agree on them.
 */
#include "edit/text/custom_font.hpp"

#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/stroke_text.hpp"
#include "board/layers/sublayer_states.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/dot_matrix_glyphs.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/exceptions.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

namespace kv {

namespace {

// Compact fonts design their glyphs 127 units high, standard ones 32767.
constexpr double kCompactToStandard = 32767.0 / 127.0;
// The drawn cell is just under this many microns high.
constexpr std::int32_t kDrawnCellMicrons = 30000;
constexpr std::int32_t kStrokeDiameterMils = 10;
constexpr std::int32_t kMilStep = 100;
constexpr std::int32_t kMarkerDCodeStart = 5000;

// A compact height of 127 becomes exactly 32767, and 64 becomes 16513.
std::int32_t Scaled(std::int32_t v, double factor) {
    return RoundToInt(v * factor);
}

std::string GlyphLayerName(unsigned char c) {
    switch (c) {
    case ' ':
        return "space";
    case '/':
        return "slash";
    case ':':
        return "colon";
    case '\\':
        return "backslash";
    default:
        return std::string(1, static_cast<char>(c));
    }
}

void AddFlashes(int layer, std::uint32_t dcode, const std::vector<lPOINT>& points) {
    // Returning before OpenRegion keeps a glyph without dots from leaving an empty region.
    if (points.empty()) {
        return;
    }
    OpenRegion({kNewUnselectedBank, layer, ChooseSublayerForNewElement(false, layer, {})}, kFlash,
               dcode);
    for (const lPOINT p : points) {
        AddFlashElement(p);
    }
}

// What a glyph layer holds, read from both banks.
struct GLYPH_LAYER {
    std::vector<lPOINT> markers;
    std::vector<END_PTS> strokes;
    // After the strokes, as the download draws them.
    std::vector<lPOINT> dots;
};

GLYPH_LAYER ReadGlyphLayer(int layer) {
    GLYPH_LAYER contents;
    const DCODE_TABLE& dcodes = BoardDCodes();
    // Both banks are read, so a glyph counts in full even when part of it is selected.
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        for (const SUBLAYER* s = BankLayerEntry(bank, layer).first; s != nullptr; s = s->next) {
            for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                if (r->kind != kFlash && r->kind != kStraight) {
                    ThrowError("Layer %d must contain only pads and linear traces", layer);
                }
                // A flash whose D-code has no size is a marker, one with a size is a dot of the
                // glyph. The region holds a table index, while DCodeHasSize takes the D-code's
                // number.
                const bool marker =
                    r->kind == kFlash &&
                    !dcodes.DCodeHasSize(static_cast<std::int32_t>(dcodes.Record(r->dcode).number));
                for (const ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                    if (r->kind == kStraight) {
                        contents.strokes.push_back(static_cast<const STRAIGHT_RECORD*>(e)->segment);
                        continue;
                    }
                    const lPOINT p = static_cast<const FLASH_RECORD*>(e)->point;
                    if (!marker) {
                        contents.dots.push_back(p);
                        continue;
                    }
                    contents.markers.push_back(p);
                    // A fourth marker stops the reading at once, so the check after the loops can
                    // only find too few, such as 0 on an empty layer.
                    if (contents.markers.size() > 3) {
                        ThrowError("Layer %d must contain only 3 pads", layer);
                    }
                }
            }
        }
    }
    // Groups and their records are linked at the head: reversed, the order
    // in which they were drawn.
    std::ranges::reverse(contents.strokes);
    // The markers are not reversed, since LearnFontFromLayers sorts them by position.
    std::ranges::reverse(contents.dots);
    if (contents.markers.size() != 3) {
        ThrowError("Layer %d must contain exactly 3 pads. Have found %d", layer,
                   static_cast<int>(contents.markers.size()));
    }
    return contents;
}

} // namespace

std::string ReadFontGlyphs(int index, const TEXT_ENGINE& engine, const FONT_GLYPH_SINK& sink) {
    if (IsDotMatrixFont(index)) {
        ThrowError("This is a pads font. Not supported");
    }
    const std::string path = engine.FontPath(index);
    STROKE_FONT_FILE file;
    // An empty path counts as a missing file without trying to open it.
    switch (path.empty() ? FONT_FILE_STATUS::Missing : file.Open(path)) {
    case FONT_FILE_STATUS::Missing:
        ThrowError("Can't find font file");
    case FONT_FILE_STATUS::Improper:
        ThrowError("This is not a font file");
    case FONT_FILE_STATUS::Ok:
        break;
    }
    const double factor = file.Compact() ? kCompactToStandard : 1.0;
    const std::int32_t cellWidth = Scaled(file.CellWidth(), factor);
    const std::int32_t cellHeight = Scaled(file.CellHeight(), factor);
    STROKE_GLYPH glyph;
    for (int g = 0; g < kFontGlyphLayers; ++g) {
        // A glyph the file cannot give ends the reading there.
        if (!file.ReadGlyph(static_cast<unsigned char>(kFirstFontGlyph + g), glyph)) {
            // Not an error: the glyphs before it have already gone to the sink, and the path is
            // still returned.
            break;
        }
        // A stored advance of 0 stands for the cell width, which is scaled already and must not be
        // scaled twice.
        glyph.advance = glyph.advance == 0 ? cellWidth : Scaled(glyph.advance, factor);
        for (FONT_STROKE& s : glyph.strokes) {
            s = {Scaled(s.x1, factor), Scaled(s.y1, factor), Scaled(s.x2, factor),
                 Scaled(s.y2, factor)};
        }
        sink(g, glyph, cellWidth, cellHeight);
    }
    return path;
}

std::string DownloadFontToLayers(int index, const TEXT_ENGINE& engine) {
    DCODE_TABLE& dcodes = BoardDCodes();
    const std::uint32_t marker = GetFilledPolygonDCode(dcodes, kMarkerDCodeStart);
    const std::uint32_t pen =
        GetRoundDCode(RoundToInt(kStrokeDiameterMils * UnitsPerMil()), kMilStep);
    // Both D-codes are obtained before the first layer is named or drawn on, so a failure here
    // leaves the layers alone.
    if (marker == kNoDCode || pen == kNoDCode) {
        ThrowError("Cannot create text D Code");
    }
    return ReadFontGlyphs(
        index, engine,
        [&](int g, const STROKE_GLYPH& glyph, std::int32_t cellWidth, std::int32_t cellHeight) {
            // Whole database units per font unit, so the cell stays under 30 mm.
            const std::int32_t s =
                (ResolutionFactor() * kDrawnCellMicrons) / std::max(1, cellHeight);
            // Glyph indexes count from 0 and layers from 1; LearnFontFromLayers relies on the same
            // offset.
            const int layer = g + 1;
            AssignLayerNameText(WritableLayerDesc(layer),
                                GlyphLayerName(static_cast<unsigned char>(kFirstFontGlyph + g)));
            // Origin, far corner of the cell, and advance along the base line. A cell of 100 by
            // 200 with advance 80 and s = 3 gives (0,0), (300,600) and (240,0).
            AddFlashes(layer, marker,
                       {{0, 0}, {cellWidth * s, cellHeight * s}, {glyph.advance * s, 0}});
            std::vector<lPOINT> dots;
            OpenRegion({kNewUnselectedBank, layer, ChooseSublayerForNewElement(false, layer, {})},
                       kStraight, pen);
            for (const FONT_STROKE& stroke : glyph.strokes) {
                const lPOINT a{stroke.x1 * s, stroke.y1 * s};
                const lPOINT b{stroke.x2 * s, stroke.y2 * s};
                if (a == b) {
                    // A stroke without length is set aside and flashed with the pen; learning the
                    // font turns it back into a stroke whose ends coincide.
                    dots.push_back(a);
                } else {
                    AddStraightElement({a, b});
                }
            }
            // A glyph with no strokes, or with nothing but dots, has put nothing in the straight
            // region. This has to come before AddFlashes, which opens a region of its own.
            DiscardCurrentRegionIfEmpty();
            AddFlashes(layer, pen, dots);
        });
}

// All layers are read and checked before the file is touched, so an error in any of them leaves
// the old font in place.
std::string LearnFontFromLayers(int index, TEXT_ENGINE& engine) {
    STROKE_FONT font;
    double k = 0;
    lPOINT cell{0, 0};
    std::size_t end = kStandardStrokesStart;
    for (int layer = 1; layer <= kFontGlyphLayers; ++layer) {
        GLYPH_LAYER contents = ReadGlyphLayer(layer);
        std::vector<lPOINT>& m = contents.markers;
        // Sorted by x, the markers become origin, advance and cell corner: (0,0), (240,0),
        // (300,600). When the advance equals the cell width, the lower y puts the advance first.
        // The advance marker must therefore not lie to the right of the corner.
        std::ranges::sort(m, [](lPOINT a, lPOINT b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
        if (m[0].y != m[1].y) {
            ThrowError("Horizontal pads have different Y coordinates in layer %d", layer);
        }
        // After sorting, the first and last marker are equal only if all three coincide. Layer 1
        // must also show a height, because the scale is divided by it.
        if (m[2] == m[0] || (layer == 1 && m[2].y == m[0].y)) {
            ThrowError("Pads have no Y displacement in layer %d", layer);
        }
        if (layer == 1) {
            cell = {m[2].x - m[0].x, m[2].y - m[0].y};
            // Layer 1 sets the scale for the whole font: a cell 600 high gives k of about 54.61,
            // so an advance of 240 is stored as 13107.
            k = 32767.0 / cell.y;
        }
        const auto scaled = [&](std::int32_t v, std::int32_t origin) {
            // Measured from the layer's own first marker, so a glyph may stand anywhere on its
            // layer. The subtraction is done in double, where it cannot overflow an integer.
            return RoundToInt((static_cast<double>(v) - origin) * k);
        };
        STROKE_GLYPH& glyph = font.glyphs[static_cast<std::size_t>(layer - 1)];
        glyph.advance = scaled(m[1].x, m[0].x);
        for (const lPOINT dot : contents.dots) {
            // Appended after the real strokes, which is the order in which the download draws
            // them.
            contents.strokes.push_back({dot, dot});
        }
        for (const END_PTS& e : contents.strokes) {
            glyph.strokes.push_back({scaled(e.start.x, m[0].x), scaled(e.start.y, m[0].y),
                                     scaled(e.end.x, m[0].x), scaled(e.end.y, m[0].y)});
        }
        // Beyond 16 bits a coordinate or an offset would be stored cut off.
        if (!GlyphFitsStandardForm(glyph)) {
            ThrowError("Layer %d holds a glyph outside the font's cell range", layer);
        }
        // A stroke takes four 16-bit values, 8 bytes, so 1000 strokes add 8000 to the running end
        // of the file. Checking it here lets the message name the layer that goes over.
        end += glyph.strokes.size() * sizeof(std::uint16_t) * 4;
        if (end > kLargestFontOffset) {
            ThrowError("Layer %d makes the font larger than its 64 KB", layer);
        }
    }
    font.cellWidth = RoundToInt(cell.x * k);
    font.cellHeight = RoundToInt(cell.y * k);
    // Looked up before the open font is closed, so a missing path leaves the engine as it was.
    const std::string path = engine.FontPath(index);
    if (path.empty()) {
        ThrowError("Can't find font file");
    }
    // The open font would keep serving the old glyphs.
    engine.CloseFontFile();
    switch (WriteStrokeFontFile(path, font)) {
    case FONT_WRITE_STATUS::Ok:
        return path;
    case FONT_WRITE_STATUS::OutOfRange:
        ThrowError("The font's cell is outside the font's range");
    case FONT_WRITE_STATUS::Full:
        ThrowError("The font is larger than 64 KB");
    // Leaves the switch for the file access error below, which names the path.
    case FONT_WRITE_STATUS::Failed:
        break;
    }
    throw QXT_EXCEPTION(kErrFileAccess, "write", path.c_str());
}

} // namespace kv
