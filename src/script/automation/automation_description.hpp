#pragma once

#include "script/automation/dispatch_member.hpp"

#include <span>
#include <string>
#include <string_view>

namespace kv {

// How outside programs reach the automation object on the D-Bus session bus:
// the factory at kAutomationFactoryPath makes objects at
// kAutomationFactoryPath/N.
inline constexpr std::string_view kAutomationServiceName = "Kelvarine.Tool";
inline constexpr std::string_view kAutomationFactoryPath = "/Kelvarine/Tool";
inline constexpr std::string_view kAutomationFactoryInterface = "Kelvarine.ClassFactory";
inline constexpr std::string_view kAutomationInterface = "Kelvarine.IScriptServer";
inline constexpr std::string_view kAutomationEventsInterface = "Kelvarine.IEvents";

// The typed D-Bus method names of a member: a method's own name, a
// property's get_<Name> and put_<Name>.
std::string TypedGetName(const DispatchMember& member);
std::string TypedPutName(const DispatchMember& member);
// The D-Bus signature letter of a type: i, n, d, b, s; nothing for None.
std::string_view DispatchTypeSignature(DispatchType type);

// The object's introspection XML: GetIDsOfNames, Invoke, Release and a typed
// method per member (ids and help strings as annotations), the OnDone
// signal and the introspection interface. It describes the object for
// outside programs and is what the object answers to Introspect.
std::string AutomationObjectDescription(std::span<const DispatchMember> members);

// The factory's introspection XML (CreateObject).
std::string AutomationFactoryDescription();

} // namespace kv
