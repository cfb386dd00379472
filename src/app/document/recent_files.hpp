#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kv {

// A recent-files list: the last 10 paths (or the capacity given), newest
// first, kept in a section below a registry key as entries named by a prefix
// and 1..10. Each change is written at once.
class RecentFileList {
public:
    static constexpr std::size_t kSize = 10;

    explicit RecentFileList(std::string section = "Recent File List",
                            std::string entryPrefix = "File", std::size_t capacity = kSize)
        : section_(std::move(section)), entryPrefix_(std::move(entryPrefix)), capacity_(capacity) {}

    // Reads the list kept below the key, which later changes go to.
    void Load(const std::string& registryRoot);
    // Moves or puts the path first, dropping the oldest past the capacity.
    void Add(const std::string& path);
    void Remove(std::size_t index);
    // Takes off the last entry naming the path, letter case aside.
    void RemovePath(const std::string& path);
    const std::vector<std::string>& Entries() const { return entries_; }
    // Called after every change of the entries (the menu shows them); empty
    // for none.
    void SetChangeHook(std::function<void()> hook) { changed_ = std::move(hook); }

private:
    void Save() const;
    void Changed() const;

    std::string EntryName(std::size_t index) const;

    std::string section_;
    std::string entryPrefix_;
    std::size_t capacity_;
    std::string key_;
    std::vector<std::string> entries_;
    std::function<void()> changed_;
};

// The documents opened or saved under a new name ("File1".."File10").
RecentFileList& RecentFiles();
// The macros loaded, under "Recent Macros" ("Macro1".."Macro10").
RecentFileList& RecentMacros();

// The menu item of entry `index`: "&1 path" .. "&9 path", "1&0 path"; an
// '&' of the path shows as itself.
std::string RecentFileMenuText(std::size_t index, const std::string& path);

// Opens the entry of the command id as a document; an entry that no longer
// opens (error 25) is taken off the list.
bool OpenRecentFile(int commandId);

} // namespace kv
