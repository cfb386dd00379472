/*
 * Keeps a process-wide list of the living automation objects, guarded by one mutex. Each object
 * joins in its constructor and leaves in its destructor; member lookups and calls go on to the
 * shared dispatch table together with the object's own fields. The Done notice walks the same
 * list.
 */
#include "script/basic/script_server.hpp"

#include <mutex>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Objects are made and released on script threads and the UI thread alike.
struct LiveServers {
    std::mutex mutex;
    std::vector<ScriptServer*> servers;
};

LiveServers& Live() {
    static LiveServers live;
    return live;
}

} // namespace

ScriptServer::ScriptServer(const DispatchTable& table, DoneListener onDone)
    : table_(table), onDone_(std::move(onDone)) {
    fields_.ownerProcessId = ::getpid();
    LiveServers& live = Live();
    const std::lock_guard lock(live.mutex);
    // Comes last, as another thread may read the listener once the object is listed.
    live.servers.push_back(this);
}

ScriptServer::~ScriptServer() {
    LiveServers& live = Live();
    const std::lock_guard lock(live.mutex);
    std::erase(live.servers, this);
}

std::optional<int> ScriptServer::IdOfName(std::string_view name) const {
    return table_.IdOfName(name);
}

ScriptVariant ScriptServer::Invoke(int id, int kinds, std::span<const ScriptVariant> arguments) {
    return table_.Invoke(fields_, id, kinds, arguments);
}

bool AnyScriptServerLive() {
    LiveServers& live = Live();
    const std::lock_guard lock(live.mutex);
    return !live.servers.empty();
}

void FireOnDone(int processId) {
    // Listeners are copied under the lock and called after it is released: one that makes or
    // destroys an object would otherwise lock the same mutex again.
    std::vector<ScriptServer::DoneListener> listeners;
    {
        LiveServers& live = Live();
        const std::lock_guard lock(live.mutex);
        for (const ScriptServer* server : live.servers) {
            if (server->onDone_) {
                listeners.push_back(server->onDone_);
            }
        }
    }
    for (const ScriptServer::DoneListener& listener : listeners) {
        listener(processId);
    }
}

} // namespace kv
