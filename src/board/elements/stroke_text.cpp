/*
 * Turns text into strokes in board coordinates. LoadFont picks a font and its cell sizes, Setup or
 * SetupLabel derives scales, angle and spacings, and StrokeCharacters then moves a pen through the
 * text while StrokeGlyph sends strokes through Place to the sink. This order is needed because the
 * set-up divides by the loaded font's design height. The pen is kept in font units and becomes
 * board units in Place. Scales and spacing mode last until the next set-up, so an engine can serve
 * one text after another.
 */
#include "board/elements/stroke_text.hpp"

#include "board/elements/label_text.hpp"
#include "board/store/board_storage.hpp"
#include "board/tables/dot_matrix_glyphs.hpp"
#include "board/tables/text_font_table.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/strings.hpp"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

namespace kv {

namespace {

constexpr unsigned char kBackspace = 8;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kCarriageReturn = 13;

std::string FontFileName(int index) {
    return std::string(TextFontTable()[static_cast<std::size_t>(index)].file) + ".fnt";
}

} // namespace

FONT_SPEC ParseFontSpec(std::string_view spec) {
    const std::size_t slash = spec.find('/');
    // "5X7 /0.8" gives the name 5X7 and the aspect 0.8. Without a slash, or with one at the very
    // start, the whole text is the name and the aspect is 1. A ratio that is no number becomes 0,
    // which Setup refuses unless the form has a width.
    if (slash == std::string_view::npos || slash == 0) {
        return {std::string(spec), 1.0};
    }
    const std::string ratio(spec.substr(slash + 1));
    return {std::string(TrimSpace(spec.substr(0, slash))), std::atof(ratio.c_str())};
}

std::string FormatFontSpec(const FONT_SPEC& spec) {
    if (spec.aspect == 1.0) {
        return spec.name;
    }
    return FormatString("%s /%g", spec.name, spec.aspect);
}

TEXT_ENGINE::TEXT_ENGINE(std::string fontFolder) : fontFolder_(std::move(fontFolder)) {}

void TEXT_ENGINE::SetFontFolder(std::string fontFolder) {
    CloseFontFile();
    fontFolder_ = std::move(fontFolder);
}

bool TEXT_ENGINE::LoadFont(int index) {
    // Closing first sets loadedFont_ to -1, so after a failed load both set-ups refuse instead of
    // using the old font's sizes.
    CloseFontFile();
    const auto fonts = TextFontTable();
    if (index < 0 || static_cast<std::size_t>(index) >= fonts.size() || IsBarcodeFont(index)) {
        return false;
    }
    if (IsDotMatrixFont(index)) {
        cellWidth_ = DotMatrixCellWidth(index);
        cellHeight_ = kDotMatrixCellHeight;
        designHeight_ = kDotMatrixDesignHeight;
    } else {
        const std::string name = FontFileName(index);
        const std::string path = FontFilePath(name);
        switch (path.empty() ? FONT_FILE_STATUS::Missing : file_.Open(path)) {
        case FONT_FILE_STATUS::Missing:
            ReportFindError(name);
            return false;
        case FONT_FILE_STATUS::Improper:
            ReportError(kErrImproperFontFile);
            return false;
        case FONT_FILE_STATUS::Ok:
            break;
        }
        cellWidth_ = file_.CellWidth();
        cellHeight_ = file_.CellHeight();
        designHeight_ = file_.DesignHeight();
    }
    loadedFont_ = index;
    lastAdvance_ = 0;
    return true;
}

bool TEXT_ENGINE::HasFontFile(int index) const {
    const auto fonts = TextFontTable();
    if (index < 0 || static_cast<std::size_t>(index) >= fonts.size() || IsBarcodeFont(index)) {
        return false;
    }
    // The file is looked for but not opened, and no message appears, so LoadFont can still fail on
    // an improper file.
    return IsDotMatrixFont(index) || !FontFilePath(FontFileName(index)).empty();
}

std::string TEXT_ENGINE::FontPath(int index) const {
    // The index goes straight into the font table, so the caller must pass a valid one.
    return FontFilePath(FontFileName(index));
}

std::string TEXT_ENGINE::FontFilePath(const std::string& name) const {
    if (fontFolder_.empty()) {
        return FindProgramFile(name);
    }
    std::string path = fontFolder_ + "/" + name;
    return std::filesystem::exists(path) ? path : std::string();
}

void TEXT_ENGINE::CloseFontFile() {
    file_.Close();
    loadedFont_ = -1;
}

bool TEXT_ENGINE::Setup(const TEXT_BLOCK_NODE& text) {
    const double aspect = ParseFontSpec(text.fontName).aspect;
    const TEXT_BLOCK_FORM& form = text.form;
    // Scales of 0 would divide the spacings by 0; a text so small or so
    // flat draws nothing a user could want, so it is refused instead.
    if (loadedFont_ < 0 || form.height <= 0 || form.width < 0 ||
        (form.width == 0 && !(aspect > 0 && std::isfinite(aspect)))) {
        return false;
    }
    yScale_ = static_cast<double>(form.height) / designHeight_;
    // A width in the form overrides the aspect. With height 100 and design height 20 the y scale
    // is 5, and an aspect of 2 makes the x scale 2.5.
    xScale_ = form.width != 0 ? static_cast<double>(form.width) / designHeight_ : yScale_ / aspect;
    const double radians = form.angle * std::numbers::pi / 180.0;
    sin_ = std::sin(radians);
    cos_ = std::cos(radians);
    mirrored_ = form.mirror;
    originX_ = text.origin.x;
    originY_ = text.origin.y;
    penX_ = 0;
    penY_ = 0;
    // Spacings are turned into font units because Place scales the pen: 10 board units at a scale
    // of 2.5 are 4 here and 10 again on the board.
    charSpacing_ = form.sizes[0] / xScale_;
    lineSpacing_ = form.sizes[1] / yScale_;
    proportional_ = false;
    return true;
}

bool TEXT_ENGINE::SetupLabel(const LABEL_TEXT& label) {
    if (loadedFont_ < 0 || label.height <= 0 || label.width < 0) {
        return false;
    }
    yScale_ = static_cast<double>(label.height) / designHeight_;
    xScale_ = label.width != 0 ? static_cast<double>(label.width) / designHeight_ : yScale_;
    const double radians = label.angle * std::numbers::pi / 180.0;
    sin_ = std::sin(radians);
    cos_ = std::cos(radians);
    mirrored_ = false;
    penX_ = 0;
    penY_ = 0;
    proportional_ = true;
    // Labels scale the advance where text blocks add to it: a charSpacing of 0.5 makes an advance
    // of 12 into 18.
    charFactor_ = label.charSpacing + 1.0;
    lineFactor_ = label.lineSpacing + 1.0;
    return true;
}

void TEXT_ENGINE::SetOrigin(double x, double y) {
    originX_ = x;
    originY_ = y;
}

void TEXT_ENGINE::SetPen(double x, double y) {
    penX_ = x;
    penY_ = y;
}

lPOINT TEXT_ENGINE::Place(double x, double y) const {
    // The pen is added before scaling, and mirroring precedes turning, so mirrored text runs the
    // other way along its own line. With origin (1000, 500), pen (4, 0), point (1, 0), scale 10
    // and 90 degrees, unmirrored, the result is (1000, 550).
    x = (x + penX_) * xScale_;
    y = (y + penY_) * yScale_;
    if (mirrored_) {
        x = -x;
    }
    return {RoundToInt(originX_ + (x * cos_) - (y * sin_)),
            RoundToInt(originY_ + (x * sin_) + (y * cos_))};
}

void TEXT_ENGINE::StrokeCharacters(std::string_view characters, const STROKE_SINK& sink) {
    for (const char raw : characters) {
        // Without the cast a plain char past 127 may be negative and be taken for a control code.
        auto c = static_cast<unsigned char>(raw);
        if (c >= 128) {
            c = '?';
        }
        if (c < ' ') {
            if (c == kBackspace) {
                penX_ -= lastAdvance_;
            } else if (c == kLineFeed) {
                penY_ -= proportional_ ? cellHeight_ * lineFactor_ : cellHeight_ + lineSpacing_;
            } else if (c == kCarriageReturn) {
                penX_ = 0;
            }
            // A control character clears the last advance, so a second backspace in a row does not
            // move the pen.
            lastAdvance_ = 0;
            continue;
        }
        if (!StrokeGlyph(c, sink)) {
            // A glyph that cannot be read ends the text; strokes already sent remain.
            return;
        }
        // A glyph with an advance of 0 takes the cell width, so the next character does not land
        // on top of it.
        const double advance = lastAdvance_ != 0 ? lastAdvance_ : cellWidth_;
        penX_ += proportional_ ? advance * charFactor_ : advance + charSpacing_;
    }
}

bool TEXT_ENGINE::StrokeGlyph(unsigned char c, const STROKE_SINK& sink) {
    if (IsDotMatrixFont(loadedFont_)) {
        const auto columns = DotMatrixGlyph(loadedFont_, c);
        for (std::size_t column = 0; column < columns.size(); ++column) {
            for (int row = 0; row < kDotMatrixDesignHeight; ++row) {
                // Bit 0 is the row at height 0, so a column value of 5 gives dots in rows 0 and 2.
                if ((columns[column] & (1U << row)) != 0) {
                    const lPOINT dot = Place(static_cast<double>(column), row);
                    sink({dot, dot});
                }
            }
        }
        lastAdvance_ = cellWidth_;
        return true;
    }
    if (!file_.ReadGlyph(c, glyph_)) {
        return false;
    }
    for (const FONT_STROKE& stroke : glyph_.strokes) {
        sink({Place(stroke.x1, stroke.y1), Place(stroke.x2, stroke.y2)});
    }
    lastAdvance_ = glyph_.advance;
    return true;
}

lPOINT TEXT_ENGINE::CellSize() const {
    return {RoundToInt(cellWidth_ * xScale_), RoundToInt(cellHeight_ * yScale_)};
}

lPOINT TEXT_ENGINE::LineAdvance() const {
    // Turning (0, y) by the angle gives (-y sin, y cos); mirroring would negate an x of 0 and
    // change nothing. The lineSpacing_ added here is filled in by Setup, not by SetupLabel.
    const double y = (cellHeight_ + lineSpacing_) * yScale_;
    return {RoundToInt(-y * sin_), RoundToInt(y * cos_)};
}

bool StrokeTextBlock(TEXT_ENGINE& engine, const TEXT_BLOCK_NODE& text, const STROKE_SINK& sink) {
    const int font = FindTextFont(ParseFontSpec(text.fontName).name);
    if (!engine.LoadFont(font) || !engine.Setup(text)) {
        return false;
    }
    // Line ends stay in the text, as StrokeCharacters acts on them itself.
    engine.StrokeCharacters(text.text, sink);
    return true;
}

} // namespace kv
