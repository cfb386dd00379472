#pragma once

#include "script/automation/script_variant.hpp"

#include <optional>
#include <span>
#include <string_view>

namespace kv {

// How a member is called; the values are flags, as a caller that cannot tell
// a method from a property read asks for both.
enum DispatchKind : int {
    kDispatchMethod = 1,
    kDispatchGet = 2,
    kDispatchPut = 4,
};

// An object a script calls by member name: the automation object, or a
// recording stand-in in tests. Failures throw BasicError.
class IDispatchObject {
public:
    virtual ~IDispatchObject() = default;
    // The member's id; names match ignoring case. Empty when unknown.
    virtual std::optional<int> IdOfName(std::string_view name) const = 0;
    // Calls a member; a put takes the index arguments, then the value.
    virtual ScriptVariant Invoke(int id, int kinds, std::span<const ScriptVariant> arguments) = 0;
};

} // namespace kv
