/*
 * Moves groups of integers and texts between the caller's variables and the current user's
 * registry entries. A descriptor pairs an entry-name format with a span over the caller's own
 * storage, so loading writes straight into those variables. The table functions walk the
 * descriptors, each descriptor's values are visited with their index to form the entry name, and
 * an overload chosen by the value's type does the registry access. A failure is only noted in the
 * result: it doesn't undo values already moved.
 */
#include "board/tables/profile_values.hpp"

#include "foundation/files/registry.hpp"
#include "foundation/text/format.hpp"

#include <cstddef>

namespace kv {

namespace {

// False when the entry is missing; the value is then left as it was.
bool ReadProfileValue(std::string_view key, const std::string& name, std::int32_t& value) {
    // Reading into a local keeps the caller's default intact when the entry is absent or holds the
    // missing number.
    std::int32_t stored = kMissingProfileNumber;
    if (!CRegistry(HKEY_CURRENT_USER).ReadDword(key, name, stored) ||
        stored == kMissingProfileNumber) {
        return false;
    }
    value = stored;
    return true;
}

bool ReadProfileValue(std::string_view key, const std::string& name, std::string& value) {
    std::string stored;
    if (!CRegistry(HKEY_CURRENT_USER).ReadString(key, name, stored) || stored.empty()) {
        return false;
    }
    value = std::move(stored);
    return true;
}

// Integers from 32767 up are refused before the registry is touched, so 32766 is the largest
// written. Negative ones pass, -1 going out as 0xFFFFFFFF.
bool WriteProfileValue(std::string_view key, const std::string& name, std::int32_t value) {
    return value < kMissingProfileNumber &&
           CRegistry(HKEY_CURRENT_USER).WriteDword(key, name, static_cast<std::uint32_t>(value));
}

bool WriteProfileValue(std::string_view key, const std::string& name, const std::string& value) {
    return !value.empty() && CRegistry(HKEY_CURRENT_USER).WriteString(key, name, value.c_str());
}

// Every value is tried, whatever failed before it.
template <typename Step>
bool ForEachProfileValue(const PROFILE_VALUES& descriptor, Step step) {
    // The lambda is instantiated for both span types, so the step needs an auto& value. Only the
    // span is copied; its elements are still the caller's.
    return std::visit(
        [&](auto values) {
            bool all = true;
            for (std::size_t i = 0; i < values.size(); ++i) {
                // The step stands left of && on purpose: the other way round, the first failure
                // would short-circuit the remaining values.
                all = step(ProfileEntryName(descriptor, static_cast<int>(i)), values[i]) && all;
            }
            return all;
        },
        descriptor.values);
}

// With stop, the walk ends between descriptors: the one that failed has still had all its values
// tried.
template <typename OneDescriptor>
bool WalkProfileTable(std::span<const PROFILE_VALUES> table, bool stop, OneDescriptor one) {
    bool all = true;
    for (const PROFILE_VALUES& descriptor : table) {
        if (!one(descriptor)) {
            all = false;
            if (stop) {
                break;
            }
        }
    }
    return all;
}

// The span borrows the text, so a descriptor built from it must not outlive the caller's string.
std::span<std::string> One(std::string& text) {
    return {&text, 1};
}

} // namespace

std::string ProfileEntryName(const PROFILE_VALUES& descriptor, int index) {
    return FormatString(descriptor.entryFormat, index);
}

bool LoadProfileValuesOf(const PROFILE_VALUES& descriptor, std::string_view sectionKey) {
    return ForEachProfileValue(descriptor, [sectionKey](const std::string& name, auto& value) {
        return ReadProfileValue(sectionKey, name, value);
    });
}

bool SaveProfileValuesOf(const PROFILE_VALUES& descriptor, std::string_view sectionKey) {
    return ForEachProfileValue(descriptor, [sectionKey](const std::string& name, auto& value) {
        return WriteProfileValue(sectionKey, name, value);
    });
}

bool LoadProfileValues(std::string_view sectionKey, std::span<const PROFILE_VALUES> table,
                       bool stop) {
    return WalkProfileTable(table, stop, [sectionKey](const PROFILE_VALUES& descriptor) {
        return LoadProfileValuesOf(descriptor, sectionKey);
    });
}

bool SaveProfileValues(std::string_view sectionKey, std::span<const PROFILE_VALUES> table,
                       bool stop) {
    return WalkProfileTable(table, stop, [sectionKey](const PROFILE_VALUES& descriptor) {
        return SaveProfileValuesOf(descriptor, sectionKey);
    });
}

std::array<PROFILE_VALUES, 3> RememberedFolderProfile(std::string& importFolder,
                                                      std::string& exportFolder,
                                                      std::string& macroFolder) {
    return {PROFILE_VALUES{"DirectoryForImport", One(importFolder)},
            PROFILE_VALUES{"DirectoryForExport", One(exportFolder)},
            PROFILE_VALUES{"DirectoryForMacro", One(macroFolder)}};
}

std::array<PROFILE_VALUES, 1> StencilModelsFolderProfile(std::string& folder) {
    // The entry name is matched as spelled here; changing it would leave values saved earlier
    // unread.
    return {PROFILE_VALUES{"DirectoryForStecilModels", One(folder)}};
}

std::array<PROFILE_VALUES, 2> PrinterFontProfile(std::string& fontName, std::int32_t& fontSize) {
    return {PROFILE_VALUES{"PrinterFontName", One(fontName)},
            PROFILE_VALUES{"PrinterFontSize", std::span<std::int32_t>(&fontSize, 1)}};
}

} // namespace kv
