#include "board/tables/hershey_fonts.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kv {

namespace {

constexpr int kBaseLine = 9;
constexpr int kCapTop = -12;
// Hershey units from the line's top to the next line's top.
constexpr int kLinePitch = 32;
constexpr std::int32_t kDesignHeight = 32767;
constexpr std::int32_t kLargestX = 0xFFFF;

struct HERSHEY_POINT {
    int x = 0;
    int y = 0;
    bool penUp = false;
};

struct HERSHEY_GLYPH {
    int left = 0;
    int right = 0;
    std::vector<HERSHEY_POINT> points;
};

bool IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}

// Reads one record from pos; false at the end of the text or on a record
// that breaks the form.
bool ReadRecord(std::string_view text, std::size_t& pos, HERSHEY_GLYPH& glyph) {
    while (pos < text.size() && IsLineEnd(text[pos])) {
        ++pos;
    }
    if (text.size() - pos < 8) {
        return false;
    }
    int count = 0;
    for (std::size_t i = pos + 5; i < pos + 8; ++i) {
        const char c = text[i];
        if (c == ' ') {
            continue;
        }
        if (c < '0' || c > '9') {
            return false;
        }
        count = (count * 10) + (c - '0');
    }
    pos += 8;
    if (count < 1) {
        return false;
    }
    glyph.points.clear();
    char pair[2];
    for (int p = 0; p < count; ++p) {
        for (char& c : pair) {
            while (pos < text.size() && IsLineEnd(text[pos])) {
                ++pos;
            }
            if (pos >= text.size()) {
                return false;
            }
            c = text[pos++];
        }
        const int x = pair[0] - 'R';
        const int y = pair[1] - 'R';
        if (p == 0) {
            glyph.left = x;
            glyph.right = y;
        } else {
            glyph.points.push_back({x, y, pair[0] == ' ' && pair[1] == 'R'});
        }
    }
    while (pos < text.size() && !IsLineEnd(text[pos])) {
        ++pos;
    }
    // The file's x is unsigned: a glyph that reaches left of its bound (an
    // italic's tail) starts where it reaches.
    for (const HERSHEY_POINT& p : glyph.points) {
        if (!p.penUp) {
            glyph.left = std::min(glyph.left, p.x);
        }
    }
    return glyph.right >= glyph.left;
}

} // namespace

std::optional<STROKE_FONT> StrokeFontFromHershey(std::string_view text) {
    std::vector<HERSHEY_GLYPH> glyphs;
    HERSHEY_GLYPH glyph;
    std::size_t pos = 0;
    STROKE_FONT font;
    while (glyphs.size() < font.glyphs.size() && ReadRecord(text, pos, glyph)) {
        glyphs.push_back(glyph);
    }
    if (glyphs.size() < font.glyphs.size()) {
        return std::nullopt;
    }
    // One scale for the font: the highest point at the design height at
    // most, the cap top at it where nothing rises above, every glyph's width
    // within the x range.
    int highest = kCapTop;
    int widest = 1;
    for (const HERSHEY_GLYPH& g : glyphs) {
        widest = std::max(widest, g.right - g.left);
        for (const HERSHEY_POINT& p : g.points) {
            if (!p.penUp) {
                highest = std::min(highest, p.y);
            }
        }
    }
    const std::int32_t scale =
        std::min(kDesignHeight / (kBaseLine - highest), kLargestX / (widest + 1));
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const HERSHEY_GLYPH& g = glyphs[i];
        STROKE_GLYPH& out = font.glyphs[i];
        out.advance = (g.right - g.left) * scale;
        font.cellWidth = std::max(font.cellWidth, out.advance);
        const HERSHEY_POINT* last = nullptr;
        bool drew = false;
        auto flush = [&] {
            if (last != nullptr && !drew) {
                const std::int32_t x = (last->x - g.left) * scale;
                const std::int32_t y = (kBaseLine - last->y) * scale;
                out.strokes.push_back({x, y, x, y});
            }
        };
        for (const HERSHEY_POINT& p : g.points) {
            if (p.penUp) {
                flush();
                last = nullptr;
                drew = false;
                continue;
            }
            if (last != nullptr) {
                out.strokes.push_back({(last->x - g.left) * scale, (kBaseLine - last->y) * scale,
                                       (p.x - g.left) * scale, (kBaseLine - p.y) * scale});
                drew = true;
            }
            last = &p;
        }
        flush();
    }
    font.cellHeight = kLinePitch * scale;
    return font;
}

} // namespace kv
