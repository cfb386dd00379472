#pragma once

#include "script/automation/dispatch_member.hpp"

#include <span>

namespace kv {

// The automation object's 416 members in id order (1 to 417, 307 free): 130
// properties, 13 of them indexed, and 286 methods.
std::span<const DispatchMember> ScriptServerMembers();

} // namespace kv
