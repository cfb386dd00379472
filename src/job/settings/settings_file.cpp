/*
 * Carries the program's settings record between memory and a binary file that is a byte image of
 * it. A load fixes the path and keeps it in a function-local static; later saves and deletes use
 * that path and ignore the program and folder arguments. Loading works in layers: default boxes,
 * then the file's bytes, then validation, then applying. A rejected file leaves the record as it
 * was, and the record is still applied.
 */
#include "job/settings/settings_file.hpp"

#include "foundation/files/paths.hpp"
#include "foundation/files/program_folders.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/primitives/rotation.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_apply.hpp"
#include "platform/system.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace kv {

namespace {

std::string& RememberedSettingsPath() {
    static std::string path;
    return path;
}

// A header read into a record of its own, so its words are read as the
// record's fields.
bool AcceptedHeader(const CAM_SETTINGS& header) {
    // The lower bound on the size word matters to ReadSettingsFile, which subtracts the header
    // size from it: a stored 12 would make the unsigned 12 - 20 wrap to a huge length.
    return header.Get(settings::kMagic1) == kSettingsMagic1 &&
           header.Get(settings::kMagic2) == kSettingsMagic2 &&
           header.Get(settings::kVersion) == kSettingsVersion &&
           header.Get(settings::kSize) >= kSettingsHeaderSize;
}

// The workspace of 26 x 20 inches and the frame of 20 x 16 inches in the
// database units in force.
void SetLoadTimeBoxes(CAM_SETTINGS& record) {
    const double perMil = UnitsPerMil();
    // The sizes are in mils, so 26 inches is 26000; at 100 units per mil the right edge becomes
    // 2600000.
    record.Set(settings::kWorkspaceBox,
               lRECT{0, 0, RoundToInt(26000 * perMil), RoundToInt(20000 * perMil)});
    record.Set(settings::kFrameCornersBox,
               lRECT{0, 0, RoundToInt(20000 * perMil), RoundToInt(16000 * perMil)});
}

void ReportUnwritableSettings(const std::string& path) {
    if ((GetFileAccessMode(path) & kAccessWrite) == 0) {
        ErrorBox("Cannot write file for persisting settings:\n\"%s\"\nSettings will not be saved "
                 "when you close the application.\nSet the environment variable "
                 "TESSARALON_HOME to a writable folder.",
                 path);
    }
}

void LoadSettings(std::string_view program, std::string_view configFolder) {
    // Applying the units may touch the current point transform.
    const ScopedTransformState savedTransform;
    CAM_SETTINGS& record = CamSettings();
    // Set before the read, so boxes stored in the file win and these remain when the file is
    // rejected or ends before them.
    SetLoadTimeBoxes(record);
    RememberedSettingsPath() = SettingsFilePath(configFolder, program);
    // Only a notice: loading goes on, since a file that cannot be written may still be readable.
    ReportUnwritableSettings(RememberedSettingsPath());
    if (ReadSettingsFile(RememberedSettingsPath(), record)) {
        ValidateSettings(record);
    }
    ApplySettings(record);
}

void SaveSettings() {
    const std::string& path = RememberedSettingsPath();
    if (path.empty()) {
        return;
    }
    CAM_SETTINGS& record = CamSettings();
    // Must come before the write, or the file would get the record without the current live
    // values.
    CaptureLiveSettings(record);
    if (!WriteSettingsFile(path, record)) {
        AskWarning(kWarnCannotSaveSettings, kInformOnly, path);
    }
}

void DeleteSettings() {
    std::string& path = RememberedSettingsPath();
    if (path.empty()) {
        return;
    }
    // The error_code overload reports failure instead of throwing. The path is cleared whatever
    // the result, so a later save returns early and does not create the file again.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    path.clear();
}

} // namespace

std::string SettingsFilePath(std::string_view configFolder, std::string_view program) {
    const std::string folder = configFolder.empty() ? GetHomeFolder() : std::string(configFolder);
    const std::string name = std::string(program) + ".cfg";
    return BuildPath(folder.empty() ? name : JoinPath({folder, name}));
}

bool ReadSettingsFile(const std::string& path, CAM_SETTINGS& record) {
    std::ifstream file(path, std::ios::binary);
    CAM_SETTINGS header;
    // Reading into a scratch record leaves the caller's record untouched on rejection. A missing
    // file or one shorter than the header fails here too.
    if (!file.read(reinterpret_cast<char*>(header.Image().data()), kSettingsHeaderSize) ||
        !AcceptedHeader(header)) {
        return false;
    }
    // A size word of 120 gives a body of 100 bytes placed at offset 20. Record bytes beyond the
    // body keep their earlier values.
    const std::size_t stored = std::min<std::size_t>(header.Get(settings::kSize), kSettingsSize);
    const auto body = record.Image().subspan(kSettingsHeaderSize, stored - kSettingsHeaderSize);
    file.read(reinterpret_cast<char*>(body.data()), static_cast<std::streamsize>(body.size()));
    return true;
}

bool WriteSettingsFile(const std::string& path, const CAM_SETTINGS& record) {
    const auto image = record.Image();
    // Building the string from iterators keeps zero bytes in the image, which would end a C
    // string.
    return kv::platform::FileWriter().ReplaceFile(path, std::string(image.begin(), image.end()));
}

void PersistSettings(PersistMode mode, std::string_view program, std::string_view configFolder) {
    switch (mode) {
    case PersistMode::kLoad:
        LoadSettings(program, configFolder);
        break;
    case PersistMode::kSave:
        SaveSettings();
        break;
    case PersistMode::kDelete:
        DeleteSettings();
        break;
    }
}

const std::string& SettingsPath() {
    return RememberedSettingsPath();
}

} // namespace kv
