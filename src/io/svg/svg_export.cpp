/*
 * Exports the shown board layers as SVG, choosing between three forms by the number of layers and
 * the caller's wish for separate files. ExportSVG gathers the layer numbers and runs one of the
 * helpers under RunGuarded; the helpers work out a frame, open an export file and hand its channel
 * to an SVG_WRITER. An image counts as written only once FinishExportFile has returned true, so
 * each helper ends its file work with that call.
 */
#include "io/svg/svg_export.hpp"

#include "board/outlines/layer_outline_lists.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_extents.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/temp_area.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/working_scope.hpp"
#include "io/export/export_file.hpp"
#include "io/export/zip_folder.hpp"

#include <vector>

namespace kv {

namespace {

// One detailed image of the layer; false when the file could not be written.
bool WriteLayerImage(EXPORT_RUN& run, const std::string& path, const lRECT& frame,
                     const std::string& background, int layer, const SVG_LAYER_COLOURS& colours) {
    EXPORT_FILE file;
    if (!file.OpenExportFile(run, path, kCodingAscii)) {
        return false;
    }
    SVG_WRITER writer(file.Channel(), frame, background);
    writer.WriteLayer(layer, colours);
    return file.FinishExportFile();
}

// One frame is measured over the whole set of layers and used for every image, so the separate
// files share scale and origin and can be laid over each other.
bool WriteZippedImages(EXPORT_RUN& run, const std::string& path, const std::vector<int>& layers,
                       const std::string& background, const SVG_LAYER_COLOURS& colours) {
    const CBusyScope busy(2);
    SET_OF_SMALL_INTS set;
    for (const int layer : layers) {
        set.Set(layer, true);
    }
    const lRECT frame = GetShownBanksExtent(true, true, true, &set);
    // Removed with its images whatever happens below.
    const CTempFolder folder("SVG");
    if (folder.Path().empty()) {
        ErrorBox("Can't %s file '%s'", "create", JoinPath({GetProgramTempFolder(), "SVG"}));
        return false;
    }
    // The images go through a run of their own with overwriting already confirmed; the caller's
    // run is asked only about the zip file.
    EXPORT_RUN inside;
    inside.SetOverwriteConfirmed(true);
    for (const int layer : layers) {
        const std::string name = FormatString("Layer%d.svg", layer);
        WorkingStatus("Writing %s", name);
        if (!WriteLayerImage(inside, ChildPath(folder.Path(), name), frame, background, layer,
                             colours)) {
            return false;
        }
    }
    const std::string zipPath = ChangeFileExtension(path, "zip");
    // The order matters: when ConfirmOverwrite says no, the short circuit keeps ZipFolder from
    // touching the existing archive.
    if (!run.ConfirmOverwrite(zipPath) || !ZipFolder(folder.Path(), zipPath)) {
        WorkingStatus();
        return false;
    }
    StatusMessage("SVG images saved to: %s", zipPath);
    return true;
}

bool WriteOutlineImage(EXPORT_RUN& run, const std::string& path, const std::vector<int>& layers,
                       const std::string& background, const SVG_LAYER_COLOURS& colours) {
    const CWorkingScope working("Generating SVG Data", false, false);
    SET_OF_SMALL_INTS set;
    for (const int layer : layers) {
        set.Set(layer, true);
    }
    const lRECT frame = GetShownBanksExtent(true, true, true, &set);
    EXPORT_FILE file;
    if (!file.OpenExportFile(run, path, kCodingAscii)) {
        return false;
    }
    SVG_WRITER writer(file.Channel(), frame, background);
    writer.WriteHeader(background);
    for (const int layer : layers) {
        // Outlines are collected from a set holding just this layer, so that each layer keeps its
        // own group and colour instead of merging with the others.
        SET_OF_SMALL_INTS one;
        one.Set(layer, true);
        GroupListPtr outlines = CollectLayerOutlines(one, OUTLINE_SET_OPTIONS{});
        writer.WriteOutlineGroup(layer, outlines.get(),
                                 SvgColour(colours[static_cast<std::size_t>(layer)]), 0.6);
    }
    writer.WriteEnd();
    return file.FinishExportFile();
}

} // namespace

bool ExportSVG(EXPORT_RUN& run, const std::string& path, bool separateFiles, bool whiteBackground,
               const SVG_LAYER_COLOURS& colours) {
    if (path.empty()) {
        return false;
    }
    std::vector<int> layers;
    // Layer 0 is left out; the upper bound 255 is also the last index of SVG_LAYER_COLOURS.
    for (int layer = 1; layer <= 255; ++layer) {
        if (IsLayerShown(layer)) {
            layers.push_back(layer);
        }
    }
    const std::string background = whiteBackground ? "white" : "black";
    if (layers.empty()) {
        ErrorBox("No visible layers with data");
        return true;
    }
    bool done = false;
    // The lambda reports through done, captured by reference. Both results are needed: a helper
    // can return false without throwing, in which case the guard alone would not show the failure.
    const bool returned = RunGuarded([&] {
        if (layers.size() == 1) {
            WorkingStatus("Writing %s", path);
            // With a single layer the frame is measured from that layer alone, so it fills the
            // image.
            const lRECT frame = GetBoardExtent(true, false, true, layers[0]);
            done = WriteLayerImage(run, path, frame, background, layers[0], colours);
            if (done) {
                StatusMessage("File saved to %s", path);
            }
        } else if (separateFiles) {
            done = WriteZippedImages(run, path, layers, background, colours);
        } else {
            done = WriteOutlineImage(run, path, layers, background, colours);
            if (done) {
                StatusMessage("File saved to %s", path);
            }
        }
    });
    return returned && done;
}

} // namespace kv
