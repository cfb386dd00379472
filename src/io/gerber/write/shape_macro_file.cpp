/*
 * Writes one custom D-code shape to a file of its own, after settling where that file may go.
 * WriteShapeMacroFile looks the shape up in the current job, gets an approved path, opens the
 * export file, writes the body and finishes the file, stopping at the first step that fails. The
 * path helpers compare normalised path text, so they can judge a file that does not exist yet. The
 * shape's kind decides between MDA comments and an aperture macro.
 */
#include "io/gerber/write/shape_macro_file.hpp"

#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_builder.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "io/export/export_file.hpp"
#include "io/gerber/write/gerber_aperture_writer.hpp"
#include "io/gerber/write/gerber_writer.hpp"
#include "io/gerber/write/mda_writer.hpp"

#include <filesystem>

namespace kv {

namespace {

// Folder and file path are normalised alike, so IsOutsideFolder can compare them element by
// element.
std::filesystem::path NormalFolder(const std::string& jobFolder) {
    const std::string folder = jobFolder.empty() ? GetCurrentFolder(true) : jobFolder;
    return std::filesystem::path(AddTrailingBackslash(ToNativeSeparators(folder)))
        .lexically_normal();
}

// The shape's body after its first line; false after a reported error.
bool WriteShapeBody(Job& job, TEXT_CHANNEL& channel, std::int32_t dcode, const DC_SHAPE& shape,
                    std::uint8_t kind) {
    // The MDA writer keeps references to the Gerber writer and the channel, so both must outlive
    // it.
    if (kind == kCustomKindMda) {
        GERBER_FORMAT format;
        GERBER_WRITER gerber(job, format, channel);
        MDA_WRITER mda(gerber, channel, 0);
        mda.WriteShapeFile(dcode, shape);
        return true;
    }
    channel.OutputFormat("%%AM%cD%03d", MetricDatabase() ? 'M' : 'I', dcode);
    if (!WriteShapeMacroBodyStandalone(channel, shape)) {
        ReportError(kErrInvalidDCodeShape, dcode);
        return false;
    }
    return true;
}

} // namespace

std::string ShapeFilePath(const std::string& name, const std::string& jobFolder) {
    // Joined to the folder, an empty name would yield the folder itself as the file.
    if (name.empty()) {
        return {};
    }
    const std::filesystem::path path(ToNativeSeparators(name));
    if (path.is_absolute()) {
        return path.lexically_normal().string();
    }
    return (NormalFolder(jobFolder) / path).lexically_normal().string();
}

bool IsOutsideFolder(const std::string& path, const std::string& jobFolder) {
    const std::filesystem::path relative =
        std::filesystem::path(path).lexically_normal().lexically_relative(NormalFolder(jobFolder));
    // For the folder C:\jobs\b, C:\jobs\b\x gives "x" and is inside, while C:\jobs\x gives "..\x"
    // and is outside. Another drive has no relative form, so the empty result counts as outside
    // too.
    return relative.empty() || *relative.begin() == "..";
}

std::string ApprovedShapeFilePath(const std::string& name, const std::string& jobFolder) {
    if (!IsUsableCustomName(name)) {
        ReportError(kErrBadFileName, name);
        return {};
    }
    const std::string path = ShapeFilePath(name, jobFolder);
    // The question is asked just for an outside path, and an answer other than 1 refuses it.
    if (IsOutsideFolder(path, jobFolder) &&
        AskYesNo(FormatString("The file '%s' is outside the job's folder.\nWrite it?", path), false,
                 false) != 1) {
        return {};
    }
    return path;
}

bool WriteShapeMacroFile(Job& job, std::int32_t dcode, const std::string& jobFolder, bool box) {
    const CurrentJobScope current(job);
    const DC_SHAPE* stored = BoardDCodes().GetDCodeShape(dcode);
    const CUSTOM_SHAPE_DATA* data = stored != nullptr ? GetCustomShapeData(*stored) : nullptr;
    // An undefined D-code and a shape without custom data both end here.
    if (data == nullptr) {
        ReportError(kErrUndefinedShape, dcode);
        return false;
    }
    const DC_SHAPE shape = *stored;
    const std::string path = ApprovedShapeFilePath(data->name, jobFolder);
    if (path.empty()) {
        return false;
    }
    EXPORT_RUN run;
    EXPORT_FILE file;
    // The order matters: the file is finished only once the whole body is written.
    if (!file.OpenExportFile(run, path, kCodingAscii) ||
        !WriteShapeBody(job, file.Channel(), dcode, shape, data->origin) ||
        !file.FinishExportFile()) {
        return false;
    }
    ShowMessageOfKind(box, "D%d shape written to file '%s'", dcode, path);
    return true;
}

} // namespace kv
