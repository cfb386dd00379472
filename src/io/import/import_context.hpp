#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "geometry/primitives/point.hpp"
#include "io/import/import_file_record.hpp"
#include "io/import/import_format.hpp"
#include "io/import/import_list.hpp"
#include "io/import/import_run.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// Sub-layer level of the import layer before a reader chose one.
inline constexpr std::int32_t kNoImportSublayer = -1;

// First-file marker: no layer prepared yet, a layer prepared, the next REGION
// starts on the next layer.
inline constexpr std::int8_t kFirstFileOfRun = -1;
inline constexpr std::int8_t kLayerPrepared = 0;
inline constexpr std::int8_t kNextRegionOnNewLayer = 1;

// Everything one import keeps between its entry point, the run and the
// readers. Each job holds one (board/job.hpp); one import runs at a time.
struct IMPORT_CONTEXT {
    ImportKind kind = ImportKind::kGerber;
    // Set with kind Gerber by the flat Gerber import.
    bool flatFile = false;
    IMPORT_FORMAT format;
    // The main frame's folder options (ImportFolderOption bits) and its
    // remembered import/export folder.
    std::uint32_t folderOptions = kFolderNamesAsTheyStand;
    std::string rememberedFolder;

    std::vector<IMPORT_FILE> list;
    std::size_t entryIndex = 0;
    // Entries read to their end in the current run.
    int entriesRead = 0;
    std::int32_t importLayer = 0;
    std::int32_t sublayerLevel = kNoImportSublayer;
    std::int8_t firstFileMarker = kFirstFileOfRun;
    // The layers the last run filled, read by NameImportedLayers.
    SET_OF_SMALL_INTS filledLayers;
    // The layer name of an LN parameter, applied at the next REGION.
    std::string pendingLayerName;
    IMPORT_FILE_RECORD file;
    // Shown in place of the file's path (the PDF of a translated page).
    std::string displayName;
    bool workspaceOpen = false;
    // The first layer (1-255) of a job-file or netlist import; the import
    // dialogs compute it and their option dialogs change it.
    std::int32_t layersStartAt = 1;
};

// The current job's.
IMPORT_CONTEXT& ImportContext();
// The entry the run is reading; null outside a run (readers that do not go
// through the run, and the sink's own callers).
IMPORT_FILE* CurrentImportEntry();

// Current import kind Gerber; flat for the flat-file import.
void SelectGerberImport(bool flat);
// The import format from the settings, confirmed for a Gerber import.
void ResetImportFormat();
// In Detailed mode, when the RS-274X options of the import format are not the
// standard ones, asks warning 87, whose No throws USER_CANCEL_EXCEPTION.
void ConfirmGerberXOptions();
// The import format from the settings (standard false) or the standard
// interpretation.
void LoadCurrentImportFormat(bool standard);

} // namespace kv
