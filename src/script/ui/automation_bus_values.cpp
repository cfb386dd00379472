/*
 * Translates between D-Bus values and script values, names script errors for the bus and decides
 * which user may call. Arguments come in by their runtime type. Results go out either as a
 * member's declared type or, where none applies, as whatever type the value holds.
 */
#include "script/ui/automation_bus_values.hpp"

#include "script/automation/script_error.hpp"

#include <QDBusArgument>
#include <QDBusVariant>
#include <limits>
#include <unistd.h>

namespace kv {

namespace {

// Keeps whole numbers that fit 32 bits and turns the rest into doubles: 2147483647 stays an
// integer, 2147483648 becomes a double. Beyond 2^53 a double can lose the last digits, so
// 9007199254740993 becomes 9007199254740992.
ScriptVariant ScriptValueOfInteger(long double value) {
    if (value >= std::numeric_limits<std::int32_t>::min() &&
        value <= std::numeric_limits<std::int32_t>::max()) {
        return static_cast<std::int32_t>(value);
    }
    return static_cast<double>(value);
}

} // namespace

ScriptVariant ScriptValueOfBusArgument(const QVariant& argument) {
    switch (argument.metaType().id()) {
    case QMetaType::Bool:
        return argument.toBool();
    // These types always fit a signed 32-bit integer; the unsigned 32-bit type below may not and
    // takes the range check.
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
        return static_cast<std::int32_t>(argument.toInt());
    case QMetaType::UInt:
        return ScriptValueOfInteger(argument.toUInt());
    case QMetaType::LongLong:
        return ScriptValueOfInteger(static_cast<long double>(argument.toLongLong()));
    case QMetaType::ULongLong:
        return ScriptValueOfInteger(static_cast<long double>(argument.toULongLong()));
    case QMetaType::Double:
        return argument.toDouble();
    case QMetaType::QString:
        return argument.toString().toStdString();
    default:
        break;
    }
    // Qt assigns this type's id at run time, so it cannot be a case label. The recursion unwraps a
    // variant within a variant to any depth.
    if (argument.metaType() == QMetaType::fromType<QDBusVariant>()) {
        return ScriptValueOfBusArgument(argument.value<QDBusVariant>().variant());
    }
    // Lists, object paths and other unlisted types end here.
    throw BasicError(BasicErrorCode::TypeMismatch);
}

QVariant BusValueOfType(const ScriptVariant& value, DispatchType type) {
    switch (type) {
    case DispatchType::Int:
        return QVariant(static_cast<int>(value.ToLong()));
    case DispatchType::Short:
        return QVariant::fromValue(static_cast<short>(value.ToInteger()));
    case DispatchType::Double:
        return QVariant(value.ToDouble());
    case DispatchType::Bool:
        return QVariant(value.ToBool());
    case DispatchType::Text:
        return QVariant(QString::fromStdString(value.ToText()));
    case DispatchType::None:
        break;
    }
    // An invalid QVariant tells the caller there is no value to send.
    return {};
}

QVariant BusValueOfResult(const ScriptVariant& value) {
    if (value.IsBool()) {
        return QVariant(value.ToBool());
    }
    if (value.IsLong()) {
        return QVariant(static_cast<int>(value.ToLong()));
    }
    if (value.IsDouble()) {
        return QVariant(value.ToDouble());
    }
    if (value.IsText()) {
        return QVariant(QString::fromStdString(value.ToText()));
    }
    // A D-Bus variant has to contain something, so an empty value goes out as an empty string.
    return QVariant(QString());
}

QString BusErrorName(int basicErrorNumber) {
    switch (static_cast<BasicErrorCode>(basicErrorNumber)) {
    case BasicErrorCode::TypeMismatch:
        return QStringLiteral("Kelvarine.Error.TypeMismatch");
    case BasicErrorCode::Overflow:
        return QStringLiteral("Kelvarine.Error.Overflow");
    case BasicErrorCode::WrongArguments:
        return QStringLiteral("Kelvarine.Error.WrongArguments");
    case BasicErrorCode::MemberNotSupported:
        return QStringLiteral("Kelvarine.Error.MemberNotFound");
    case BasicErrorCode::InvalidCall:
        return QStringLiteral("Kelvarine.Error.InvalidCall");
    // Numbers without a name of their own share the general failure name.
    default:
        break;
    }
    return QStringLiteral("Kelvarine.Error.Failed");
}

bool IsAutomationCallerAllowed(std::uint32_t callerUid) {
    // An exact match, with no exception for root: user 0 is refused unless this program runs as
    // root too.
    return callerUid == geteuid();
}

} // namespace kv
