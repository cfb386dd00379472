/*
 * Looks up script members by name or id, checks and converts their arguments, and passes them to
 * bound handlers. The constructor indexes the member rows with empty handlers, BindMember fills
 * these in later, and Invoke works whether or not that has happened. Both lookup maps hold
 * positions in one entry list, so a handler bound by name is found by id.
 */
#include "script/automation/dispatch_table.hpp"

#include "foundation/text/strings.hpp"
#include "script/automation/dispatch_object.hpp"
#include "script/automation/script_error.hpp"

#include <stdexcept>
#include <utility>

namespace kv {

ScriptVariant DispatchFailureValue(DispatchType type) {
    switch (type) {
    case DispatchType::Bool:
        return ScriptVariant(false);
    case DispatchType::Int:
    case DispatchType::Short:
        return ScriptVariant(std::int32_t{-1});
    case DispatchType::Double:
        return ScriptVariant(-1.0);
    case DispatchType::Text:
        return ScriptVariant("?");
    case DispatchType::None:
        break;
    }
    return ScriptVariant();
}

ScriptVariant ConvertDispatchArgument(DispatchType type, const ScriptVariant& value) {
    switch (type) {
    case DispatchType::Int:
        return ScriptVariant(value.ToLong());
    case DispatchType::Short:
        // Converted through the narrower integer first, then widened, as the variant holds it as a
        // 32-bit value.
        return ScriptVariant(static_cast<std::int32_t>(value.ToInteger()));
    case DispatchType::Double:
        return ScriptVariant(value.ToDouble());
    case DispatchType::Bool:
        return ScriptVariant(value.ToBool());
    case DispatchType::Text:
        return ScriptVariant(value.ToText());
    case DispatchType::None:
        break;
    }
    // A parameter typed None is passed on unconverted.
    return value;
}

// The entries point into the caller's member rows and copy none of them, so the rows must outlive
// the table.
DispatchTable::DispatchTable(std::span<const DispatchMember> members,
                             DispatchErrorReporter reportError)
    : members_(members), reportError_(std::move(reportError)) {
    entries_.reserve(members.size());
    for (const DispatchMember& member : members) {
        // Should two rows share a name or an id, the later one wins the lookup.
        byName_[ToLowerBytes(member.name)] = entries_.size();
        byId_[member.id] = entries_.size();
        entries_.push_back(Entry{&member, {}, {}});
    }
}

std::optional<int> DispatchTable::IdOfName(std::string_view name) const {
    const auto found = byName_.find(ToLowerBytes(name));
    if (found == byName_.end()) {
        return std::nullopt;
    }
    return entries_[found->second].member->id;
}

const DispatchTable::Entry* DispatchTable::EntryOfId(int id) const {
    const auto found = byId_.find(id);
    return found == byId_.end() ? nullptr : &entries_[found->second];
}

const DispatchMember* DispatchTable::MemberOfId(int id) const {
    const Entry* entry = EntryOfId(id);
    return entry == nullptr ? nullptr : entry->member;
}

// For a property this tells only about the get handler, not the put.
bool DispatchTable::IsBound(int id) const {
    const Entry* entry = EntryOfId(id);
    return entry != nullptr && entry->handler != nullptr;
}

void DispatchTable::BindMember(std::string_view name, DispatchHandler handler,
                               DispatchHandler putHandler) {
    const auto found = byName_.find(ToLowerBytes(name));
    if (found == byName_.end()) {
        throw std::invalid_argument("no dispatch member " + std::string(name));
    }
    Entry& entry = entries_[found->second];
    // Binding again replaces both handlers; leaving out the put handler clears an earlier one.
    entry.handler = std::move(handler);
    entry.putHandler = std::move(putHandler);
}

ScriptVariant DispatchTable::Invoke(ScriptObjectFields& object, int id, int kinds,
                                    std::span<const ScriptVariant> arguments) const {
    const Entry* entry = EntryOfId(id);
    if (entry == nullptr) {
        throw BasicError(BasicErrorCode::MemberNotSupported);
    }
    const DispatchMember& member = *entry->member;
    const std::size_t count = member.parameters.size();
    bool put = false;
    if (member.kind == DispatchMemberKind::Method) {
        // A method also accepts a get, because some callers cannot tell the two apart. A pure put
        // is refused.
        if ((kinds & (kDispatchMethod | kDispatchGet)) == 0) {
            throw BasicError(BasicErrorCode::MemberNotSupported, std::string(member.name));
        }
    } else {
        // With one parameter and kinds 3 (method and get), two arguments make a put and one makes
        // a get. With kinds 2 alone, two arguments stay a get and fail the count check below.
        put = (kinds & kDispatchPut) != 0 ||
              ((kinds & kDispatchMethod) != 0 && arguments.size() == count + 1);
    }
    if (arguments.size() != count + (put ? 1 : 0)) {
        throw BasicError(BasicErrorCode::WrongArguments);
    }
    std::vector<ScriptVariant> converted;
    converted.reserve(arguments.size());
    // Conversion comes before the handler test, so a bad argument raises the same error for an
    // unbound member as for a bound one.
    for (std::size_t i = 0; i < count; ++i) {
        converted.push_back(ConvertDispatchArgument(member.parameters[i].type, arguments[i]));
    }
    if (put) {
        // The value follows the parameters and is converted to the property's own type.
        converted.push_back(ConvertDispatchArgument(member.result, arguments[count]));
    }
    const DispatchHandler& handler = put ? entry->putHandler : entry->handler;
    if (!handler) {
        if (reportError_) {
            reportError_(kMemberNotAvailableError,
                         std::string(member.name) + " is not available yet");
        }
        // A put has no value to answer, so it returns Empty instead of the failure value.
        return put ? ScriptVariant() : DispatchFailureValue(member.result);
    }
    // The handler sees a span over a local vector, so it must copy whatever it keeps after
    // returning.
    return handler(object, converted);
}

} // namespace kv
