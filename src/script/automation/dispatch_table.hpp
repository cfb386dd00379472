#pragma once

#include "script/automation/dispatch_member.hpp"
#include "script/automation/script_object_fields.hpp"
#include "script/automation/script_variant.hpp"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kv {

// The program's error number of a member whose handler is not bound yet.
inline constexpr int kMemberNotAvailableError = 142;

// A member's arguments, already counted and converted to its types.
using DispatchArguments = std::span<const ScriptVariant>;

// A handler receives the calling object's own fields and its arguments; a put
// receives the parameters, then the value.
using DispatchHandler =
    std::function<ScriptVariant(ScriptObjectFields& object, DispatchArguments arguments)>;

// Reports a member's failure through the program's error number (the
// LastErrorNumber protocol): the number and the text.
using DispatchErrorReporter = std::function<void(int number, const std::string& text)>;

// Members by name and id, their argument checks and their handlers. Count
// and conversion are checked before any handler runs: a wrong count is BASIC
// error 450, a text that is not wholly a number 13, a value beyond its type
// 6. A method-style call of a property with one argument more than its
// parameters is its put.
class DispatchTable {
public:
    DispatchTable(std::span<const DispatchMember> members, DispatchErrorReporter reportError);

    // Ignoring case; empty for an unknown name.
    std::optional<int> IdOfName(std::string_view name) const;
    const DispatchMember* MemberOfId(int id) const;
    // A handler is bound to the member of that id.
    bool IsBound(int id) const;
    // Every member in the table's order.
    std::span<const DispatchMember> Members() const { return members_; }

    // Binds a method's handler, or a property's get and put handlers. Throws
    // std::invalid_argument for a name the table does not hold.
    void BindMember(std::string_view name, DispatchHandler handler,
                    DispatchHandler putHandler = {});

    // Calls a member with the kinds of IDispatchObject (method 1, get 2, put
    // 4). An unbound member checks its arguments, reports error 142 "<Name>
    // is not available yet" and answers its failure value. Throws BasicError
    // 438 for an unknown id or a kind the member does not have.
    ScriptVariant Invoke(ScriptObjectFields& object, int id, int kinds,
                         std::span<const ScriptVariant> arguments) const;

private:
    struct Entry {
        const DispatchMember* member = nullptr;
        DispatchHandler handler;
        DispatchHandler putHandler;
    };

    const Entry* EntryOfId(int id) const;

    std::span<const DispatchMember> members_;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> byName_;
    std::unordered_map<int, std::size_t> byId_;
    DispatchErrorReporter reportError_;
};

// The value a member answers when it fails: false, -1, "?" or Empty.
ScriptVariant DispatchFailureValue(DispatchType type);

// A value converted to a member's argument type (BasicError 13 or 6).
ScriptVariant ConvertDispatchArgument(DispatchType type, const ScriptVariant& value);

} // namespace kv
