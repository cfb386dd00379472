/*
 * Answers name lookups on the calling thread and queues each Invoke; the arguments travel as a
 * view, so the caller's values must live until the call returns.
 */
#include "script/ui/queued_script_server.hpp"

namespace kv {

QueuedScriptServer::QueuedScriptServer(const DispatchTable& table, UiCallQueue& queue)
    : server_(table), queue_(queue) {}

std::optional<int> QueuedScriptServer::IdOfName(std::string_view name) const {
    return server_.IdOfName(name);
}

ScriptVariant QueuedScriptServer::Invoke(int id, int kinds,
                                         std::span<const ScriptVariant> arguments) {
    return queue_.Call(
        [this, id, kinds, arguments] { return server_.Invoke(id, kinds, arguments); });
}

} // namespace kv
