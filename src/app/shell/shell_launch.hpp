#pragma once

#include <string>
#include <string_view>

namespace kv {

// The maker's web site and user forum as the build names them (hosts); empty
// when the build names none.
std::string_view ProductWebSite();
std::string_view UserForum();
// The host as a web address.
std::string MakeWebAddress(std::string_view host);

// Opens a file, folder or web address with the desktop's program for it, as
// one argument: nothing in it is read as a command.
bool ShellOpen(const std::string& target);
// ShellOpen; when no program opened it, the user is given the failure text,
// or the target, to open it by hand.
bool OpenWithShell(const std::string& target, std::string_view failureText = {});

// The "Documentation" folder beside the program.
std::string DocumentationFolder();
// Closes the log and opens it with the desktop's program for it.
bool DisplayLogFile();
bool LogFileExists();

} // namespace kv
