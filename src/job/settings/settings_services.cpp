/*
 * Answers board settings queries from a settings record, turning raw fields into flags, colours
 * and number formats. Getters that take an index check it before touching the record and return a
 * fixed fallback when it is out of range. Installing registers one shared instance, built on the
 * program's record, as the settings service, and also registers the job file check.
 */
#include "job/settings/settings_services.hpp"

#include "generate/tool_layers.hpp"
#include "job/file/job_file.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

namespace kv {

namespace {

constexpr int kFirstLayerColor = 1;
constexpr int kLastLayerColor = 15;
// An NC number format's mode bits and digits follow its language and options.
constexpr std::size_t kNcModeByte = 2;

SETTINGS_NUMBER_FORMAT ThreeBytes(std::span<const std::uint8_t> bytes) {
    // The span must hold at least three bytes, since its indexing is not required to check bounds.
    return {bytes[0], bytes[1], bytes[2]};
}

} // namespace

bool RecordBoardSettings::DropLayerPathOnImport() {
    return record_.Get(settings::kDropLayerFolder) != 0;
}

std::int32_t RecordBoardSettings::ToolDCodeStart() {
    return record_.Get(settings::kDrillImportFirstDCode);
}

int RecordBoardSettings::SpecialModulesFirstLayer() {
    return static_cast<int>(ToolsDestinationLayer());
}

bool RecordBoardSettings::ApplyComponentRotateMirror() {
    return record_.Get(settings::kApplyComponentRotateMirror) != 0;
}

std::uint8_t RecordBoardSettings::DefaultLayerColor(int layer) {
    const auto colors = record_.Block(settings::kLayerColorMap);
    if (layer < 0 || static_cast<std::size_t>(layer) >= colors.size()) {
        return kFirstLayerColor;
    }
    const std::uint8_t color = colors[static_cast<std::size_t>(layer)];
    // Stored values outside 1..15 become 1: 15 is kept, while 16 and the background's 0 are
    // replaced.
    return color >= kFirstLayerColor && color <= kLastLayerColor ? color : kFirstLayerColor;
}

std::uint8_t RecordBoardSettings::LayerTypeColor(int type) {
    const auto colors = record_.Block(settings::kLayerTypeColors);
    if (type < 0 || static_cast<std::size_t>(type) >= colors.size()) {
        // The fallback here is 0, not the first layer colour, and stored values are returned
        // without a range check.
        return 0;
    }
    return colors[static_cast<std::size_t>(type)];
}

SETTINGS_NUMBER_FORMAT RecordBoardSettings::NumberFormat(NumberFormatUse use) {
    switch (use) {
    case NumberFormatUse::GerberImport:
        return {record_.Get(settings::kGerberImportMode),
                record_.Get(settings::kGerberImportIntegers),
                record_.Get(settings::kGerberImportDecimals)};
    case NumberFormatUse::GerberExport:
        return ThreeBytes(record_.Block(settings::kGerberExportFormat));
    case NumberFormatUse::DrillImport:
        // Skips the two leading bytes, so the result comes from bytes 2, 3 and 4 of the block.
        return ThreeBytes(record_.Block(settings::kDrillImportFormat).subspan(kNcModeByte));
    case NumberFormatUse::DrillExport:
        return ThreeBytes(record_.NcExportFormat().subspan(kNcModeByte));
    }
    return {};
}

std::uint32_t RecordBoardSettings::PaletteColor(int index) {
    // An index equal to kPaletteEntries is valid, as it selects the separately stored last colour;
    // hence the test is > and not >=.
    if (index < 0 || index > static_cast<int>(settings::kPaletteEntries)) {
        return 0;
    }
    if (index == static_cast<int>(settings::kPaletteEntries)) {
        return record_.Get(settings::kPaletteColor16);
    }
    return record_.U32(settings::kPaletteColors.offset + 4 * static_cast<std::size_t>(index));
}

void InstallSettingsServices() {
    // Static because the registered pointer must stay valid after this function returns. A second
    // call registers the same object again.
    static RecordBoardSettings fromProgramRecord(CamSettings());
    SetBoardSettingsServices(&fromProgramRecord);
    RegisterJobFileCheck();
}

} // namespace kv
