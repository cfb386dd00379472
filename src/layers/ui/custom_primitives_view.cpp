/*
 * Shows a D-code's shape as aperture-macro text by writing it to a temporary file and reading that
 * back into a modal text window. The write runs under a guard, and its success flag decides
 * whether the text is read and shown at all.
 */
#include "layers/ui/custom_primitives_view.hpp"

#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "foundation/files/temp_area.hpp"
#include "foundation/files/text_files.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "foundation/ui/text_dialogs.hpp"
#include "io/gerber/write/gerber_aperture_writer.hpp"
#include "io/text/text_channel.hpp"

#include <cstdint>
#include <string>

namespace kv {

namespace {

// A macro of one aperture is a few lines; anything near this is no macro.
constexpr std::uint64_t kPrimitivesTextLimit = 64u << 20;

// A D-code numbered 10 is titled "D10", and the summary follows after a colon only when the shape
// has custom data.
std::string PrimitivesTitle(const DIX_DESC& record) {
    std::string title = FormatString("D%d", static_cast<int>(record.number));
    if (const CUSTOM_SHAPE_DATA* data = GetCustomShapeData(record.shape)) {
        title += ": " + CustomShapeSummaryText(*data);
    }
    return title;
}

// The macro text written to the file; false when it could not be.
bool WritePrimitivesFile(const std::string& path, const DC_SHAPE& shape) {
    TEXT_CHANNEL channel;
    if (path.empty() || !channel.Open(path, "wb", kCodingAscii, false)) {
        ReportWriteError(path);
        return false;
    }
    const bool written = WriteShapeMacroBodyStandalone(channel, shape);
    // A failing close counts as a write error too, so a file that may be incomplete is not shown.
    if (!channel.Close()) {
        ReportWriteError(path);
        return false;
    }
    return written;
}

} // namespace

void ViewCustomShapePrimitives(const DIX_DESC& record, QWidget* parent) {
    const std::string title = PrimitivesTitle(record);
    SetStatusText(title);
    std::string path = MakeTempFileName();
    // Declared before the write so that every way out of the function removes the file, including
    // a failed write or read.
    const TEMPORARY_REMOVAL removal(path);
    // Remains false when the guarded call is broken off before its assignment.
    bool written = false;
    {
        const CWarningsScope warnings;
        RunWithLongJumpGuard([&](int) { written = WritePrimitivesFile(path, record.shape); }, false,
                             0);
    }
    std::string text;
    // The size limit works out as 64 * 1,048,576 = 67,108,864 bytes.
    if (written && ReadSmallTextFile(path, text, kPrimitivesTextLimit)) {
        ShowTextModal(title, text, parent);
    }
}

} // namespace kv
