/*
 * Keeps an ordered list of script paths, each under its file name, and stores it in the registry
 * of the current user. Add refuses a second script of the same name, and Remove and Move return
 * the index to go on with, or -1. Only the paths are stored, under the numbers 0, 1, 2 and so on;
 * Load derives the names again.
 */
#include "app/frame/script_list.hpp"

#include "foundation/files/registry.hpp"
#include "foundation/reporting/messages.hpp"

#include <utility>

namespace kv {

namespace {

constexpr const char* kScriptListSection = "Script List";

std::string ScriptListKey(const std::string& registryRoot) {
    return registryRoot + "/" + kScriptListSection;
}

} // namespace

std::string ScriptNameOfPath(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    // Either kind of slash separates; a path without one is its own name.
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool ScriptList::Contains(std::string_view name) const {
    for (const SCRIPT_ENTRY& entry : entries_) {
        if (entry.name == name) {
            return true;
        }
    }
    return false;
}

bool ScriptList::Add(const std::string& path) {
    std::string name = ScriptNameOfPath(path);
    // Names are compared, not paths, so a/run.txt and b/run.txt can't both be listed.
    if (Contains(name)) {
        // The name is shown as it is, never taken for a format.
        ErrorBoxText("There is already a script with the name " + name);
        return false;
    }
    // The newest script goes to the front and moves the others up by one index.
    entries_.insert(entries_.begin(), {std::move(name), path});
    return true;
}

const SCRIPT_ENTRY* ScriptList::At(int index) const {
    // A negative index gives null silently, while one past the end also shows an error.
    if (index < 0) {
        return nullptr;
    }
    if (static_cast<std::size_t>(index) >= entries_.size()) {
        ErrorBoxText("Error index does not exist in scripts list.");
        return nullptr;
    }
    return &entries_[static_cast<std::size_t>(index)];
}

int ScriptList::Remove(int index) {
    if (At(index) == nullptr) {
        return -1;
    }
    entries_.erase(entries_.begin() + index);
    // The index now belongs to the following entry. Of three entries, removing 1 returns 1, but
    // removing 2 returns -1.
    return static_cast<std::size_t>(index) < entries_.size() ? index : -1;
}

int ScriptList::Move(int index, int by) {
    if (index < 0) {
        return -1;
    }
    if (At(index) == nullptr) {
        ErrorBoxText("Script is not in list");
        return -1;
    }
    const int to = index + by;
    // A move past either end changes nothing.
    if (to < 0 || static_cast<std::size_t>(to) >= entries_.size()) {
        return -1;
    }
    std::swap(entries_[static_cast<std::size_t>(index)], entries_[static_cast<std::size_t>(to)]);
    return to;
}

int ScriptList::MoveUp(int index) {
    return Move(index, -1);
}

int ScriptList::MoveDown(int index) {
    return Move(index, 1);
}

void ScriptList::Load(const std::string& registryRoot) {
    entries_.clear();
    const std::string key = ScriptListKey(registryRoot);
    // By number, not in the store's order, which sorts "10" before "2".
    for (int i = 0;; ++i) {
        const std::string name = std::to_string(i);
        REG_VALUE_BUFFER value;
        // The first missing number ends the list, so the numbers must have no gaps; an empty path
        // is skipped but its number still counts.
        if (!ReadValue(key, name, value, HKEY_CURRENT_USER)) {
            return;
        }
        std::string path = RegReadString(HKEY_CURRENT_USER, key, name.c_str());
        if (!path.empty()) {
            // The braces evaluate left to right, so the name is taken before the path is moved
            // away.
            entries_.push_back({ScriptNameOfPath(path), std::move(path)});
        }
    }
}

void ScriptList::Save(const std::string& registryRoot) const {
    const std::string key = ScriptListKey(registryRoot);
    // Clearing the key first drops leftover numbers: after saving three paths over five, old 3 and
    // 4 would otherwise load again.
    Delete(key, nullptr, HKEY_CURRENT_USER);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        RegWriteString(HKEY_CURRENT_USER, key, std::to_string(i), entries_[i].path.c_str());
    }
}

} // namespace kv
