/*
 * Keeps an ordered list of owned packages in which a package's position is its id, and converts
 * the list to and from a protobuf message, in memory or in a file. Reading appends to the list, so
 * LoadPackagesFile reads into a scratch list first and lets MergePackages fold that into the
 * target by name. Removal and merging shift or reassign positions, so KeepOnly and MergePackages
 * report old index against new, which the holders of package ids need to stay correct.
 */
#include "camcommon/packages/package_list.hpp"

#include "board/edit/work_banks.hpp"
#include "board/job.hpp"
#include "camcommon/packages/package_geometry.hpp"
#include "foundation/files/regular_files.hpp"
#include "foundation/text/keywords.hpp"
#include "platform/system.hpp"
#include "proto/package.pb.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <unordered_map>

namespace kv::QXT {

namespace {

[[noreturn]] void ThrowParseFailure() {
    throw std::runtime_error("Failed to parse packages");
}

} // namespace

const PackageInfo* PackageList::Find(std::int64_t index) const {
    // The range test is made in 64 bits before any narrowing, so a huge index cannot wrap round to
    // a valid position.
    if (index < 0 || index >= static_cast<std::int64_t>(packages_.size())) {
        return nullptr;
    }
    return packages_[static_cast<std::size_t>(index)].get();
}

std::int32_t PackageList::Append(PackageInfoPtr package) {
    packages_.push_back(std::move(package));
    return Count() - 1;
}

std::int32_t PackageList::KeepOnly(const std::vector<bool>& keep,
                                   std::vector<std::int32_t>& newIndex) {
    // Every package starts as removed. With three packages and keep {true, false, true}, newIndex
    // ends as {0, -1, 1} and 1 is returned; packages beyond the end of a short keep are removed
    // too.
    newIndex.assign(packages_.size(), -1);
    std::vector<PackageInfoPtr> kept;
    for (std::size_t i = 0; i < packages_.size(); ++i) {
        if (i < keep.size() && keep[i]) {
            newIndex[i] = static_cast<std::int32_t>(kept.size());
            kept.push_back(std::move(packages_[i]));
        }
    }
    // Moving pointers out left packages_ at its old length, so the difference has to be taken
    // before the assignment below.
    const auto removed = static_cast<std::int32_t>(packages_.size() - kept.size());
    packages_ = std::move(kept);
    return removed;
}

std::string PackageList::WritePackages() const {
    GOOGLE_PROTOBUF_VERIFY_VERSION;
    QXTProto::Packages message;
    message.mutable_packages()->Reserve(Count());
    for (const PackageInfoPtr& package : packages_) {
        package->ToMessage(*message.add_packages());
    }
    return message.SerializeAsString();
}

void PackageList::ReadPackages(std::string_view bytes) {
    GOOGLE_PROTOBUF_VERIFY_VERSION;
    QXTProto::Packages message;
    // ParseFromArray takes its size as an int, so longer input is refused before the cast could
    // change the number.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX) ||
        !message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
        ThrowParseFailure();
    }
    // All packages are converted before the list is touched, so an exception from a conversion
    // leaves the list as it was.
    std::vector<PackageInfoPtr> read;
    read.reserve(static_cast<std::size_t>(message.packages_size()));
    for (const QXTProto::Package& package : message.packages()) {
        read.push_back(std::make_unique<PackageInfo>(PackageInfo::FromMessage(package)));
    }
    for (PackageInfoPtr& package : read) {
        packages_.push_back(std::move(package));
    }
}

void PackageList::WritePackagesFile(const std::string& path) const {
    if (!platform::FileWriter().ReplaceFile(path, WritePackages())) {
        throw std::runtime_error("Cannot write: " + path + " (" + std::strerror(errno) + ")");
    }
}

void PackageList::ReadPackagesFile(const std::string& path) {
    // An unreadable file ends in the same error text as a malformed one.
    const std::optional<std::string> bytes = ReadRegularFile(path);
    if (!bytes) {
        ThrowParseFailure();
    }
    ReadPackages(*bytes);
}

std::int32_t PackageList::LoadPackagesFile(const std::string& path, std::map<int, int>& indexMap) {
    PackageList scratch;
    scratch.ReadPackagesFile(path);
    return MergePackages(scratch, *this, indexMap);
}

std::int32_t PackageList::FindPackageByName(std::string_view name) const {
    for (std::size_t i = 0; i < packages_.size(); ++i) {
        // Case is ignored here but not in MergePackages: "r0603" finds "R0603" in this search, yet
        // merges as a separate package.
        if (EqualNoCase(packages_[i]->name, name)) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

std::int32_t PackageList::AddPackageIfNew(PackageInfoPtr package) {
    for (std::size_t i = 0; i < packages_.size(); ++i) {
        // Names play no part, so the index returned may belong to a package with another name.
        if (SamePinGroups(*packages_[i], *package)) {
            return static_cast<std::int32_t>(i);
        }
    }
    return Append(std::move(package));
}

std::int32_t MergePackages(PackageList& scratch, PackageList& job, std::map<int, int>& map) {
    std::unordered_map<std::string, std::int32_t> byName;
    for (std::int32_t i = 0; i < job.Count(); ++i) {
        // When job names repeat, the later index overwrites the earlier, so merged packages map to
        // the last one.
        byName[job[i].name] = i;
    }
    std::int32_t added = 0;
    for (std::int32_t i = 0; i < scratch.Count(); ++i) {
        const auto known = byName.find(scratch[i].name);
        if (known != byName.end()) {
            map[i] = known->second;
            continue;
        }
        // With five job packages, a scratch list of one known at 2 and one new gives map {0: 2, 1:
        // 5} and returns 1.
        map[i] = job.Append(std::make_unique<PackageInfo>(std::move(scratch[i])));
        ++added;
    }
    // The packages moved from are hollow by now, and the known ones are dropped in favour of the
    // job's.
    scratch.Clear();
    return added;
}

PackageList& JobPackages(Job& job) {
    return job.packages.Get();
}

PackageList& JobPackages() {
    return JobPackages(CurrentJob());
}

void InstallPackageListClearing() {
    // The static's initialiser runs once, so repeated calls register a single hook. The hook looks
    // up the current job when it runs, not when it is installed.
    static const bool hooked = (RegisterClearHook([] { JobPackages().Clear(); }), true);
    (void)hooked;
}

} // namespace kv::QXT
