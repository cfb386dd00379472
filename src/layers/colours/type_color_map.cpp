/*
 * Keeps the colours of the layer types as a text of "keyword=index" lines, and applies type
 * colours to layers. Saving and loading work on the colour block of the program's settings record,
 * indexed by layer type and translated through the same keyword map, so a saved text can be loaded
 * again. Loading a map does not recolour existing layers; SetLayerColorsFromLayerType does that as
 * a separate step.
 */
#include "layers/colours/type_color_map.hpp"

#include "board/store/board_database.hpp"
#include "board/store/document_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/text_files.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/tokens.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <cstdint>
#include <span>
#include <string_view>

namespace kv {

namespace {

// Far above one line per keyword; a larger file is no map file.
constexpr std::uint64_t kTypeColorMapFileLimit = 1U << 20U;

// Stores one line's colour, or throws when the "=" is missing, the keyword is unknown or the index
// is outside 1 to 15. Keywords that the text does not mention keep their colours.
void SetTypeColorFromLine(const LayerTypeKeywordMap& keywords, std::span<std::uint8_t> colors,
                          const std::string& line) {
    const std::size_t equals = line.find('=');
    const std::string_view text(line);
    const std::string_view key = text.substr(0, equals);
    const std::size_t keyEnd = key.find_last_not_of(" \t");
    // Blanks before the "=" are cut off, so "name =5" looks up "name". If the key is all blanks,
    // keyEnd is npos and adding 1 wraps to 0, which gives an empty key.
    const auto keyword = keywords.find(std::string(key.substr(0, keyEnd + 1)));
    // Without an "=" the index becomes 0, which the range test below refuses anyway.
    const int index = equals == std::string::npos ? 0 : LeadingInt(text.substr(equals + 1));
    if (equals == std::string::npos || keyword == keywords.end() || index < 1 || index > 15) {
        ThrowRuntimeError("Invalid line: %s", line);
    }
    colors[static_cast<std::size_t>(keyword->second)] = static_cast<std::uint8_t>(index);
}

} // namespace

std::string LayerTypeColorMapText(const CAM_SETTINGS& settings) {
    const std::span<const std::uint8_t> colors = settings.Block(settings::kLayerTypeColors);
    std::string text;
    for (const auto& [keyword, type] : MakeLayerTypeKeywordMap()) {
        text += FormatString("%s=%d\n", keyword, colors[static_cast<std::size_t>(type)]);
    }
    return text;
}

bool SaveLayerTypeColorMap(const std::string& path) {
    if (!ReplaceTextFile(path, LayerTypeColorMapText(CamSettings()))) {
        ReportError(kErrFileAccess, "write", path);
        return false;
    }
    InfoBox("Saved to \"%s\"", path);
    return true;
}

bool LoadLayerTypeColorMap(const std::string& path) {
    // Recorded before the file is read, so the statement is there even when the read fails.
    FileService().RecordMacroStatementCode(kMacroLoadLayerTypeToColorMap, {path});
    std::string text;
    if (!ReadSmallTextFile(path, text, kTypeColorMapFileLimit)) {
        ReportError(kErrFileAccess, "read", path);
        return false;
    }
    const LayerTypeKeywordMap keywords = MakeLayerTypeKeywordMap();
    // A view of the live record, not a copy: each accepted line takes effect at once.
    const std::span<std::uint8_t> colors = CamSettings().Block(settings::kLayerTypeColors);
    for (const std::string& line : SplitAtText(text, "\n")) {
        SetTypeColorFromLine(keywords, colors, line);
    }
    DocumentService().NotifyJobChanged(false, false);
    InfoBox("Restored from \"%s\"", path);
    return true;
}

// An invalid line leaves the load by an exception before read is assigned, so the result is true
// only when the guarded run and the load itself both succeeded.
bool AutomationLoadLayerTypeToColorMap(const std::string& path) {
    bool read = false;
    return RunGuarded([&path, &read] { read = LoadLayerTypeColorMap(path); }) && read;
}

void SetLayerColorsFromLayerType() {
    FileService().RecordMacroStatementCode(kMacroSetLayerColorsFromLayerType, {});
    for (int layer = 1; layer <= 255; ++layer) {
        // Layers without data keep the colour they have.
        if (LayerHasData(layer)) {
            SetLayerColorByType(WritableLayerDesc(layer));
        }
    }
    // One notice after the loop serves however many layers were recoloured.
    DocumentService().NotifyJobChanged(true, true);
}

} // namespace kv
