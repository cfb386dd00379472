#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kv {

// The types a member's arguments are converted to before its handler runs,
// and its result type.
enum class DispatchType : std::uint8_t {
    None,
    Int,
    Short,
    Double,
    Bool,
    Text,
};

enum class DispatchMemberKind : std::uint8_t {
    Method,
    // A get and a put; the put takes the parameters, then the value.
    Property,
};

struct DispatchParameter {
    std::string_view name;
    DispatchType type = DispatchType::Int;
};

// One row of a dispatch table.
struct DispatchMember {
    std::string_view name;
    int id = 0;
    DispatchMemberKind kind = DispatchMemberKind::Method;
    std::span<const DispatchParameter> parameters;
    // A method's result; a property's value.
    DispatchType result = DispatchType::None;
    std::string_view help;
};

} // namespace kv
