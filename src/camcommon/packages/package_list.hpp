#pragma once

#include "camcommon/packages/package_info.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kv {
class Job;
}

namespace kv::QXT {

// The job's packages; a component's package id is an index into it.
class PackageList {
public:
    std::int32_t Count() const { return static_cast<std::int32_t>(packages_.size()); }
    bool Empty() const { return packages_.empty(); }
    PackageInfo& operator[](std::int32_t index) {
        return *packages_[static_cast<std::size_t>(index)];
    }
    const PackageInfo& operator[](std::int32_t index) const {
        return *packages_[static_cast<std::size_t>(index)];
    }
    // Null when the index is outside the list.
    const PackageInfo* Find(std::int64_t index) const;
    // The new package's index.
    std::int32_t Append(PackageInfoPtr package);
    void Clear() { packages_.clear(); }
    // Takes out the packages the predicate refuses and gives each old index
    // its new one (-1 for a removed package); the number removed.
    std::int32_t KeepOnly(const std::vector<bool>& keep, std::vector<std::int32_t>& newIndex);

    // One packages message of every package in order.
    std::string WritePackages() const;
    // Appends the packages of one whole message; throws "Failed to parse
    // packages" and appends nothing when the bytes are no such message.
    void ReadPackages(std::string_view bytes);
    // The packages file (".qxtpkg"): nothing but the message. The writer
    // replaces the file only when all of it was written; both throw on
    // failure.
    void WritePackagesFile(const std::string& path) const;
    void ReadPackagesFile(const std::string& path);
    // Reads the file into a scratch list and merges it (MergePackages): the
    // number added; indexMap receives scratch index -> job index.
    std::int32_t LoadPackagesFile(const std::string& path, std::map<int, int>& indexMap);

    // The first package whose name equals the text, case ignored; -1 when none.
    std::int32_t FindPackageByName(std::string_view name) const;
    // The index of the first package with the same pin geometry, the new one
    // dropped; else the new one appended and its index.
    std::int32_t AddPackageIfNew(PackageInfoPtr package);

private:
    std::vector<PackageInfoPtr> packages_;
};

// Moves the scratch packages whose names (exactly) the job lacks to its end;
// map receives every scratch index's job index. The number added.
std::int32_t MergePackages(PackageList& scratch, PackageList& job, std::map<int, int>& map);

// The job's package list, emptied when the database is cleared
// (InstallPackageListClearing).
PackageList& JobPackages(Job& job);
PackageList& JobPackages();
void InstallPackageListClearing();

} // namespace kv::QXT
