/*
 * Reads a PDF through MuPDF, either for its page count and lock state or to collect one page's
 * paint as lists of points. For a page, a device with its own callbacks is run over the content:
 * path and text callbacks add items to the paint and walk the outlines into them, turning curves
 * into chords and flipping y upward, while shadings and images are only counted. Trouble is noted
 * as flags in the shared PAGE_STATE; WalkInto turns a raised flag into a library error that ends
 * the run, and ReadPdfPagePaint turns the flags into its result.
 */
#include "io/pdf/mupdf_pages.hpp"

#include "geometry/arcs/bezier_chords.hpp"

#include <cmath>
#include <cstdio>
#include <mupdf/fitz.h>
#include <new>
#include <optional>

// The library unwinds with longjmp: no C++ object with a destructor is live
// across an fz_try or in a frame an fz_throw passes, every callback it calls
// catches C++ exceptions and reports them by a flag, and every fz_drop_ runs
// on every path.

namespace kv {

namespace {

constexpr std::size_t kStoreLimit = std::size_t{64} << 20;
// A stroke of width 0, PDF's thinnest line, is drawn 1 mil wide.
constexpr double kThinnestLine = 0.001 * 72.0;
constexpr float kWhiteGrey = 0.95f;
// No page reaches this far from its corner (PDF's largest is 200 inches);
// farther points would overflow the coordinates written.
constexpr double kFarthestPoint = 1000.0 * 72.0;

// What the callbacks share with the caller of the run; lives in the
// caller's frame.
struct PAGE_STATE {
    // Borrowed from the caller of ReadPdfPagePaint. The page box beside it must be set before the
    // page runs, as ToPage measures from it; the three flags go from 0 to 1 and are not cleared
    // during a run.
    PDF_PAGE_PAINT* paint;
    fz_rect page;
    int tooComplex;
    int failed;
    int tooFar;
};

// super has to stay the first member: the library hands the callbacks a pointer to it, and StateOf
// casts that pointer back to the whole KV_DEVICE.
struct KV_DEVICE {
    fz_device super;
    PAGE_STATE* state;
};

// Lives for one fz_walk_path call. last is the current point, from which the next line or curve
// starts; start is where the current subpath began and where ClosePath returns to.
struct PATH_WALK {
    PAGE_STATE* state;
    PDF_PAINT_ITEM* item;
    fz_matrix ctm;
    DPOINT last;
    DPOINT start;
};

void Quiet(void*, const char*) {}

PAGE_STATE& StateOf(fz_device* dev) {
    return *reinterpret_cast<KV_DEVICE*>(dev)->state;
}

// Device space (y down, the page box's corner at its top left) to page
// points, y up.
DPOINT ToPage(const PAGE_STATE& state, fz_matrix ctm, float x, float y) {
    // On a page box from (0, 0) to (612, 792), the transformed point (100, 92) becomes (100, 700):
    // x counts from the left edge, y from the bottom edge.
    const fz_point p = fz_transform_point(fz_make_point(x, y), ctm);
    return {static_cast<double>(p.x) - static_cast<double>(state.page.x0),
            static_cast<double>(state.page.y1) - static_cast<double>(p.y)};
}

bool Stopped(const PATH_WALK& walk) {
    return walk.state->tooComplex != 0 || walk.state->failed != 0 || walk.state->tooFar != 0;
}

// False, the page marked, for a point beyond the farthest (or no number).
bool Near(PAGE_STATE& state, DPOINT p) {
    // Written as a positive test because comparisons with NaN are false, so NaN falls through to
    // the mark.
    if (std::abs(p.x) <= kFarthestPoint && std::abs(p.y) <= kFarthestPoint) {
        return true;
    }
    state.tooFar = 1;
    return false;
}

// Adds to the total for the whole page, not for one path. The segments are already stored by then,
// so a curve may pass the limit by its own chords before the flag stops the rest.
void Count(PATH_WALK& walk, std::size_t added) {
    walk.state->paint->segments += added;
    if (walk.state->paint->segments > kMaxPdfPageSegments) {
        walk.state->tooComplex = 1;
    }
}

// The point on the page; none once the page must stop or when the point
// lies too far.
std::optional<DPOINT> PagePoint(PATH_WALK& walk, float x, float y) {
    const DPOINT p = ToPage(*walk.state, walk.ctm, x, y);
    if (Stopped(walk) || !Near(*walk.state, p)) {
        return std::nullopt;
    }
    return p;
}

// Starts a subpath holding just this point, which counts as no segment. The catch keeps a C++
// exception from travelling through the library's C frames.
void MoveTo(fz_context*, void* arg, float x, float y) {
    PATH_WALK& walk = *static_cast<PATH_WALK*>(arg);
    const std::optional<DPOINT> p = PagePoint(walk, x, y);
    if (!p) {
        return;
    }
    try {
        walk.last = walk.start = *p;
        walk.item->subpaths.emplace_back();
        walk.item->subpaths.back().points.push_back(walk.last);
    } catch (...) {
        walk.state->failed = 1;
    }
}

// A path that draws before it moves gets a subpath opened at the current point, which is (0, 0) at
// the beginning of a walk.
void Append(PATH_WALK& walk, DPOINT p) {
    if (walk.item->subpaths.empty()) {
        walk.item->subpaths.emplace_back();
        walk.item->subpaths.back().points.push_back(walk.last);
        walk.start = walk.last;
    }
    walk.item->subpaths.back().points.push_back(p);
    walk.last = p;
}

void LineTo(fz_context*, void* arg, float x, float y) {
    PATH_WALK& walk = *static_cast<PATH_WALK*>(arg);
    const std::optional<DPOINT> p = PagePoint(walk, x, y);
    if (!p) {
        return;
    }
    try {
        Append(walk, *p);
        Count(walk, 1);
    } catch (...) {
        walk.state->failed = 1;
    }
}

void CurveTo(fz_context*, void* arg, float x1, float y1, float x2, float y2, float x3, float y3) {
    PATH_WALK& walk = *static_cast<PATH_WALK*>(arg);
    const std::optional<DPOINT> p1 = PagePoint(walk, x1, y1);
    const std::optional<DPOINT> p2 = PagePoint(walk, x2, y2);
    const std::optional<DPOINT> p3 = PagePoint(walk, x3, y3);
    if (!p1 || !p2 || !p3) {
        return;
    }
    try {
        std::vector<DPOINT> chords;
        AppendCubicBezierChords(walk.last, *p1, *p2, *p3, kPdfCurveTolerance, chords);
        for (const DPOINT p : chords) {
            Append(walk, p);
        }
        Count(walk, chords.size());
    } catch (...) {
        walk.state->failed = 1;
    }
}

void ClosePath(fz_context*, void* arg) {
    PATH_WALK& walk = *static_cast<PATH_WALK*>(arg);
    if (Stopped(walk) || walk.item->subpaths.empty()) {
        return;
    }
    try {
        PDF_SUBPATH& subpath = walk.item->subpaths.back();
        if (subpath.closed) {
            return;
        }
        // The start is added only if the subpath does not already end there: a square drawn with
        // four points gains a fifth, one drawn back to its start gains none.
        const DPOINT last = subpath.points.back();
        if (last.x != walk.start.x || last.y != walk.start.y) {
            subpath.points.push_back(walk.start);
            Count(walk, 1);
        }
        subpath.closed = true;
        walk.last = walk.start;
    } catch (...) {
        walk.state->failed = 1;
    }
}

// The empty slots are the library's optional calls for quadratic curves, shorthand curves and
// rectangles; it then breaks those into the four calls given.
const fz_path_walker kWalker = {MoveTo,  LineTo,  CurveTo, ClosePath,
                                nullptr, nullptr, nullptr, nullptr};

// Decides by grey level after conversion: grey 0.96 is white, 0.90 is not. Paint without a colour
// counts as not white, so it is drawn dark.
bool IsWhite(fz_context* ctx, fz_colorspace* colourSpace, const float* colour,
             fz_color_params params) {
    if (colourSpace == nullptr || colour == nullptr) {
        return false;
    }
    float grey = 0.0f;
    fz_convert_color(ctx, colourSpace, colour, fz_device_gray(ctx), &grey, nullptr, params);
    return grey >= kWhiteGrey;
}

// A new item at the end of the paint; null (the state failed) when it
// could not be made.
PDF_PAINT_ITEM* NewItem(PAGE_STATE& state, PDF_PAINT_KIND kind, bool white, double width) {
    try {
        PDF_PAINT_ITEM& item = state.paint->items.emplace_back();
        item.kind = kind;
        item.white = white;
        item.width = width;
        return &item;
    } catch (...) {
        state.failed = 1;
        return nullptr;
    }
}

// Walks the path into the item; throws into the library when the page
// must stop.
void WalkInto(fz_context* ctx, PAGE_STATE& state, PDF_PAINT_ITEM* item, const fz_path* path,
              fz_matrix ctm) {
    if (item != nullptr) {
        PATH_WALK walk{&state, item, ctm, {0, 0}, {0, 0}};
        fz_walk_path(ctx, path, &kWalker, &walk);
    }
    // Callbacks only set flags, so the walk runs to its end with them doing nothing, and the error
    // is raised here. It ends fz_run_page without translating the rest of the page. A null item
    // gets here too, with the failed flag set by NewItem.
    if (state.tooComplex != 0 || state.failed != 0 || state.tooFar != 0) {
        fz_throw(ctx, FZ_ERROR_GENERIC, "translation stopped");
    }
}

void FillPath(fz_context* ctx, fz_device* dev, const fz_path* path, int evenOdd, fz_matrix ctm,
              fz_colorspace* colourSpace, const float* colour, float, fz_color_params params) {
    PAGE_STATE& state = StateOf(dev);
    const bool white = IsWhite(ctx, colourSpace, colour, params);
    PDF_PAINT_ITEM* item =
        NewItem(state, evenOdd != 0 ? PDF_PAINT_KIND::FillEvenOdd : PDF_PAINT_KIND::FillNonZero,
                white, 0.0);
    WalkInto(ctx, state, item, path, ctm);
}

void StrokePath(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                fz_matrix ctm, fz_colorspace* colourSpace, const float* colour, float,
                fz_color_params params) {
    PAGE_STATE& state = StateOf(dev);
    const bool white = IsWhite(ctx, colourSpace, colour, params);
    // The line width is in the path's own units, so it grows with the matrix: width 2 under a
    // scale of 3 both ways gives 6 points.
    const double width =
        static_cast<double>(stroke->linewidth) * static_cast<double>(fz_matrix_expansion(ctm));
    // Negated so that a NaN width is refused too. The flag takes effect in WalkInto, after the
    // item has been made.
    if (!(width <= kFarthestPoint)) {
        state.tooFar = 1;
    }
    PDF_PAINT_ITEM* item =
        NewItem(state, PDF_PAINT_KIND::Stroke, white, width > 0.0 ? width : kThinnestLine);
    WalkInto(ctx, state, item, path, ctm);
}

// One glyph's outline, filled; in a frame of its own, which holds nothing
// a longjmp could clobber.
[[gnu::noinline]] void GlyphOutline(fz_context* ctx, PAGE_STATE* state, fz_font* font, int gid,
                                    fz_matrix trm, bool white) {
    // The matrix is applied as the outline is made, hence fz_identity for the walk below. Null
    // means the glyph has no outline to give, and it is passed over.
    fz_path* const outline = fz_outline_glyph(ctx, font, gid, trm);
    if (outline == nullptr) {
        return;
    }
    fz_try(ctx) {
        WalkInto(ctx, *state, NewItem(*state, PDF_PAINT_KIND::FillNonZero, white, 0.0), outline,
                 fz_identity);
    }
    fz_always(ctx) {
        fz_drop_path(ctx, outline);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

// Every glyph of the text as its outline, filled.
void GlyphOutlines(fz_context* ctx, PAGE_STATE& state, const fz_text* text, fz_matrix ctm,
                   bool white) {
    for (const fz_text_span* span = text->head; span != nullptr; span = span->next) {
        for (int i = 0; i < span->len; ++i) {
            const fz_text_item& glyph = span->items[i];
            // The library uses a negative glyph number for a text item that has no glyph of its
            // own to draw.
            if (glyph.gid < 0) {
                continue;
            }
            // The span's matrix carries size and slant; the item supplies the position. The
            // product with ctm applies the glyph's matrix first.
            fz_matrix trm = span->trm;
            trm.e = glyph.x;
            trm.f = glyph.y;
            GlyphOutline(ctx, &state, span->font, glyph.gid, fz_concat(trm, ctm), white);
        }
    }
}

void FillText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm,
              fz_colorspace* colourSpace, const float* colour, float, fz_color_params params) {
    GlyphOutlines(ctx, StateOf(dev), text, ctm, IsWhite(ctx, colourSpace, colour, params));
}

// The stroke state is ignored: stroked text comes out as solid glyphs, whatever its line width.
void StrokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state*,
                fz_matrix ctm, fz_colorspace* colourSpace, const float* colour, float,
                fz_color_params params) {
    GlyphOutlines(ctx, StateOf(dev), text, ctm, IsWhite(ctx, colourSpace, colour, params));
}

void FillShade(fz_context*, fz_device* dev, fz_shade*, fz_matrix, float, fz_color_params) {
    ++StateOf(dev).paint->shadings;
}

void FillImage(fz_context*, fz_device* dev, fz_image*, fz_matrix, float, fz_color_params) {
    ++StateOf(dev).paint->images;
}

void FillImageMask(fz_context*, fz_device* dev, fz_image*, fz_matrix, fz_colorspace*, const float*,
                   float, fz_color_params) {
    ++StateOf(dev).paint->images;
}

fz_context* NewQuietContext() {
    fz_context* ctx = fz_new_context(nullptr, nullptr, kStoreLimit);
    if (ctx != nullptr) {
        fz_set_warning_callback(ctx, Quiet, nullptr);
        fz_set_error_callback(ctx, Quiet, nullptr);
    }
    return ctx;
}

void CopyMessage(fz_context* ctx, char* to, std::size_t size) {
    std::snprintf(to, size, "%s", fz_caught_message(ctx));
}

} // namespace

PDF_DOCUMENT_INFO InspectPdfDocument(const std::string& path) {
    PDF_DOCUMENT_INFO info;
    fz_context* ctx = NewQuietContext();
    if (ctx == nullptr) {
        info.error = "out of memory";
        return info;
    }
    const char* name = path.c_str();
    // volatile keeps what was assigned inside fz_try readable after a longjmp; starting at null
    // lets the drop run even when the open failed.
    fz_document* volatile doc = nullptr;
    volatile int pages = 0;
    volatile int locked = 0;
    volatile int failed = 0;
    char message[512] = "";
    fz_try(ctx) {
        fz_register_document_handlers(ctx);
        doc = fz_open_document(ctx, name);
        // A locked file still counts as opened, with 0 pages, because the pages are not counted
        // without the password.
        if (fz_needs_password(ctx, doc) != 0) {
            locked = 1;
        } else {
            pages = fz_count_pages(ctx, doc);
        }
    }
    fz_always(ctx) {
        fz_drop_document(ctx, doc);
    }
    fz_catch(ctx) {
        failed = 1;
        CopyMessage(ctx, message, sizeof message);
    }
    fz_drop_context(ctx);
    info.opened = failed == 0;
    info.passwordProtected = locked != 0;
    info.pages = pages;
    info.error = message;
    return info;
}

// Paint is filled as the run goes, so after Failed or TooComplex it may hold part of the page.
// error is written only for Failed. A page number outside the document makes fz_load_page throw,
// which also ends as Failed.
PDF_PAGE_READ ReadPdfPagePaint(const std::string& path, int page, PDF_PAGE_PAINT& paint,
                               std::string& error) {
    fz_context* ctx = NewQuietContext();
    if (ctx == nullptr) {
        error = "out of memory";
        return PDF_PAGE_READ::Failed;
    }
    const char* name = path.c_str();
    PAGE_STATE state{&paint, fz_empty_rect, 0, 0, 0};
    fz_document* volatile doc = nullptr;
    fz_page* volatile loaded = nullptr;
    fz_device* volatile dev = nullptr;
    volatile int failed = 0;
    char message[512] = "";
    fz_try(ctx) {
        fz_register_document_handlers(ctx);
        doc = fz_open_document(ctx, name);
        loaded = fz_load_page(ctx, doc, page);
        state.page = fz_bound_page(ctx, loaded);
        // The library allocates the derived device zeroed, so the calls not assigned below stay
        // null and are skipped.
        KV_DEVICE* device = fz_new_derived_device(ctx, KV_DEVICE);
        dev = &device->super;
        device->state = &state;
        device->super.fill_path = FillPath;
        device->super.stroke_path = StrokePath;
        device->super.fill_text = FillText;
        device->super.stroke_text = StrokeText;
        device->super.fill_shade = FillShade;
        device->super.fill_image = FillImage;
        device->super.fill_image_mask = FillImageMask;
        fz_run_page(ctx, loaded, dev, fz_identity, nullptr);
        fz_close_device(ctx, dev);
    }
    fz_always(ctx) {
        fz_drop_device(ctx, dev);
        fz_drop_page(ctx, loaded);
        fz_drop_document(ctx, doc);
    }
    fz_catch(ctx) {
        failed = 1;
        CopyMessage(ctx, message, sizeof message);
    }
    fz_drop_context(ctx);
    // The state's flags come before the library's error: a stop also sets failed, and its message
    // would only say "translation stopped".
    if (state.tooComplex != 0) {
        return PDF_PAGE_READ::TooComplex;
    }
    if (state.tooFar != 0) {
        error = "a point lies more than 1000 inches from the page";
        return PDF_PAGE_READ::Failed;
    }
    if (failed != 0 || state.failed != 0) {
        error = state.failed != 0 ? "out of memory" : message;
        return PDF_PAGE_READ::Failed;
    }
    return PDF_PAGE_READ::Read;
}

} // namespace kv
