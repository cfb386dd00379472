#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace kv {

// Named values kept in the application profile (the current user's registry
// entries below the program's root key) rather than in the settings record.
// The entry format names each value: formatted with its index 0, 1, ...; a
// format without a placeholder names a single value. The values are the
// caller's: integers or texts.
struct PROFILE_VALUES {
    const char* entryFormat = nullptr;
    std::variant<std::span<std::int32_t>, std::span<std::string>> values;
};

// An integer of this value, or an empty text, is missing: never written, and
// read back as missing, leaving the value as it was.
inline constexpr std::int32_t kMissingProfileNumber = 32767;

// The section of the shell's own values.
inline constexpr std::string_view kSettingsProfileSection = "Settings";

std::string ProfileEntryName(const PROFILE_VALUES& descriptor, int index);

// The section key is the section's path below the current user's root,
// "<application root>/<section>". True when every value of the descriptor was
// read (missing ones keep their value) or written.
bool LoadProfileValuesOf(const PROFILE_VALUES& descriptor, std::string_view sectionKey);
bool SaveProfileValuesOf(const PROFILE_VALUES& descriptor, std::string_view sectionKey);

// Every descriptor in order; with stop the walk ends after the first one that
// had a missing or unwritten value. True when every descriptor walked
// succeeded.
bool LoadProfileValues(std::string_view sectionKey, std::span<const PROFILE_VALUES> table,
                       bool stop);
bool SaveProfileValues(std::string_view sectionKey, std::span<const PROFILE_VALUES> table,
                       bool stop);

// The tables of the "Settings" section over the caller's values:
// "DirectoryForImport", "DirectoryForExport" and "DirectoryForMacro"; the
// stencil models' folder; "PrinterFontName" and "PrinterFontSize".
std::array<PROFILE_VALUES, 3> RememberedFolderProfile(std::string& importFolder,
                                                      std::string& exportFolder,
                                                      std::string& macroFolder);
std::array<PROFILE_VALUES, 1> StencilModelsFolderProfile(std::string& folder);
std::array<PROFILE_VALUES, 2> PrinterFontProfile(std::string& fontName, std::int32_t& fontSize);

} // namespace kv
