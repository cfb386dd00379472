/*
 * Imports an ODB++ job by converting it into a temporary neutral folder and reading that into the
 * current job. The read and the netlist mapping share one rollback, so they take effect together
 * or not at all.
 */
#include "io/odb/odb_import.hpp"

#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/temp_area.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/reporting/user_messages.hpp"
#include "io/import/import_readers.hpp"
#include "io/import/import_rollback.hpp"
#include "io/odb/convert/odb_convert.hpp"
#include "io/odb/neutral_netlist.hpp"
#include "io/odb/neutral_reader.hpp"

#include <filesystem>
#include <vector>

namespace kv {

namespace {

constexpr std::size_t kTitlePathLength = 45;
constexpr int kDrillType = 2;
constexpr int kCopperUpperType = 5;
constexpr int kCopperLowerType = 6;

// The first layer of the range of each type that the netlist maps onto.
std::vector<int> NetlistLayers(const NEUTRAL_LAYER_RANGE& range) {
    std::vector<int> layers;
    // The result follows the order of these types, not of the layers, and a type without a layer
    // is left out. Layers 5 to 8 with the types 5, 1, 6, 2 give {5, 7, 8}.
    for (const int type : {kCopperUpperType, kCopperLowerType, kDrillType}) {
        for (int layer = range.first; layer <= range.last; ++layer) {
            if (LayerDesc(layer).cfg.type == type) {
                layers.push_back(layer);
                break;
            }
        }
    }
    return layers;
}

} // namespace

NEUTRAL_LAYER_RANGE ReadNeutralIntoJob(const std::string& folder, int firstLayer,
                                       QXT::IUserMessages& messages) {
    // Declared before the reader, which works with it, so it also outlives the reader. An
    // exception before Commit leaves it uncommitted, and the job goes back to its former state.
    IMPORT_ROLLBACK rollback;
    NEUTRAL_READER reader(folder, messages, rollback);
    const NEUTRAL_LAYER_RANGE range = reader.ReadNeutralFolder(firstLayer);
    messages.Status("Mapping netlist info", PackFormatArgs());
    MapNetlistInfo(folder + "/netlist.txt", NetlistLayers(range), messages);
    // Comes after the mapping, so that a failing netlist also undoes the layers already read.
    rollback.Commit();
    return range;
}

bool ImportOdbNeutral(const std::string& path, int firstLayer) {
    const bool folder = std::filesystem::is_directory(path);
    const std::string title =
        std::string(folder ? "folder" : "file") + " " + AbbreviatePath(path, kTitlePathLength);
    return RunGuarded([&] {
        CAMUserMessages messages("Importing " + title, true);
        messages.Status("Reading ODB++ %s %s", PackFormatArgs(folder ? "folder" : "file", path));
        CTempFolder work("ODBImport");
        if (work.Path().empty()) {
            ThrowError("Can't create folder \"%s\"", "ODBImport");
        }
        // Both folders lie inside the work folder and go away with it. It must last until the
        // neutral data has been read into the job.
        const std::string neutral = work.Path() + "/Neutral";
        const std::string temp = work.Path() + "/Temp";
        std::filesystem::create_directories(neutral);
        std::filesystem::create_directories(temp);
        messages.Status("Processing data", PackFormatArgs());
        ImportODB(path, neutral, temp, messages, GetExeFolder(), MessageLevel() >= 1);
        // Errors arrive here as exceptions, which end the guarded block and make the import return
        // false; the returned layer range is not needed.
        ReadNeutralIntoJob(neutral, firstLayer, messages);
    });
}

void InstallOdbImporter() {
    RegisterFileImporter(FileImporter::kOdbNeutral, [](const std::string& path, int layer) {
        return ImportOdbNeutral(path, layer);
    });
}

} // namespace kv
