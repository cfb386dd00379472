/*
 * Collects extensions and runs them in the order they were added; one added after
 * AddExtensionCommands has run misses that table.
 */
#include "app/ui/commands/command_extensions.hpp"

#include <utility>
#include <vector>

namespace kv {

namespace {

std::vector<CommandExtension>& Extensions() {
    // Made at first use, so an extension may be added during static initialisation.
    static std::vector<CommandExtension> extensions;
    return extensions;
}

} // namespace

void AddCommandExtension(CommandExtension extension) {
    Extensions().push_back(std::move(extension));
}

void AddExtensionCommands(CommandTable& commands, QWidget* parent) {
    for (const CommandExtension& extension : Extensions()) {
        extension(commands, parent);
    }
}

} // namespace kv
