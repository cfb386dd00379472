#pragma once

#include "script/automation/dispatch_object.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_object_fields.hpp"

#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace kv {

// The automation object: its members are a dispatch table's, its fields its
// own. Every object lives in one list from construction to destruction, so
// that Done stays available and reaches every client while any object lives.
class ScriptServer : public IDispatchObject {
public:
    // Called with the program's process id when the user chooses Done.
    using DoneListener = std::function<void(int processId)>;

    explicit ScriptServer(const DispatchTable& table, DoneListener onDone = {});
    ~ScriptServer() override;
    ScriptServer(const ScriptServer&) = delete;
    ScriptServer& operator=(const ScriptServer&) = delete;

    std::optional<int> IdOfName(std::string_view name) const override;
    ScriptVariant Invoke(int id, int kinds, std::span<const ScriptVariant> arguments) override;

    const ScriptObjectFields& Fields() const { return fields_; }
    ScriptObjectFields& Fields() { return fields_; }

private:
    friend void FireOnDone(int processId);

    const DispatchTable& table_;
    DoneListener onDone_;
    ScriptObjectFields fields_;
};

// True while any automation object lives.
bool AnyScriptServerLive();

// Tells every live object's listener, in creation order.
void FireOnDone(int processId);

} // namespace kv
