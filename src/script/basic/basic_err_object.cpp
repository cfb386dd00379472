/*
 * Backs the script's Err object with two values, a number and a text, reached by late binding.
 * IdOfName turns a member name into an id, and Invoke switches on that id to read, write, raise or
 * clear. The interpreter writes the same two values through Set when it traps an error.
 */
#include "script/basic/basic_err_object.hpp"

#include "foundation/text/strings.hpp"
#include "script/automation/script_error.hpp"

#include <array>
#include <utility>

namespace kv {

namespace {

enum ErrMember : int {
    kErrNumber = 1,
    kErrDescription = 2,
    kErrRaise = 3,
    kErrClear = 4,
};

// Names must be in lower case here, because IdOfName lowers only the name it is asked for.
constexpr std::array<std::pair<std::string_view, int>, 4> kErrMembers = {{
    {"number", kErrNumber},
    {"description", kErrDescription},
    {"raise", kErrRaise},
    {"clear", kErrClear},
}};

void CheckCount(std::span<const ScriptVariant> arguments, std::size_t least, std::size_t most) {
    if (arguments.size() < least || arguments.size() > most) {
        throw BasicError(BasicErrorCode::WrongArguments);
    }
}

} // namespace

void BasicErrObject::Set(int number, std::string description) {
    number_ = number;
    description_ = std::move(description);
}

std::optional<int> BasicErrObject::IdOfName(std::string_view name) const {
    const std::string key = ToLowerBytes(name);
    for (const auto& [memberName, id] : kErrMembers) {
        if (memberName == key) {
            return id;
        }
    }
    return std::nullopt;
}

ScriptVariant BasicErrObject::Invoke(int id, int kinds, std::span<const ScriptVariant> arguments) {
    const bool put = (kinds & kDispatchPut) != 0;
    switch (id) {
    case kErrNumber:
        CheckCount(arguments, put ? 1 : 0, put ? 1 : 0);
        if (put) {
            // An assignment brings its value as the single argument, so the count must be exactly
            // 1 on a put and 0 on a read.
            number_ = arguments[0].ToLong();
            return ScriptVariant();
        }
        return ScriptVariant(static_cast<std::int32_t>(number_));
    case kErrDescription:
        CheckCount(arguments, put ? 1 : 0, put ? 1 : 0);
        if (put) {
            description_ = arguments[0].ToText();
            return ScriptVariant();
        }
        return ScriptVariant(description_);
    case kErrRaise: {
        // Raise number [, source [, description]].
        CheckCount(arguments, 1, 3);
        const int number = arguments[0].ToLong();
        const std::string description =
            arguments.size() > 2 ? arguments[2].ToText() : BasicErrorText(number);
        // The stored number and text stay as they are; they change once the interpreter traps this
        // exception and calls Set.
        throw BasicError(number, description);
    }
    case kErrClear:
        CheckCount(arguments, 0, 0);
        Set(0, std::string());
        return ScriptVariant();
    default:
        throw BasicError(BasicErrorCode::MemberNotSupported);
    }
}

} // namespace kv
