#pragma once

#include "script/automation/script_variant.hpp"

#include <functional>

namespace kv {

// The answer of a member call given after the call has returned: a member
// that waits for the user takes it, and its caller keeps waiting while the
// UI thread goes on serving events. Giving it a second time does nothing.
using LaterAnswer = std::function<void(ScriptVariant answer)>;

// Inside a call whose caller can wait: the call's answer to give later (what
// the call returns is then dropped). Empty when the caller cannot wait, as a
// call made on the UI thread itself. UI thread only.
LaterAnswer TakeAnswerForLater();

// Set, for the length of one call, by whoever runs it for a waiting caller.
class LaterAnswerScope {
public:
    explicit LaterAnswerScope(std::function<LaterAnswer()> take);
    ~LaterAnswerScope();
    LaterAnswerScope(const LaterAnswerScope&) = delete;
    LaterAnswerScope& operator=(const LaterAnswerScope&) = delete;

private:
    std::function<LaterAnswer()> previous_;
};

} // namespace kv
