/*
 * Works out which product is running and derives from it the registry paths and version texts the
 * shell uses. A product name and version text become an identity through the product table; the
 * identity then selects the maker word, which together with a name forms a key path. The deletion
 * functions build their paths by the same scheme and act under the current user.
 */
#include "app/shell/app_identity.hpp"

#include "foundation/files/registry.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/keywords.hpp"

#include <array>

namespace kv {

namespace {

struct ProductRow {
    std::string_view longName;
    std::string_view productName;
    std::string_view executableName;
    int productCode;
};

constexpr std::array kProductTable = {
    ProductRow{kProductName, kProductName, kProductName, kProductCode},
};

std::string SoftwareKey(std::string_view maker, std::string_view name) {
    return "Software/" + std::string(maker) + "/" + std::string(name);
}

} // namespace

CAppIdentity MakeAppIdentity(std::string_view productName, std::string_view versionText) {
    CAppIdentity identity;
    // The match ignores case. A name without a row leaves the three names empty and the code 0,
    // but the version is still parsed below.
    for (const ProductRow& row : kProductTable) {
        if (EqualNoCase(row.longName, productName)) {
            identity.longName = row.longName;
            identity.productName = row.productName;
            identity.executableName = row.executableName;
            identity.productCode = row.productCode;
            break;
        }
    }
    identity.version = ParseVersionNumber(versionText);
    return identity;
}

CAppIdentity RunningAppIdentity() {
    return MakeAppIdentity(GetModuleProductName(), GetModuleFileVersion());
}

std::string_view GetRegistryMakerWord(const CAppIdentity& identity) {
    const int code = identity.productCode;
    // This program's own code, 12, takes this branch whatever its version.
    if (code == 12 || code == 30) {
        return "Brisvel";
    }
    // Code 22 at version 9.5.0 compares below 10.0.0 and gets the older word; at exactly 10.0.0
    // the comparison is 0 and it falls through to kMakerModuleWord.
    if (code >= 20 && code <= 24 && CompareVersionNumbers(identity.version, {10, 0, 0}) < 0) {
        return "Brisvel";
    }
    return kMakerModuleWord;
}

std::string GetRegistryRootPath(const CAppIdentity& identity) {
    return SoftwareKey(GetRegistryMakerWord(identity), identity.longName);
}

std::string GetRegistryPathFor(const CAppIdentity& identity, std::string_view name) {
    return SoftwareKey(GetRegistryMakerWord(identity), name);
}

std::string FormatVersion(const VERSION_NUMBER& version) {
    return FormatString("%d.%d.%d", version.major, version.minor, version.build);
}

std::string FormatMajorMinor(const VERSION_NUMBER& version) {
    return FormatString("%d.%d", version.major, version.minor);
}

std::string FormatProductVersion(const CAppIdentity& identity) {
    return identity.productName + " V" + FormatVersion(identity.version);
}

bool DeleteRegistryKeys(const CAppIdentity& identity,
                        std::initializer_list<std::string_view> keys) {
    const std::string root = GetRegistryRootPath(identity);
    bool all = true;
    for (std::string_view key : keys) {
        // Delete stands left of && so that it still runs after an earlier key has failed; with the
        // operands swapped, the first failure would skip the remaining keys. An empty list returns
        // true.
        all = Delete(root + "/" + std::string(key), nullptr, HKEY_CURRENT_USER) && all;
    }
    return all;
}

bool DeleteMakerModuleKey(std::string_view key) {
    // Takes the maker word directly instead of asking GetRegistryMakerWord, so for product 12 this
    // key lies outside the program's own registry root.
    return Delete(SoftwareKey(kMakerModuleWord, key), nullptr, HKEY_CURRENT_USER);
}

} // namespace kv
