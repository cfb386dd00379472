#pragma once

#include "foundation/files/program_folders.hpp"

#include <initializer_list>
#include <string>
#include <string_view>

namespace kv {

// This program's row of the maker's product table.
inline constexpr std::string_view kProductName = "Kelvarine";
inline constexpr int kProductCode = 12;
// The maker word of the keys its own libraries keep, whatever the product.
inline constexpr std::string_view kMakerModuleWord = "Tessaralon";

// Which product runs and which version. Versions are parsed and compared with
// ParseVersionNumber and CompareVersionNumbers.
struct CAppIdentity {
    std::string productName;
    std::string executableName;
    std::string longName;
    VERSION_NUMBER version;
    // 0 when the product is not in the table.
    int productCode = 0;
};

// The identity of a product name and version text as the build states them.
CAppIdentity MakeAppIdentity(std::string_view productName, std::string_view versionText);
// The running program's (GetModuleProductName, GetModuleFileVersion).
CAppIdentity RunningAppIdentity();

// "Brisvel" for products 12 and 30 and for 20..24 before version 10,
// otherwise "Tessaralon".
std::string_view GetRegistryMakerWord(const CAppIdentity& identity);
// "Software/<maker word>/<long name>": where the program keeps its values.
std::string GetRegistryRootPath(const CAppIdentity& identity);
// "Software/<maker word>/<name>".
std::string GetRegistryPathFor(const CAppIdentity& identity, std::string_view name);

std::string FormatVersion(const VERSION_NUMBER& version);
// The name of the per-version bar-state key.
std::string FormatMajorMinor(const VERSION_NUMBER& version);
// "<product name> V<version>".
std::string FormatProductVersion(const CAppIdentity& identity);

// Deletes each key below the registry root with its subtree, trying every
// one; true only when every deletion succeeded (a missing key fails).
bool DeleteRegistryKeys(const CAppIdentity& identity, std::initializer_list<std::string_view> keys);
// Deletes "Software/Tessaralon/<key>" of the current user with its subtree.
bool DeleteMakerModuleKey(std::string_view key);

} // namespace kv
