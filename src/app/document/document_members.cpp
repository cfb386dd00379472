#include "app/document/document_members.hpp"

#include "app/document/job_names.hpp"
#include "app/document/job_save.hpp"
#include "app/document/open_document.hpp"
#include "app/document/save_options.hpp"
#include "automation/script_coordinates.hpp"
#include "board/job.hpp"
#include "board/layers/separate_combine.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "io/import/import_request.hpp"
#include "io/import/import_run.hpp"
#include "io/open/open_file.hpp"
#include "script/automation/dispatch_table.hpp"
#include "view/selection/current_state.hpp"

#include <cctype>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kv {

namespace {

using Arguments = std::span<const ScriptVariant>;

char UpperAt(std::string_view text, std::size_t i) {
    return i < text.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])))
                           : '\0';
}

// The import kind a script's file type names by its first letter, and the
// second where the first is shared; none for any other type.
std::optional<ImportKind> ParseImportType(std::string_view type) {
    const char second = UpperAt(type, 1);
    switch (UpperAt(type, 0)) {
    case 'B':
        return ImportKind::kBitmap;
    case 'D':
        if (second == 'P') {
            return ImportKind::kDpf;
        }
        if (second == 'R') {
            return ImportKind::kDrillRout;
        }
        if (second == 'X') {
            return ImportKind::kDxf;
        }
        return std::nullopt;
    case 'G':
        if (second == 'D') {
            return ImportKind::kGdsText;
        }
        if (second == 'E') {
            return ImportKind::kGerber;
        }
        return std::nullopt;
    case 'H':
        return ImportKind::kHpgl;
    case 'I':
        return ImportKind::kIpc2581;
    case 'O':
        return ImportKind::kOdb;
    default:
        return std::nullopt;
    }
}

// The file read as the kind into the layer with its zero at the origin (in
// display units); a refused type or origin reports nothing.
bool ImportFileX(ScriptObjectFields& object, const std::string& path, std::string_view type,
                 int layer, double originX, double originY) {
    const std::optional<lPOINT> origin = UserXYToPoint(originX, originY);
    const std::optional<ImportKind> kind = ParseImportType(type);
    if (!origin || !kind) {
        return false;
    }
    Job& job = CurrentJob();
    view::SetCurrentLayer(job, layer, true);
    if (!ImportFileAsKind(job, *kind, ImportRequest{.path = path, .origin = *origin}, false)) {
        return false;
    }
    FileService().RecordMacroStatementCode(kMacroImportX,
                                           {path, layer, MacroPoint{origin->x, origin->y}});
    if (object.polaritySeparateAfterImport) {
        PolaritySeparateAll();
    }
    return true;
}

} // namespace

void BindDocumentMembers(DispatchTable& table) {
    table.BindMember("NewJob", [](ScriptObjectFields&, Arguments) {
        NewDocument();
        return ScriptVariant();
    });
    table.BindMember("LoadJob", [](ScriptObjectFields&, Arguments arguments) {
        return ScriptVariant(OpenDocumentFile(arguments[0].ToText()));
    });
    table.BindMember("SaveJob", [](ScriptObjectFields&, Arguments arguments) {
        return ScriptVariant(SaveJobAs(arguments[0].ToText()));
    });
    table.BindMember("JobName", [](ScriptObjectFields&, Arguments) {
        return ScriptVariant(GetJobPathName(true));
    });
    table.BindMember("SetJobName", [](ScriptObjectFields&, Arguments arguments) {
        SetJobPathName(arguments[0].ToText());
        return ScriptVariant();
    });
    table.BindMember("ImportX", [](ScriptObjectFields& object, Arguments arguments) {
        return ScriptVariant(ImportFileX(object, arguments[0].ToText(), arguments[1].ToText(),
                                         arguments[2].ToLong(), arguments[3].ToDouble(),
                                         arguments[4].ToDouble()));
    });
    table.BindMember("SetSaveOptions", [](ScriptObjectFields& object, Arguments arguments) {
        SetSaveOptions(object.csvSeparator, arguments[0].ToText());
        return ScriptVariant();
    });
}

} // namespace kv
