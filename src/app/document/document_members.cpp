#include "app/document/document_members.hpp"

#include "app/document/job_names.hpp"
#include "app/document/job_save.hpp"
#include "app/document/open_document.hpp"
#include "script/automation/dispatch_table.hpp"

#include <span>

namespace kv {

namespace {

using Arguments = std::span<const ScriptVariant>;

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
}

} // namespace kv
