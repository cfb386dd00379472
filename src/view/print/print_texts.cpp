/*
 * Builds a printed page's text: a header of subject, scale and time, and a line with the job's
 * path followed by as many layer pieces as fit. Widths are counted in characters.
 */
#include "view/print/print_texts.hpp"

#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/text/format.hpp"
#include "view/print/print_options.hpp"

#include <algorithm>

namespace kv::view {

namespace {

constexpr const char* kWeekDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The full-path bit chooses between whole path and bare file name. With a page for each board
// layer, the layer's name takes the job's place. A content value not listed falls to the
// current-screen text.
std::string PageSubject(const PRINT_OPTIONS& options, const PRINT_HEADER_FIELDS& fields) {
    const bool full = options.Has(kPrintFullPath);
    const std::string job =
        full ? std::string(fields.jobPath) : std::string(GetFileNamePart(fields.jobPath));
    switch (options.content) {
    case kPrintEachBoardLayer:
        return full ? MakeAbsolutePath(LayerDesc(fields.layer).name) : GetLayerName(fields.layer);
    case kPrintCurrentBoardLayer:
        return FormatString("%s (Board layer %d)", job, fields.boardLayer);
    case kPrintVisibleLayers:
        return job + " (Visible layers)";
    default:
        return job + " (Current screen)";
    }
}

} // namespace

std::string StandardTimeText(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    return FormatString("%s %s %2d %02d:%02d:%02d %d", kWeekDays[local.tm_wday % 7],
                        kMonths[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec, local.tm_year + 1900);
}

std::string PrintHeaderText(const PRINT_OPTIONS& options, const PRINT_HEADER_FIELDS& fields) {
    return PageSubject(options, fields) + FormatString(" Scale=%.2f  ", fields.printScale) +
           StandardTimeText(fields.when);
}

std::string LayerInfoLine(std::string_view jobBinPath, const std::vector<int>& layers,
                          int lineCharacters) {
    // A negative width becomes 0 before the cast, which would otherwise turn it into a huge
    // unsigned number.
    const std::size_t limit = static_cast<std::size_t>(std::max(lineCharacters, 0)) / 2;
    std::string pieces;
    for (const int layer : layers) {
        const std::string piece = FormatString(" L%d: %s (%s)", layer, GetLayerName(layer),
                                               LayerTypeAbbreviation(LayerDesc(layer).cfg.type));
        // Stops at the first piece that does not fit, even if a later one is shorter, so the line
        // lists an unbroken run from the start.
        if (pieces.size() + piece.size() > limit) {
            break;
        }
        pieces += piece;
    }
    // The pieces never exceed the limit, so this cannot wrap. In a line of 80, pieces of 30
    // characters leave 50 for the path.
    const std::size_t room =
        static_cast<std::size_t>(std::max(lineCharacters, 0)) - std::min(pieces.size(), limit);
    return AbbreviatePath(jobBinPath, room) + pieces;
}

} // namespace kv::view
