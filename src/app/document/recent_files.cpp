#include "app/document/recent_files.hpp"

#include "app/document/open_document.hpp"
#include "foundation/files/registry.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/reporting_state.hpp"

#include <algorithm>

namespace kv {

namespace {

std::string EntryName(std::size_t index) {
    return "File" + std::to_string(index + 1);
}

} // namespace

void RecentFileList::Load(const std::string& registryRoot) {
    key_ = registryRoot + "/Recent File List";
    entries_.clear();
    for (std::size_t i = 0; i < kSize; ++i) {
        std::string path = RegReadString(HKEY_CURRENT_USER, key_, EntryName(i).c_str());
        if (!path.empty()) {
            entries_.push_back(std::move(path));
        }
    }
}

void RecentFileList::Add(const std::string& path) {
    std::erase(entries_, path);
    if (entries_.size() == kSize) {
        entries_.pop_back();
    }
    entries_.emplace_back(path);
    std::rotate(entries_.rbegin(), entries_.rbegin() + 1, entries_.rend());
    Save();
}

void RecentFileList::Remove(std::size_t index) {
    if (index < entries_.size()) {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
        Save();
    }
}

void RecentFileList::Save() const {
    if (key_.empty()) {
        return;
    }
    for (std::size_t i = 0; i < kSize; ++i) {
        const std::string name = EntryName(i);
        if (i < entries_.size()) {
            RegWriteString(HKEY_CURRENT_USER, key_, name, entries_[i].c_str());
        } else {
            Delete(key_, name.c_str(), HKEY_CURRENT_USER);
        }
    }
}

RecentFileList& RecentFiles() {
    static RecentFileList list;
    return list;
}

bool OpenRecentFile(int commandId) {
    const std::size_t index = static_cast<std::size_t>(commandId - kCmdRecentFileFirst);
    if (commandId < kCmdRecentFileFirst || index >= RecentFiles().Entries().size()) {
        return false;
    }
    const std::string path = RecentFiles().Entries()[index];
    SetLastErrorNumber(kErrNone);
    if (OpenDocumentFile(path)) {
        return true;
    }
    if (LastErrorNumber() == kErrFileAccess) {
        RecentFiles().Remove(index);
    }
    return false;
}

} // namespace kv
