/*
 * Keeps newest-first path lists in memory and mirrors them in the registry under
 * HKEY_CURRENT_USER. Load fixes the key and fills the list; until then changes stay in memory,
 * because Save returns while the key is empty. Add and Remove save first and then call the change
 * hook. OpenRecentFile turns a menu command into an entry and drops that entry when opening it
 * ends in a file access error.
 */
#include "app/document/recent_files.hpp"

#include "app/document/open_document.hpp"
#include "app/menus/command_ids.hpp"
#include "foundation/files/registry.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/text/keywords.hpp"

#include <algorithm>
#include <string>

namespace kv {

std::string RecentFileList::EntryName(std::size_t index) const {
    return entryPrefix_ + std::to_string(index + 1);
}

void RecentFileList::Load(const std::string& registryRoot) {
    key_ = registryRoot + "/" + section_;
    entries_.clear();
    // Empty slots are skipped, so gaps close up: values in slots 1 and 3 become entries 0 and 1.
    // The registry itself is not rewritten here.
    for (std::size_t i = 0; i < capacity_; ++i) {
        std::string path = RegReadString(HKEY_CURRENT_USER, key_, EntryName(i).c_str());
        if (!path.empty()) {
            entries_.push_back(std::move(path));
        }
    }
    Changed();
}

void RecentFileList::Add(const std::string& path) {
    // The old copy goes first, so adding a listed path again to a full list drops no other entry.
    // The match is exact, letter case included.
    std::erase(entries_, path);
    if (entries_.size() == capacity_) {
        entries_.pop_back();
    }
    entries_.emplace_back(path);
    // Rotating the reversed range by one brings the last element to the front: A, B, N becomes N,
    // A, B.
    std::rotate(entries_.rbegin(), entries_.rbegin() + 1, entries_.rend());
    Save();
    Changed();
}

void RecentFileList::Remove(std::size_t index) {
    if (index < entries_.size()) {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
        Save();
        Changed();
    }
}

void RecentFileList::RemovePath(const std::string& path) {
    for (std::size_t i = entries_.size(); i-- > 0;) {
        if (EqualNoCase(entries_[i], path)) {
            Remove(i);
            return;
        }
    }
}

void RecentFileList::Changed() const {
    if (changed_) {
        changed_();
    }
}

void RecentFileList::Save() const {
    if (key_.empty()) {
        return;
    }
    // Slots past the end are deleted as well; otherwise the last path of a shortened list would
    // come back at the next Load.
    for (std::size_t i = 0; i < capacity_; ++i) {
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

RecentFileList& RecentMacros() {
    static RecentFileList list("Recent Macros", "Macro");
    return list;
}

std::string RecentFileMenuText(std::size_t index, const std::string& path) {
    const std::string number = std::to_string(index + 1);
    std::string text = number.substr(0, number.size() - 1) + "&" + number.back() + " ";
    for (const char c : path) {
        text += c;
        if (c == '&') {
            text += c;
        }
    }
    return text;
}

bool OpenRecentFile(int commandId) {
    // An id below the first command wraps to a huge index here, which the next test rejects before
    // the index is used.
    const std::size_t index = static_cast<std::size_t>(commandId - kCmdRecentFileFirst);
    if (commandId < kCmdRecentFileFirst || index >= RecentFiles().Entries().size()) {
        return false;
    }
    const std::string path = RecentFiles().Entries()[index];
    // Cleared so that the number read after a failure comes from this attempt and not from an
    // earlier one.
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
