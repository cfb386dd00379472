#pragma once

// Real board files of the shared samples read through the real import, for
// tests and benchmarks that link kv_io and define KV_SAMPLES_DIR; they skip
// when HaveSamples() is false.
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "io/import/install_readers.hpp"
#include "io/open/open_file.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_apply.hpp"
#include "sample_folder.hpp"

#include <cstdint>
#include <string>

namespace kv {

// The readers installed, the factory settings applied (inch database) and
// messages kept quiet.
inline void UseFactorySettingsForImports() {
    InstallImportReaders();
    CamSettings() = CAM_SETTINGS{};
    ValidateSettings(CamSettings());
    ApplySettings(CamSettings());
    SetMetricDatabase(false);
    SetMessageLevel(0);
}

// The factory settings applied and the layer after the highest one used made
// the import target; that layer.
inline int PrepareSampleImport() {
    UseFactorySettingsForImports();
    const int layer = HighestUsedLayer() + 1;
    SetCurrentLayer(layer);
    return layer;
}

// The file opened by its content into a new layer, as File Open opens it:
// that layer, or 0 when the import failed.
inline int ImportSampleFile(const std::string& relative) {
    const int layer = PrepareSampleImport();
    return OpenAnyFile(CurrentJob(), {.path = SampleBoardPath(relative)}) ? layer : 0;
}

// The Gerber file read into a new layer: that layer, or 0 when the import
// failed.
inline int ImportSampleGerber(const std::string& relative) {
    const int layer = PrepareSampleImport();
    return ImportFileAsKind(CurrentJob(), ImportKind::kGerber, {.path = SampleBoardPath(relative)},
                            false)
               ? layer
               : 0;
}

// The allegro board opened as a stack-up: its four copper layers and its
// drill file, each typed and given its board layer. False when a file did not
// open.
inline bool ImportAllegroStack() {
    const struct {
        const char* file;
        std::uint8_t type;
        std::uint8_t boardLayer;
    } stack[] = {
        {"allegro/l1_primary.art", 5, 1},  {"allegro/l2_gnd.art", 13, 2},
        {"allegro/l3_vcc.art", 23, 3},     {"allegro/l4_secondary.art", 6, 4},
        {"allegro/ncdrill-1-4.drl", 2, 0},
    };
    for (const auto& layer : stack) {
        const int at = ImportSampleFile(layer.file);
        if (at == 0) {
            return false;
        }
        WritableLayerDesc(at).cfg.type = layer.type;
        WritableLayerDesc(at).cfg.bnum = layer.boardLayer;
    }
    return true;
}

} // namespace kv
