/*
 * Runs a print job from the first page to the last. Print opens the painter and loops over the
 * page range; PrintPage sets up the geometry when there is none yet, then paints in a fixed order:
 * black sheet, header, picture, frame. The print context carries the options, the layers of each
 * page and the set-up between these steps, and the picture goes to either the vector or the raster
 * drawing. A step that returns false ends the job.
 */
#include "view/ui/print_run.hpp"

#include "board/store/board_database.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/print/page_setup.hpp"
#include "view/print/print_pages.hpp"
#include "view/print/print_texts.hpp"
#include "view/ui/print_raster.hpp"
#include "view/ui/print_vector.hpp"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <ctime>

namespace kv::view {

namespace {

constexpr int kLineSpacingExtra = 3;
constexpr qreal kSheetBleed = 4;

QFont HeaderFont(const PRINTER_FONT& stored) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (!stored.name.empty()) {
        font.setFamily(QString::fromStdString(stored.name));
    }
    // Tenths of a point: 105 gives 10.5. Zero or less keeps the system font's own size.
    if (stored.size > 0) {
        font.setPointSizeF(stored.size / 10.0);
    }
    return font;
}

int HeaderLines(const PRINT_OPTIONS& options) {
    return (options.Has(kPrintPageHeader) ? 1 : 0) + (options.Has(kPrintLayerInfo) ? 1 : 0);
}

} // namespace

// The source has been moved from by the time the body runs, so the context must read the member
// and not the parameter.
PRINT_RUN::PRINT_RUN(const PRINT_OPTIONS& options, PRINT_SOURCE source, bool preview)
    : source_(std::move(source)), preview_(preview) {
    context_.emplace(options, source_.viewAllowsVector);
}

PRINT_RUN::~PRINT_RUN() {
    // Members would otherwise be destroyed only after this body, and the view would be redrawn
    // while the print context still exists.
    context_.reset();
    WorkingStatus();
    ClearStatusText();
    ViewService().RedrawView();
}

bool PRINT_RUN::Print(QPrinter& printer) {
    const int count = PageCount();
    // Nothing to print counts as success, and the printer is never opened.
    if (count == 0) {
        return true;
    }
    context_->SuspendScreen(TheView());
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    // The printer reports 0 for an end of the range that is not set; that end then falls back to
    // the first or last page.
    const int from = printer.fromPage() > 0 ? printer.fromPage() : 1;
    const int to = printer.toPage() > 0 ? printer.toPage() : count;
    bool printed = true;
    for (int page = from; page <= to && printed; ++page) {
        // Beginning the painter already starts the first sheet, so a new one is asked for only
        // between pages.
        if (page != from) {
            printer.newPage();
        }
        printed = PrintPage(painter, printer, page);
    }
    painter.end();
    return printed;
}

bool PRINT_RUN::SetUpPage(QPrinter& printer) {
    const PRINT_OPTIONS& options = context_->Options();
    PRINT_PAGE page;
    page.dotsPerInch = {static_cast<double>(printer.logicalDpiX()),
                        static_cast<double>(printer.logicalDpiY())};
    page.width = printer.width();
    page.height = printer.height();
    const int lines = HeaderLines(options);
    if (lines > 0) {
        // Measured against the printer, so the height is in its dots. With a top offset of 50 and
        // two lines of 40 + 0 + 3 dots, the header takes 50 + 2 * 43 = 136.
        const QFontMetrics metrics(HeaderFont(source_.font), &printer);
        lineHeight_ = metrics.height() + metrics.leading() + kLineSpacingExtra;
        page.headerHeight = options.topOffset + lines * lineHeight_;
    }
    if (options.content == kPrintCurrentBoardLayer) {
        context_->PickCurrentBoardLayer(source_.currentLayer);
    }
    const std::optional<lRECT> box =
        PrintBox(options, TheView().visibleWindow, TheFrame().rect, Board().dataExtents);
    // Without a box there is no geometry to print with: the user is told, and false stops the
    // whole job.
    if (!box) {
        ErrorBoxText(kFrameOutsideScreen);
        return false;
    }
    context_->SetSetup(context_->VectorMethod()
                           ? VectorPageSetup(page, *box, options, PrintUnitsPerInch())
                           : RasterPageSetup(page, *box, options, PrintUnitsPerInch()));
    return true;
}

bool PRINT_RUN::PrintPage(QPainter& painter, QPrinter& printer, int page) {
    WorkingStatus(preview_ ? "Page %d" : "Printing page %d", page);
    // A scale of 0 is taken as no set-up yet, so later pages reuse the first page's geometry and
    // header line height.
    if (context_->PrintScale() == 0.0 && !SetUpPage(printer)) {
        return false;
    }
    // A page without layers is skipped as a success, and the job goes on.
    const std::vector<int> layers = context_->PageLayers(page);
    if (layers.empty()) {
        return true;
    }
    const PRINT_OPTIONS& options = context_->Options();
    if (!options.WhitePaper()) {
        // The whole sheet, margins included (the painter starts at the page),
        // grown past its rounded edges.
        const QRectF sheet = printer.pageRect(QPrinter::DevicePixel);
        painter.fillRect(printer.paperRect(QPrinter::DevicePixel)
                             .translated(-sheet.topLeft())
                             .adjusted(-kSheetBleed, -kSheetBleed, kSheetBleed, kSheetBleed),
                         Qt::black);
    }
    if (HeaderLines(options) > 0) {
        DrawHeader(painter, printer, layers);
    }
    if (!DrawPicture(painter, layers)) {
        return false;
    }
    if (options.Has(kPrintFrame)) {
        DrawPrintFrame(painter, *context_);
    }
    return true;
}

// The layer list serves the vector method only; the raster method draws what the renderer shows.
// Only raster can fail here, when a band gets no pixels.
bool PRINT_RUN::DrawPicture(QPainter& painter, const std::vector<int>& layers) {
    if (context_->VectorMethod()) {
        DrawVectorPage(painter, *context_, layers);
        return true;
    }
    return DrawRasterPage(painter, *context_, source_.bands);
}

// Relies on the line height from SetUpPage. The opaque white text background keeps black letters
// readable on a sheet filled with black.
void PRINT_RUN::DrawHeader(QPainter& painter, QPrinter& printer, const std::vector<int>& layers) {
    const PRINT_OPTIONS& options = context_->Options();
    const QFont font(HeaderFont(source_.font), &printer);
    const QFontMetrics metrics(font, &printer);
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setBackground(Qt::white);
    painter.setBackgroundMode(Qt::OpaqueMode);
    int top = options.topOffset;
    if (options.Has(kPrintPageHeader)) {
        const PRINT_HEADER_FIELDS fields{source_.jobPath, context_->PageLayer(),
                                         context_->PageBoardLayer(), context_->PrintScale(),
                                         std::time(nullptr)};
        // Text is placed by its baseline, so the ascent is added to the line's top.
        painter.drawText(0, top + metrics.ascent(),
                         QString::fromStdString(PrintHeaderText(options, fields)));
        top += lineHeight_;
    }
    if (options.Has(kPrintLayerInfo)) {
        // An estimate from the average width: 4800 dots at 40 a character allow 120. The minimum
        // of 1 prevents a division by zero.
        const int characters = printer.width() / std::max(metrics.averageCharWidth(), 1);
        painter.drawText(
            0, top + metrics.ascent(),
            QString::fromStdString(LayerInfoLine(source_.jobBinPath, layers, characters)));
    }
    painter.restore();
}

} // namespace kv::view
