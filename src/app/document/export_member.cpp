/*
 * Turns a script's Export call into an export run and answers with a bool. The type's first letter
 * picks the path: the raster netlist, the geometry file, or a layer export whose kind
 * ParseExportType finds. A layer export makes the listed layers the picked ones, fills a request
 * and hands it to the export driver with the current job and settings.
 */
#include "app/document/export_member.hpp"

#include "app/document/check_members.hpp"
#include "app/document/module_engines.hpp"
#include "automation/script_arguments.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/keywords.hpp"
#include "io/drive/export_driver.hpp"
#include "io/drive/export_kinds.hpp"
#include "io/drive/export_options.hpp"
#include "io/gerber/write/gerber_layer_export.hpp"
#include "job/settings/cam_settings.hpp"
#include "script/automation/dispatch_table.hpp"

#include <cctype>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

namespace {

// An index past the end gives '\0', so an empty type matches no case. The cast to unsigned char is
// needed because toupper is undefined for negative char values.
char UpperLetter(std::string_view text, std::size_t i) {
    return i < text.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])))
                           : '\0';
}

// The export kind of a script's file type by its first letter (the second
// for "D..."); none for a type no export serves.
std::optional<ExportKind> ParseExportType(std::string_view type) {
    switch (UpperLetter(type, 0)) {
    case 'B':
        return kExportBasicGerber;
    case 'G':
        // Only the whole word, in either case, gives X2; any other "G" text is extended Gerber.
        return EqualNoCase(type, "GerberX2") ? kExportGerberX2 : kExportGerberExtended;
    case 'D':
        // "DXF" has X second and gives DXF; "Drill" has R, and a bare "D" has '\0', so both give
        // NC.
        return UpperLetter(type, 1) == 'P'   ? kExportDpf
               : UpperLetter(type, 1) == 'X' ? kExportDxf
                                             : kExportNC;
    case 'M':
        return kExportMda;
    case 'H':
        return kExportCutter;
    default:
        return std::nullopt;
    }
}

bool ExportFiles(const std::string& fileName, std::string_view type, const std::string& layerList) {
    // The netlist takes the third argument as its options, the geometry
    // file as its layer list.
    if (UpperLetter(type, 0) == 'N') {
        return ExportRasterNetlist("Export", false, layerList);
    }
    if (UpperLetter(type, 0) == 'P') {
        // The slot is empty until a module installs its writer; the script is then told that the
        // member is not available.
        const auto& write = ModuleEngines().writeGeometryFile;
        if (!write) {
            ReportMemberNotAvailable("Export");
            return false;
        }
        return write(fileName, layerList);
    }
    const std::optional<ExportKind> kind = ParseExportType(type);
    // Leaving here, before the layer list is parsed, keeps the picked layers as they were for an
    // unknown type.
    if (!kind) {
        return false;
    }
    SET_OF_SMALL_INTS layers;
    ParseLayerList(layers, layerList.c_str());
    SetPickedLayers(layers);
    EXPORT_REQUEST request;
    request.kind = *kind;
    request.folder = GetCurrentFolder(false);
    request.fileName = fileName;
    request.quiet = true;
    // Scripts export in the database's own units and digits, as they always
    // have: the settings' format may be coarser than the data.
    if (*kind == kExportGerberExtended || *kind == kExportGerberX2) {
        request.gerberFormat = DatabaseGerberFormat(*kind == kExportGerberX2);
    }
    // Next advances the layer itself and ends the loop by returning false, hence the empty step.
    for (int layer = 0; layers.Next(layer);) {
        request.layers.push_back(layer);
    }
    std::vector<std::string> written;
    try {
        return ExportLayers(CurrentJob(), CamSettings(), ExportOptions(), request, written);
    } catch (const std::exception&) {
        // An exception from the driver becomes a plain false and does not reach the script's
        // caller.
        return false;
    }
}

} // namespace

void BindExportMember(DispatchTable& table) {
    table.BindMember("Export", [](ScriptObjectFields&, std::span<const ScriptVariant> arguments) {
        return ScriptVariant(
            ExportFiles(arguments[0].ToText(), arguments[1].ToText(), arguments[2].ToText()));
    });
}

} // namespace kv
