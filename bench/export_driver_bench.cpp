// Exporting every Gerber layer of a real board (about 20 MB of RS-274X):
// the writer alone, file by file, against the export driver layer by layer
// and into one zip file, and the same layers as DXF. The layers are read once.
#include "bench_samples.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "io/drive/export_driver.hpp"
#include "io/drive/export_options.hpp"
#include "io/drive/zip_export.hpp"
#include "io/export/export_file.hpp"
#include "io/gerber/write/gerber_layer_export.hpp"
#include "io/gerber/write/gerber_writer.hpp"
#include "io/import/import_request.hpp"
#include "io/import/install_readers.hpp"
#include "io/open/open_file.hpp"
#include "io/recognise/file_guess.hpp"
#include "io/recognise/guess_kinds.hpp"
#include "job/settings/cam_settings.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace kv {

namespace {

namespace fs = std::filesystem;

// This is set during static initialisation, before any benchmark has checked for the samples; the
// folder itself is not opened until ReadBoardOnce.
const std::string kBoardFolder = SampleBoardPath("altium-composite-drill/Gerber");

// Every RS-274X file of the folder in a layer of its own; the layers.
const std::vector<int>& ReadBoardOnce() {
    // The layers go into the current job, with no JobScope around them, so that they remain loaded
    // for every benchmark here. If the lambda throws, the static stays uninitialised and the next
    // call tries again.
    static const std::vector<int> layers = [] {
        InstallEngineServices();
        InstallImportReaders();
        SetMessageLevel(0);
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(kBoardFolder)) {
            const std::optional<FILE_GUESS> guess = GuessFileType(entry.path().string());
            if (guess && guess->kind == kGuessRs274x) {
                files.push_back(entry.path().string());
            }
        }
        // A directory iterator gives no particular order; sorting ties each file to the same layer
        // number in every run.
        std::sort(files.begin(), files.end());
        std::vector<int> read;
        for (const std::string& file : files) {
            // Layers are numbered from 1 in sorted order, so the third file goes into layer 3. The
            // layer is made current before the file is opened, so that each file gets a layer of
            // its own.
            const int layer = static_cast<int>(read.size()) + 1;
            SetCurrentLayer(layer);
            if (!OpenAnyFile(CurrentJob(), ImportRequest{.path = file, .quiet = true})) {
                throw std::runtime_error("cannot read " + file);
            }
            // The file name becomes the layer name, from which BM_WriterAlone derives its output
            // names.
            SetLayerName(WritableLayerDesc(layer), fs::path(file).filename().c_str());
            read.push_back(layer);
        }
        return read;
    }();
    return layers;
}

std::string OutputFolder() {
    // The folder is created on every call rather than once, because each benchmark removes it at
    // the end and the library may run a benchmark function several times.
    const fs::path folder = fs::temp_directory_path() / "kv-export-driver-bench";
    fs::create_directories(folder);
    return folder.string();
}

EXPORT_REQUEST LayerByLayer(const std::vector<int>& layers, const std::string& folder) {
    EXPORT_REQUEST request;
    // Gerber is the starting value; ExportLayerByLayer replaces it with the format it was asked
    // for.
    request.kind = kExportGerberExtended;
    request.folder = folder;
    request.layers = layers;
    request.quiet = true;
    // Every iteration writes the same file names again, so overwriting has to be allowed.
    request.overwrite = true;
    // The same format as in BM_WriterAlone, so the difference in time comes from the driver and
    // not from other coordinates.
    request.gerberFormat = DatabaseGerberFormat();
    request.drillLayersAsNC = false;
    return request;
}

void BM_WriterAlone(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const std::vector<int>& layers = ReadBoardOnce();
    const std::string folder = OutputFolder();
    GERBER_FORMAT format = DatabaseGerberFormat();
    for (auto _ : state) {
        EXPORT_RUN run;
        run.SetOverwriteConfirmed(true);
        for (const int layer : layers) {
            // The layer number is passed along with the name when the file name is made.
            const std::string path = folder + "/" + SafeLayerFileName(LayerDesc(layer).name, layer);
            // The file is declared before the writer that uses its channel, so it is destroyed
            // after it. The end of the Gerber data is written before the file is finished.
            EXPORT_FILE file;
            file.OpenExportFile(run, path, kCodingAscii);
            GERBER_WRITER writer(CurrentJob(), format, file.Channel());
            writer.WriteGerberHeader({layer});
            writer.WriteGerberLayers({layer});
            writer.WriteGerberEnd();
            file.FinishExportFile();
        }
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_WriterAlone)->Unit(benchmark::kMillisecond);

// The board's layers exported through the driver, a file per layer name,
// in the given format.
void ExportLayerByLayer(benchmark::State& state, ExportKind kind) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    // The board is read and the request filled before the loop, so only the export is timed.
    EXPORT_REQUEST request = LayerByLayer(ReadBoardOnce(), OutputFolder());
    request.kind = kind;
    for (auto _ : state) {
        std::vector<std::string> written;
        if (!ExportLayers(CurrentJob(), CamSettings(), ExportOptions(), request, written)) {
            state.SkipWithError("the export failed");
            // Leaving by break rather than return lets the folder still be removed after a
            // failure.
            break;
        }
    }
    fs::remove_all(request.folder);
}

void BM_ExportLayerByLayer(benchmark::State& state) {
    ExportLayerByLayer(state, kExportGerberExtended);
}
BENCHMARK(BM_ExportLayerByLayer)->Unit(benchmark::kMillisecond);

// The same layers through the driver as DXF, a file per layer name, element
// by element: against BM_ExportLayerByLayer.
void BM_ExportDxf(benchmark::State& state) {
    ExportLayerByLayer(state, kExportDxf);
}
BENCHMARK(BM_ExportDxf)->Unit(benchmark::kMillisecond);

void BM_ExportIntoOneZip(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const EXPORT_REQUEST request = LayerByLayer(ReadBoardOnce(), OutputFolder());
    // The archive lies inside the output folder, so removing the folder at the end takes it away
    // too.
    const std::string zip = request.folder + "/board.zip";
    for (auto _ : state) {
        // The request is the same as for BM_ExportLayerByLayer, so the two times show what
        // collecting the layers in one archive costs against separate files.
        if (!ExportLayersToZip(CurrentJob(), CamSettings(), ExportOptions(), request, zip)) {
            state.SkipWithError("the export failed");
            break;
        }
    }
    fs::remove_all(request.folder);
}
BENCHMARK(BM_ExportIntoOneZip)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
