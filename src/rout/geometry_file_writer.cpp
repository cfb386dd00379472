/*
 * Builds the geometry text from the displayed board contents and writes it to one file or to one
 * file per layer. The text is composed in memory from head lines made by GeometryRecordLine, with
 * edge lines and an end line added for polygons and paths. ExportGeometry settles the layers, the
 * file names and whether an existing file may be replaced, and WriteGeometryFile then writes
 * without asking again. The reader depends on the line order produced here: signature, units, then
 * records.
 */
#include "board/layers/layer_sets.hpp"
#include "board/routing/routing_path.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "io/export/export_file.hpp"
#include "rout/geometry_file.hpp"
#include "rout/geometry_record_line.hpp"

#include <filesystem>

namespace kv {

namespace {

void AppendLine(std::string& text, std::string_view line) {
    text += line;
    text += '\n';
}

void AppendEdges(std::string& text, const lPOLY& poly) {
    poly.ForEachEdge([&text](const lPOLY_EDGE& edge, std::int32_t) {
        text += '\t';
        text += EdgeKeyword(edge);
        text += ", ";
        text += EdgePointWords(edge);
        text += '\n';
    });
}

void AppendRecord(std::string& text, const REGION& region, const ELEMENT_RECORD& record) {
    const std::string head = GeometryRecordLine(region, record);
    // An empty head also covers a polygon group without contours, so group.polys can be followed
    // below without a null test.
    if (head.empty()) {
        return;
    }
    AppendLine(text, head);
    if (region.kind == kRegionKind) {
        const lPOLYGROUP& group = static_cast<const REGION_RECORD&>(record).group;
        AppendEdges(text, *group.polys);
        // The first contour is the outline and the rest are holes. Each hole's line also ends the
        // contour before it, so the end line is needed once only.
        for (const lPOLY* hole = group.polys->next; hole != nullptr; hole = hole->next) {
            AppendLine(text, FormatString("Polygon, Hole, %s, E%d", GeometrySizeWords(hole->box),
                                          hole->count));
            AppendEdges(text, *hole);
        }
        AppendLine(text, "Polygon, End");
    } else if (region.kind == kRoutingPath) {
        AppendEdges(text, GetCompensatedPath(static_cast<const ROUTING_PATH_RECORD&>(record).path));
        AppendLine(text, "Path, End");
    }
}

} // namespace

std::string GeometryFileText(const SET_OF_SMALL_INTS& layers) {
    std::string text = FormatString("Tessaralon geometry file V%d\n", kGeometryFileVersion);
    // Must come before the elements: the reader scales coordinates by the last Units line it has
    // met.
    AppendLine(text, "Units, " + std::string(UnitWord(DisplayUnits())));
    layers.ForEach([&text](int layer) {
        if (layer < 1 || !IsLayerShown(layer)) {
            return;
        }
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            if (!IsBankShown(bank)) {
                continue;
            }
            VisitRegionsDeepInBankLayers(bank, SingleLayerSet(layer), [&text](REGION* region) {
                // Kinds are compared by order, so those above kRoutingPath are left out; a new
                // kind's place in that order decides whether it is exported.
                if (region->kind <= kRoutingPath && IsRegionShown(region)) {
                    for (const ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                        AppendRecord(text, *region, *r);
                    }
                }
                return true;
            });
        }
    });
    return text;
}

bool WriteGeometryFile(const SET_OF_SMALL_INTS& layers, const std::string& path, bool quiet) {
    if (!quiet) {
        WorkingStatus("Exporting '%s'", path);
    }
    EXPORT_RUN run;
    // The run must not ask about an existing file: for layer files ExportGeometry has already
    // settled it, and a file named by the caller is replaced without a question.
    run.SetOverwriteConfirmed(true);
    EXPORT_FILE file;
    if (!file.OpenExportFile(run, path, kCodingAscii)) {
        return false;
    }
    file.Channel().OutputText(GeometryFileText(layers));
    return file.FinishExportFile();
}

// "jobs/top layer.gbr" gives "top_layer.gbr". A name of dots alone, such as "..", counts as none
// because it could stand for a folder; an empty layer name ends the same way.
std::string GeometryFileNameForLayer(std::string_view layerName) {
    // Layer names hold the paths of the files read into them: only the last
    // part names the new file, and only in portable characters.
    std::string name = std::filesystem::path(std::string(layerName)).filename().string();
    for (char& c : name) {
        const bool portable = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                              (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!portable) {
            c = '_';
        }
    }
    if (name.find_first_not_of('.') == std::string::npos) {
        return {};
    }
    return name;
}

bool ExportGeometry(const std::string& file, std::string_view layers, const std::string& folder,
                    bool quiet) {
    SET_OF_SMALL_INTS set;
    // The view need not end in a null character, so a string is made for the call.
    if (!ParseLayerList(set, std::string(layers).c_str()) || !set.HasAny()) {
        ReportError(kErrScriptArguments, std::string(layers));
        return false;
    }
    if (!file.empty()) {
        if (!WriteGeometryFile(set, file, quiet)) {
            return false;
        }
        if (!quiet) {
            StatusMessage("Exported: '%s'", file);
        }
        return true;
    }
    std::string last;
    int written = 0;
    bool failed = false;
    set.ForEach([&](int layer) {
        // ForEach has no early way out here, so after a failure the flag makes the remaining
        // layers pass without work.
        if (failed || layer < 1 || !IsLayerShown(layer)) {
            return;
        }
        const std::string name = GeometryFileNameForLayer(LayerDesc(layer).name);
        if (name.empty()) {
            return;
        }
        const std::string path = (std::filesystem::path(folder) / name).string();
        // Tested just before each write, so a second layer whose name gives the same file meets
        // the one just written and is asked about or refused too.
        if (PathExists(path)) {
            if (quiet) {
                ReportError(kErrScriptArguments, path);
                failed = true;
                return;
            }
            if (!AskYesNoFormatted("Do you want to overwrite file '%s'", path)) {
                failed = true;
                return;
            }
        }
        if (!WriteGeometryFile(SingleLayerSet(layer), path, quiet)) {
            failed = true;
            return;
        }
        last = path;
        ++written;
    });
    // Files written before a failure are still named, though the result is false.
    if (!quiet && written > 0) {
        StatusMessage(written == 1 ? "Exported: '%s'" : "Last file exported: '%s'", last);
    }
    return !failed;
}

} // namespace kv
