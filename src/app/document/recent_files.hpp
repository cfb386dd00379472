#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kv {

// The recent-files list: the last 10 paths opened or saved under a new name,
// newest first, kept under "Recent File List" ("File1".."File10") below a
// registry key. Each change is written at once.
class RecentFileList {
public:
    static constexpr std::size_t kSize = 10;

    // Reads the list kept below the key, which later changes go to.
    void Load(const std::string& registryRoot);
    // Moves or puts the path first, dropping the oldest past kSize.
    void Add(const std::string& path);
    void Remove(std::size_t index);
    const std::vector<std::string>& Entries() const { return entries_; }
    // Called after every change of the entries (the menu shows them); empty
    // for none.
    void SetChangeHook(std::function<void()> hook) { changed_ = std::move(hook); }

private:
    void Save() const;
    void Changed() const;

    std::string key_;
    std::vector<std::string> entries_;
    std::function<void()> changed_;
};

RecentFileList& RecentFiles();

// The menu item of entry `index`: "&1 path" .. "&9 path", "1&0 path"; an
// '&' of the path shows as itself.
std::string RecentFileMenuText(std::size_t index, const std::string& path);

// Opens the entry of the command id as a document; an entry that no longer
// opens (error 25) is taken off the list.
bool OpenRecentFile(int commandId);

} // namespace kv
