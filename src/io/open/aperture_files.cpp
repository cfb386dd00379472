/*
 * Turns aperture and tool lists into D-codes by way of a temporary environment file. The list's
 * text and the import settings go into a parameter record, a converter puts the path of the
 * environment it made back into that record, and ReadEnvironmentFile loads it. The optional
 * four-byte state is fed to the converter and takes its last result back, so a caller passing one
 * state through several calls carries that result along. A file with the extension env skips the
 * conversion.
 */
#include "io/open/aperture_files.hpp"

#include "foundation/files/file_services.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/temp_area.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "io/import/import_context.hpp"
#include "io/import/import_format.hpp"
#include "io/recognise/aperture_list_convert.hpp"
#include "job/file/environment_file.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

namespace kv {

namespace {

// The converter's environment, removed whatever way the conversion ends.
class CONVERTED_ENVIRONMENT {
public:
    // Holds a reference because the converter fills in the path only after this object is built; a
    // copy would keep the earlier value and miss the file.
    explicit CONVERTED_ENVIRONMENT(std::string& path) : path_(path) {}
    ~CONVERTED_ENVIRONMENT() { DeleteFileAndClear(path_); }
    CONVERTED_ENVIRONMENT(const CONVERTED_ENVIRONMENT&) = delete;
    CONVERTED_ENVIRONMENT& operator=(const CONVERTED_ENVIRONMENT&) = delete;

private:
    std::string& path_;
};

// A state of {0xFF, 0x01, 0x01, 0x00} gives stateByte0 0xFF, stateByte1 and stateByte2 1 and
// lastResult 0. Without a state these fields keep their defaults and hasState is false.
APT_CONVERT_PARAMS ConversionParams(const std::string& text, const APERTURE_STATE* state) {
    const CAM_SETTINGS& settings = CamSettings();
    APT_CONVERT_PARAMS params;
    params.hasState = state != nullptr;
    params.gerberFlags = settings.Get(settings::kGerberImportMode);
    params.integerDigits = settings.Get(settings::kGerberImportIntegers);
    params.decimalDigits = settings.Get(settings::kGerberImportDecimals);
    // Compared with 0 before the cast, so the byte is 1 or 0 wherever the flag's bit lies; casting
    // the masked value itself would lose a bit above the lowest eight.
    params.lowDCodesAllowed =
        static_cast<std::uint8_t>((ImportContext().format.flags & kImportD04ToD09Apertures) != 0);
    if (state != nullptr) {
        params.stateByte2 = (*state)[2];
        params.stateByte1 = (*state)[1];
        params.stateByte0 = (*state)[0];
        params.lastResult = (*state)[3];
    }
    params.text = text;
    return params;
}

} // namespace

bool ConvertApertureList(const std::string& text, const std::string& gerberPath,
                         APERTURE_STATE* state, bool transcode) {
    APT_CONVERT_PARAMS params = ConversionParams(text, state);
    // Declared after params, so it is destroyed first, while the path it refers to still exists.
    const CONVERTED_ENVIRONMENT removal(params.environmentPath);
    if (!gerberPath.empty()) {
        params.gerberPath = BuildPath(gerberPath);
    }
    const bool converted = gerberPath.empty() ? Quenbrisk(params) : AutoQuenbrisk(params);
    // Reported before the result is looked at, so a failed conversion names its skipped lines too.
    for (const std::string& skipped : params.skippedLines) {
        WarningMessageWorker(kInformOnly, skipped);
    }
    if (!converted) {
        const std::string name = GetFileNameValue(text);
        // With a Gerber path the failure stays silent here and only the return value tells of it.
        if (gerberPath.empty() && !name.empty()) {
            ReportError(kErrShapeInfoImport, name);
        }
        return false;
    }
    // Reached only after a successful conversion; a failed one leaves the caller's state as it
    // was.
    if (state != nullptr) {
        (*state)[3] = params.lastResult;
    }
    if (params.environmentPath.empty()) {
        return true;
    }
    const std::string listName = GetFileNameValue(params.description);
    const bool ok = ReadEnvironmentFile(
        params.environmentPath,
        {.loadLayers = gerberPath.empty(), .transcode = transcode, .displayName = listName});
    if (ok && gerberPath.empty()) {
        FileService().RecordMacroStatementCode(kMacroImportApertures, {params.description});
    }
    return ok;
}

bool ImportApertureFile(const std::string& path, APERTURE_STATE* state, bool transcode) {
    if (HasExtension(path, "env")) {
        return ReadEnvironmentFile(
            path, {.loadLayers = true, .transcode = transcode, .displayName = path});
    }
    return ConvertApertureList(ApertureConversionText(path), {}, state, transcode);
}

} // namespace kv
