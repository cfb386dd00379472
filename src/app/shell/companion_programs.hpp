#pragma once

#include <string>
#include <string_view>

namespace kv {

// Starts the program of that name in this program's folder, detached, with
// the product name as its one parameter; "Can't find" with the full path
// when it is not there.
void LaunchCompanionProgram(std::string_view executableName);

// Starts the program of that name in this program's folder, detached and
// without parameters; when it is not there, says that it is not installed.
void LaunchCompanionProgramAlone(std::string_view executableName);

// The same with the parameter "<product>|<module>", unless a program of that
// executable name already runs ("The application is already running.").
void LaunchAddOnModule(std::string_view executableName, std::string_view moduleName);

// Whether a process of this user whose executable file name is exactly the
// name runs (found by scanning /proc).
bool IsProgramRunning(std::string_view executableName);

// Companion programs the menus and the AddOns bar start.
inline constexpr std::string_view kCommunicatorProgram = "Glimmora Communicator";
inline constexpr std::string_view kStratavaneProgram = "Stratavane";
inline constexpr std::string_view kAddOnProgram = "Vorthane";
inline constexpr std::string_view kFabrevueProgram = "Fabrevue";
inline constexpr std::string_view kScriptLibraryProgram = "Scriptorn";

} // namespace kv
