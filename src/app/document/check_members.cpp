/*
 * Gives scripts the design-rule check and netlist extraction and export, none of which is done
 * here: each member turns its keyword arguments into a method number and calls the matching engine
 * from the shared engine table. An engine that is not installed is reported under the member's
 * name, and the call then fails. DRC answers with a count, or -1 on failure; the netlist members
 * answer true or false.
 */
#include "app/document/check_members.hpp"

#include "app/document/module_engines.hpp"
#include "automation/script_arguments.hpp"
#include "board/job.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/keywords.hpp"
#include "script/automation/dispatch_table.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kv {

namespace {

// The values are positions in the keyword array below and are compared with what the keyword
// lookup returns, so the two must keep the same order.
enum CheckMethod { kRaster = 0, kVector = 1, kHistogramVector = 2, kClearErrors = 3, kContour = 4 };
constexpr std::array<std::string_view, 5> kCheckMethods = {"Raster", "Vector", "HistogramVector",
                                                           "ClearErrors", "Contour"};
enum NetlistOperation { kExtract = 0, kExport = 1 };
constexpr std::array<std::string_view, 2> kNetlistOperations = {"Extract", "Export"};

// The engine when installed, else error 142 naming the member.
template <typename Engine>
const Engine* Installed(const Engine& engine, std::string_view member) {
    if (!engine) {
        ReportMemberNotAvailable(member);
        return nullptr;
    }
    // This points at the caller's own engine slot, not a copy, so it must not outlive that slot.
    return &engine;
}

std::int32_t RunDrc(std::string_view methodText) {
    const std::optional<int> method = ParseScriptKeyword(methodText, kCheckMethods);
    if (!method) {
        return -1;
    }
    MODULE_ENGINES& engines = ModuleEngines();
    bool ran = false;
    // Raster and contour share one engine, told apart by its flag; the remaining methods go to the
    // vector engine.
    if (*method == kRaster || *method == kContour) {
        const auto* run = Installed(engines.runRasterDrc, "DRC");
        if (run == nullptr) {
            return -1;
        }
        ran = (*run)(*method == kContour);
    } else {
        const auto* run = Installed(engines.runVectorDrc, "DRC");
        if (run == nullptr) {
            return -1;
        }
        // The number passes unchanged, 1 for Vector, 2 for HistogramVector and 3 for ClearErrors,
        // so VectorDrcMethod has to use the same values.
        ran = (*run)(static_cast<VectorDrcMethod>(*method));
    }
    // Zero means that the run succeeded and the job holds no violation records, which keeps it
    // distinct from the -1 of a run that failed.
    return ran ? static_cast<std::int32_t>(CurrentJob().violations.records.size()) : -1;
}

// The extraction of the method: raster and contour in either mode, vector
// only in the plain one; the other methods extract nothing.
bool ExtractNets(std::string_view member, int method, bool lloydDoyle, const std::string& options) {
    MODULE_ENGINES& engines = ModuleEngines();
    switch (method) {
    case kRaster:
        if (const auto* extract = Installed(engines.extractNetlistRaster, member)) {
            return (*extract)(lloydDoyle, options);
        }
        return false;
    case kContour:
        if (const auto* extract = Installed(engines.extractNetlistContour, member)) {
            return (*extract)(lloydDoyle, options);
        }
        return false;
    case kVector:
        // Tested before the engine is looked up, so this combination gives a plain false without
        // the report about a missing engine.
        if (lloydDoyle) {
            return false;
        }
        if (const auto* extract = Installed(engines.extractNetlistVector, member)) {
            return (*extract)(options);
        }
        return false;
    // HistogramVector and ClearErrors are valid keywords of the shared list but end here.
    default:
        return false;
    }
}

} // namespace

bool ExportRasterNetlist(std::string_view member, bool lloydDoyle, const std::string& options) {
    const auto* exportNets = Installed(ModuleEngines().exportNetlistRaster, member);
    if (exportNets == nullptr) {
        return false;
    }
    const std::optional<std::string> message = (*exportNets)(lloydDoyle, options);
    // Having a message at all is the sign of success, even if its text is empty; without one the
    // status line keeps its old text.
    if (message) {
        SetStatusText(*message);
    }
    return message.has_value();
}

void BindCheckMembers(DispatchTable& table) {
    table.BindMember("DRC", [](ScriptObjectFields&, DispatchArguments arguments) {
        return ScriptVariant(RunDrc(arguments[0].ToText()));
    });
    table.BindMember("ExtractNetlist", [](ScriptObjectFields&, DispatchArguments arguments) {
        const std::optional<int> method = ParseScriptKeyword(arguments[0].ToText(), kCheckMethods);
        // An unrecognised method stops at the first operand, so the empty optional is never
        // dereferenced and the script gets false.
        return ScriptVariant(method &&
                             ExtractNets("ExtractNetlist", *method, false, arguments[1].ToText()));
    });
    // Only "Export" is an operation of its own; any other extracts.
    table.BindMember("LloydDoyle", [](ScriptObjectFields&, DispatchArguments arguments) {
        const std::string methodText = arguments[1].ToText();
        const std::string options = arguments[2].ToText();
        if (FindKeywordByPrefix(arguments[0].ToText(), kNetlistOperations) == kExport) {
            // Export exists only for the raster method. "Contour", for example, is reported as a
            // bad argument, and no engine is called.
            if (FindKeywordByPrefix(methodText, kCheckMethods) != kRaster) {
                ReportError(kErrScriptArguments, methodText);
                return ScriptVariant(false);
            }
            return ScriptVariant(ExportRasterNetlist("LloydDoyle", true, options));
        }
        const std::optional<int> method = ParseScriptKeyword(methodText, kCheckMethods);
        // The true flag selects the Lloyd Doyle mode, in which Raster and Contour can extract but
        // Vector gives false.
        return ScriptVariant(method && ExtractNets("LloydDoyle", *method, true, options));
    });
}

} // namespace kv
