#pragma once

#include "script/basic/script_server.hpp"
#include "script/ui/ui_call_queue.hpp"

namespace kv {

// The automation object a script thread holds: names are looked up where
// the script runs (the table is only read), every member call runs on the UI
// thread through the call queue.
class QueuedScriptServer : public IDispatchObject {
public:
    QueuedScriptServer(const DispatchTable& table, UiCallQueue& queue);

    std::optional<int> IdOfName(std::string_view name) const override;
    ScriptVariant Invoke(int id, int kinds, std::span<const ScriptVariant> arguments) override;

private:
    ScriptServer server_;
    UiCallQueue& queue_;
};

} // namespace kv
