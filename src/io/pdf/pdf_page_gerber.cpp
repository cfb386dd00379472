/*
 * Writes a page's paint as Gerber text in paint order. The stroke widths are collected into an
 * aperture table first, then the items become strokes or G36/G37 regions gathered in a body, with
 * the polarity switched between dark and clear so that white paint erases what lies beneath it.
 * The header and aperture definitions are put in front at the end. A page that draws nothing gives
 * an empty string.
 */
#include "io/pdf/pdf_page_gerber.hpp"

#include "foundation/text/format.hpp"
#include "io/pdf/pdf_fill_areas.hpp"

#include <cmath>
#include <cstdint>
#include <map>

namespace kv {

namespace {

constexpr int kFirstDCode = 10;

// The aperture table and its lookup both go through this rounding, so at() in PageGerberText finds
// an entry for each stroke, and widths equal to the micro-inch share an aperture: 0.072 points
// gives 1000.
std::int64_t WidthKey(double width) {
    return std::llround(width * kMicroInchPerPoint);
}

// The round apertures of the strokes' widths, by width in micro-inches.
std::map<std::int64_t, int> StrokeApertures(const PDF_PAGE_PAINT& paint) {
    std::map<std::int64_t, int> apertures;
    for (const PDF_PAINT_ITEM& item : paint.items) {
        if (item.kind == PDF_PAINT_KIND::Stroke) {
            apertures.emplace(WidthKey(item.width), 0);
        }
    }
    // The map is sorted, so codes rise with width: 500 and 1000 become D10 and D11.
    int dCode = kFirstDCode;
    for (auto& [width, code] : apertures) {
        code = dCode++;
    }
    return apertures;
}

// Coordinates are whole micro-inches, matching the six decimals of an inch that the header's
// format declares. Operation 2 moves, 1 draws.
void AppendPoint(std::string& out, lPOINT p, int operation) {
    out += FormatString("X%dY%dD0%d*\n", p.x, p.y, operation);
}

// Returns whether anything was written.
bool AppendStroke(std::string& out, const PDF_PAINT_ITEM& stroke, int dCode) {
    bool wrote = false;
    for (const PDF_SUBPATH& subpath : stroke.subpaths) {
        const std::vector<lPOINT> points = SubpathMicroInches(subpath);
        // A subpath of one point but a segment is a dot, as round caps
        // paint it; a lone move paints nothing.
        if (subpath.points.size() < 2) {
            continue;
        }
        if (!wrote) {
            out += FormatString("D%d*\n", dCode);
            wrote = true;
        }
        AppendPoint(out, points.front(), 2);
        // The segment's ends rounded to one point; drawing to that same point leaves the dot.
        if (points.size() == 1) {
            AppendPoint(out, points.front(), 1);
        }
        for (std::size_t i = 1; i < points.size(); ++i) {
            AppendPoint(out, points[i], 1);
        }
    }
    return wrote;
}

bool AppendFill(std::string& out, const PDF_PAINT_ITEM& fill) {
    const GroupListPtr area = FilledArea(fill);
    bool wrote = false;
    for (const lPOLYGROUP* group = area.get(); group != nullptr; group = group->next) {
        // Only the first contour is read, since FilledArea has already cut the holes into it.
        const lPOLY& outline = *group->polys;
        if (outline.count < 3) {
            continue;
        }
        out += "G36*\n";
        const lPOINT first = outline.PointOf(0);
        AppendPoint(out, first, 2);
        for (std::int32_t index = outline.NextVertex(0); index != 0;
             index = outline.NextVertex(index)) {
            AppendPoint(out, outline.PointOf(index), 1);
        }
        AppendPoint(out, first, 1);
        out += "G37*\n";
        wrote = true;
    }
    return wrote;
}

} // namespace

std::string PageGerberText(const PDF_PAGE_PAINT& paint) {
    const std::map<std::int64_t, int> apertures = StrokeApertures(paint);
    std::string body;
    bool dark = false;
    bool anyDark = false;
    bool wrote = false;
    for (const PDF_PAINT_ITEM& item : paint.items) {
        // White before the first dark item has nothing to erase.
        if (item.white && !anyDark) {
            continue;
        }
        std::string drawn;
        const bool made = item.kind == PDF_PAINT_KIND::Stroke
                              ? AppendStroke(drawn, item, apertures.at(WidthKey(item.width)))
                              : AppendFill(drawn, item);
        if (!made) {
            continue;
        }
        // dark == item.white means the polarity in force is the wrong one: dark, dark, white
        // writes %LPD once, then %LPC.
        if (!wrote || dark == item.white) {
            body += item.white ? "%LPC*%\n" : "%LPD*%\n";
            dark = !item.white;
        }
        anyDark = anyDark || !item.white;
        body += drawn;
        wrote = true;
    }
    if (!wrote) {
        return {};
    }
    std::string text = "G04 Translated from a PDF page*\n%FSLAX46Y46*%\n%MOIN*%\n";
    for (const auto& [width, dCode] : apertures) {
        text += FormatString("%%ADD%dC,%.6f*%%\n", dCode, static_cast<double>(width) * 1e-6);
    }
    text += "G01*\n";
    // No M02: the reader could take it for the start of a new layer, and
    // every page of a file goes into the one layer.
    text += body;
    return text;
}

} // namespace kv
