#include "app/document/export_member.hpp"

#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/keywords.hpp"
#include "io/gerber/write/gerber_layer_export.hpp"
#include "io/gerber/write/gerber_writer.hpp"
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

// Export kinds past the Gerber dialects the writers have.
enum ExportKind : int {
    kExportDrill = 4,
    kExportDpf = 6,
    kExportDxf = 7,
};

char UpperLetter(std::string_view text, std::size_t i) {
    return i < text.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])))
                           : '\0';
}

// The export kind of a script's file type by its first letter (the second
// for "D..."); none for a type no export serves.
std::optional<int> ParseExportType(std::string_view type) {
    switch (UpperLetter(type, 0)) {
    case 'B':
        return kBasicGerber;
    case 'G':
        return EqualNoCase(type, "GerberX2") ? kGerberExtendedV2 : kGerberExtended;
    case 'D':
        return UpperLetter(type, 1) == 'P'   ? kExportDpf
               : UpperLetter(type, 1) == 'X' ? kExportDxf
                                             : kExportDrill;
    case 'M':
        return kMdaAutoplot;
    case 'H':
        return kCutterCode;
    default:
        return std::nullopt;
    }
}

bool ExportFiles(const std::string& fileName, std::string_view type, const std::string& layerList) {
    const std::optional<int> kind = ParseExportType(type);
    if (!kind) {
        return false;
    }
    if (*kind > kMdaAutoplot) {
        ReportError(kMemberNotAvailableError,
                    "Export \"" + std::string(type) + "\" is not available yet");
        return false;
    }
    SET_OF_SMALL_INTS layers;
    ParseLayerList(layers, layerList.c_str());
    SetPickedLayers(layers);
    FileService().RecordMacroStatementCode(kMacroExport, {fileName, *kind});
    std::vector<int> numbers;
    for (int layer = 0; layers.Next(layer);) {
        numbers.push_back(layer);
    }
    try {
        return ExportGerberLayerList(CurrentJob(), numbers, fileName,
                                     static_cast<GerberDialect>(*kind));
    } catch (const std::exception&) {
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
