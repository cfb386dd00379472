#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The user's favourite macro files, kept in the store under "Script List":
// one text value per file, named "0", "1", ... in list order.
struct SCRIPT_ENTRY {
    // The text after the path's last separator.
    std::string name;
    std::string path;
};

std::string ScriptNameOfPath(std::string_view path);

class ScriptList {
public:
    const std::vector<SCRIPT_ENTRY>& Entries() const { return entries_; }
    // Case counts: "a.bas" and "A.bas" are two names.
    bool Contains(std::string_view name) const;
    // The file at the front; false with "There is already a script with the
    // name " and the name when one of its name is in the list.
    bool Add(const std::string& path);
    // The entry; null, with "Error index does not exist in scripts list."
    // past the end and silently for a negative index.
    const SCRIPT_ENTRY* At(int index) const;
    // The index to select afterwards: the entry that moved into its place,
    // -1 when the last one went or the index is not in the list.
    int Remove(int index);
    // The entry one place up or down; its new index, or -1 (with "Script is
    // not in list" after the index error) when there is none to move.
    int MoveUp(int index);
    int MoveDown(int index);

    // "0", "1", ... under the root's "Script List" until one is missing; a
    // value that is not text is skipped.
    void Load(const std::string& registryRoot);
    // The key emptied and the list written in its order.
    void Save(const std::string& registryRoot) const;

private:
    int Move(int index, int by);

    std::vector<SCRIPT_ENTRY> entries_;
};

} // namespace kv
