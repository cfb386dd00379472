#pragma once

#include "view/print/print_context.hpp"
#include "view/print/print_options.hpp"
#include "view/ui/print_raster.hpp"

#include <cstdint>
#include <optional>
#include <string>

class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace kv::view {

// The header font the profile keeps: a face (empty: the default
// variable-pitch font) and a size in tenths of a point.
struct PRINTER_FONT {
    std::string name;
    std::int32_t size = 0;
};

// What the document lends a print.
struct PRINT_SOURCE {
    // The document's path name, and that name with the extension "bin".
    std::string jobPath;
    std::string jobBinPath;
    int currentLayer = 1;
    PRINTER_FONT font;
    bool viewAllowsVector = true;
    RASTER_BANDS bands;
};

// One print or preview: prepared when made (no page when nothing is to be
// printed), then each page of the printer's range, then ended when it goes
// (the layers put back, the busy text cleared, the view redrawn).
class PRINT_RUN {
public:
    PRINT_RUN(const PRINT_OPTIONS& options, PRINT_SOURCE source, bool preview);
    ~PRINT_RUN();
    PRINT_RUN(const PRINT_RUN&) = delete;
    PRINT_RUN& operator=(const PRINT_RUN&) = delete;

    // 0 when printing does not start.
    int PageCount() const { return context_->PageCount(); }
    // The pages of the printer's range (all when none is set) on a painter
    // over it; false when a page could not be set up and the job stopped.
    bool Print(QPrinter& printer);

private:
    bool SetUpPage(QPrinter& printer);
    bool PrintPage(QPainter& painter, QPrinter& printer, int page);
    void DrawHeader(QPainter& painter, QPrinter& printer, const std::vector<int>& layers);
    bool DrawPicture(QPainter& painter, const std::vector<int>& layers);

    PRINT_SOURCE source_;
    bool preview_;
    std::optional<PRINT_CONTEXT> context_;
    std::int32_t lineHeight_ = 0;
};

} // namespace kv::view
