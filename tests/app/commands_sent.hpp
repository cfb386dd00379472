#pragma once

#include "app/shell/app_messages.hpp"

#include <chrono>
#include <functional>
#include <vector>

namespace kv {

// A main frame that keeps the ids of the commands sent to it.
class CommandsSent : public AppMessageHandlers, public IAppMessagePoster {
public:
    void RunCommand(int id) override { ids.push_back(id); }
    void Queue(std::function<void()>) override {}
    void QueueAfter(std::chrono::milliseconds, std::function<void()>) override {}

    std::vector<int> ids;
};

} // namespace kv
