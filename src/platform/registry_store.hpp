#pragma once

#include "platform/system.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv::platform {

enum class RegistryRoot { ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig };

struct RegistryValue {
    std::uint32_t type = 0;
    std::string bytes;

    bool operator==(const RegistryValue&) const = default;
};

// A key path is the list of its levels below the root; names compare
// without regard to ASCII case, as registry names do.
using RegistryPath = std::vector<std::string>;

// A hierarchical store of typed values in place of the system registry. None is
// installed by default: the foundation then uses its file-backed one in the
// XDG config folder (RegistryStore in src/foundation/files/registry.cpp).
class IRegistryStore {
public:
    virtual ~IRegistryStore() = default;
    virtual bool KeyExists(RegistryRoot root, const RegistryPath& key) = 0;
    // Creates the key and its missing levels.
    virtual bool CreateKey(RegistryRoot root, const RegistryPath& key) = 0;
    virtual std::optional<RegistryValue> Value(RegistryRoot root, const RegistryPath& key,
                                               const std::string& name) = 0;
    // Creates missing levels of the key.
    virtual bool SetValue(RegistryRoot root, const RegistryPath& key, const std::string& name,
                          const RegistryValue& value) = 0;
    virtual bool DeleteValue(RegistryRoot root, const RegistryPath& key,
                             const std::string& name) = 0;
    // Removes a key that has no sub-keys, with its values.
    virtual bool DeleteKey(RegistryRoot root, const RegistryPath& key) = 0;
    // Nothing when the key does not exist.
    virtual std::optional<std::vector<std::string>> SubKeys(RegistryRoot root,
                                                            const RegistryPath& key) = 0;
    virtual std::optional<std::vector<std::pair<std::string, RegistryValue>>>
    Values(RegistryRoot root, const RegistryPath& key) = 0;
};

struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

struct RegistryKeyNode {
    std::map<std::string, RegistryValue, NoCaseLess> values;
    std::map<std::string, RegistryKeyNode, NoCaseLess> subKeys;
};

// Keys nest at most this deep; the store neither reads nor makes deeper ones,
// so nothing that walks a tree recurses further.
inline constexpr std::size_t kMaxRegistryKeyDepth = 64;

// One file per root in a folder, loaded on first use. A change locks the file
// (flock), reads it again, applies itself to what it holds now (so that other
// running instances keep their changes) and replaces the file as a whole.
// Roots not listed as writable refuse every change, as the machine-wide roots
// of a user's session do. A file that exists but cannot be read leaves its
// root empty and refuses every change, so that it is never overwritten.
class FileRegistryStore final : public IRegistryStore {
public:
    struct Location {
        RegistryRoot root;
        std::string file;
        bool writable;
    };
    // Files of the user roots in userFolder, of the machine roots in machineFolder.
    FileRegistryStore(std::string userFolder, std::string machineFolder);

    bool KeyExists(RegistryRoot root, const RegistryPath& key) override;
    bool CreateKey(RegistryRoot root, const RegistryPath& key) override;
    std::optional<RegistryValue> Value(RegistryRoot root, const RegistryPath& key,
                                       const std::string& name) override;
    bool SetValue(RegistryRoot root, const RegistryPath& key, const std::string& name,
                  const RegistryValue& value) override;
    bool DeleteValue(RegistryRoot root, const RegistryPath& key, const std::string& name) override;
    bool DeleteKey(RegistryRoot root, const RegistryPath& key) override;
    std::optional<std::vector<std::string>> SubKeys(RegistryRoot root,
                                                    const RegistryPath& key) override;
    std::optional<std::vector<std::pair<std::string, RegistryValue>>>
    Values(RegistryRoot root, const RegistryPath& key) override;

    // The file that holds a root.
    std::string FileOf(RegistryRoot root) const;
    // Called once per load with what was skipped or kept unread, and whenever a
    // file cannot be read; nothing is said without one.
    void SetProblemReporter(std::function<void(std::string_view)> report);

private:
    struct LoadedRoot {
        RegistryKeyNode tree;
        bool readable = true;
    };
    LoadedRoot& Load(RegistryRoot root);
    RegistryKeyNode& Tree(RegistryRoot root);
    void Report(const std::string& text) const;
    void ReportUnreadable(const std::string& file, const std::string& error) const;
    RegistryKeyNode* Find(RegistryRoot root, const RegistryPath& key);
    // Applies the change to a copy and keeps it only when the file was written.
    template <typename Change>
    bool Modify(RegistryRoot root, Change change);

    std::string userFolder_;
    std::string machineFolder_;
    std::map<RegistryRoot, LoadedRoot> roots_;
    std::function<void(std::string_view)> report_;
};

// The text form of a store file, one line per key and per value, each ended by
// LF (CR LF is read too).
std::string SerializeRegistryTree(const RegistryKeyNode& tree);
RegistryKeyNode ParseRegistryTree(const std::string& text);

// A store file's text as read: the tree, the lines not understood (written
// back as they were, ahead of the keys) and what was skipped.
struct RegistryText {
    RegistryKeyNode tree;
    std::vector<std::string> keptLines;
    // Keys deeper than kMaxRegistryKeyDepth; their lines are among the kept.
    int tooDeepKeys = 0;
    // The text ended inside a line, which is left out.
    bool lastLineCut = false;
};
RegistryText ReadRegistryText(std::string_view text);
std::string WriteRegistryText(const RegistryKeyNode& tree,
                              const std::vector<std::string>& keptLines);

} // namespace kv::platform
