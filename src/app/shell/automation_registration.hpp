#pragma once

#include <string>
#include <string_view>

namespace kv {

// Where outside programs learn of the automation object: the D-Bus service
// file that starts this program for a client, and the object's description.
struct AutomationRegistrationFiles {
    std::string serviceFile;
    std::string description;
};

// Both under $XDG_DATA_HOME (else ~/.local/share): dbus-1/services and
// dbus-1/interfaces; empty when no home is known.
AutomationRegistrationFiles AutomationRegistrationPaths();

// The service file's text: the bus starts the program at programPath with
// --automation (the path quoted for the bus's command-line parser).
std::string AutomationServiceFileText(std::string_view programPath);

// Writes both files for the program at programPath; false when one could not
// be written.
bool WriteAutomationRegistration(std::string_view programPath);
// Writes both again when the service file is there, so that a registration
// follows the program; nothing when it was never registered.
void KeepAutomationRegistration(std::string_view programPath);
// Removes both; false when one is still there.
bool RemoveAutomationRegistration();

} // namespace kv
