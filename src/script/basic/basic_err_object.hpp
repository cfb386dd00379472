#pragma once

#include "script/automation/dispatch_object.hpp"

#include <string>

namespace kv {

// BASIC's Err: the number and text of the last error trapped by On Error
// Resume Next; Raise throws a new one, Clear empties both.
class BasicErrObject : public IDispatchObject {
public:
    void Set(int number, std::string description);

    std::optional<int> IdOfName(std::string_view name) const override;
    ScriptVariant Invoke(int id, int kinds, std::span<const ScriptVariant> arguments) override;

private:
    int number_ = 0;
    std::string description_;
};

} // namespace kv
