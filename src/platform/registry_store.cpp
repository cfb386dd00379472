#include "platform/registry_store.hpp"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <sys/stat.h>

namespace kv::platform {
namespace {

constexpr std::string_view kHeader = "# Tessaralon registry store 1\n";
constexpr char kHexDigits[] = "0123456789abcdef";

unsigned char Lower(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// Names keep every byte: blanks, separators and the markers of the format are
// written as %XX, and an empty name as "@".
std::string EncodeName(const std::string& name) {
    if (name.empty()) {
        return "@";
    }
    std::string out;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7F || c == '%' || c == '/' || c == '@' || c == '=') {
            out += '%';
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::optional<std::string> DecodeHex(std::string_view hex) {
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexValue(hex[i]);
        const int low = HexValue(hex[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        out += static_cast<char>(high * 16 + low);
    }
    return out;
}

std::optional<std::string> DecodeName(std::string_view text) {
    if (text == "@") {
        return std::string();
    }
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const auto byte = DecodeHex(text.substr(i + 1, 2));
        if (!byte) {
            return std::nullopt;
        }
        out += *byte;
        i += 2;
    }
    return out;
}

std::string EncodeBytes(const std::string& bytes) {
    std::string out;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        out += kHexDigits[c >> 4];
        out += kHexDigits[c & 15];
    }
    return out;
}

void SerializeKey(const RegistryKeyNode& node, const std::string& path, std::string& out) {
    out += "K " + path + "\n";
    for (const auto& [name, value] : node.values) {
        out += "V " + EncodeName(name) + " " + std::to_string(value.type) + " " +
               EncodeBytes(value.bytes) + "\n";
    }
    for (const auto& [name, child] : node.subKeys) {
        SerializeKey(child, path.empty() ? EncodeName(name) : path + "/" + EncodeName(name), out);
    }
}

std::vector<std::string_view> SplitBlanks(std::string_view line) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= line.size()) {
        const std::size_t blank = line.find(' ', start);
        const std::size_t end = blank == std::string_view::npos ? line.size() : blank;
        parts.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The key a "K" line names, made when missing; null for a damaged line.
RegistryKeyNode* KeyOfLine(RegistryKeyNode& tree, std::string_view path) {
    RegistryKeyNode* node = &tree;
    std::size_t start = 0;
    while (start < path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        const auto name = DecodeName(path.substr(start, end - start));
        if (!name || name->empty()) {
            return nullptr;
        }
        node = &node->subKeys[*name];
        start = end + 1;
    }
    return node;
}

void ParseValueLine(RegistryKeyNode& key, std::string_view line) {
    const auto parts = SplitBlanks(line);
    if (parts.size() != 4) {
        return;
    }
    std::uint32_t type = 0;
    const auto [end, error] =
        std::from_chars(parts[2].data(), parts[2].data() + parts[2].size(), type);
    const auto name = DecodeName(parts[1]);
    const auto bytes = DecodeHex(parts[3]);
    if (error != std::errc() || end != parts[2].data() + parts[2].size() || !name || !bytes) {
        return;
    }
    key.values[*name] = RegistryValue{type, *bytes};
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, n);
    }
    std::fclose(file);
    return text;
}

bool MakeFolders(const std::string& folder) {
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
    }
}

struct RootFile {
    RegistryRoot root;
    const char* file;
    bool user;
};

// The classes root holds file associations, which are per user here.
constexpr RootFile kRootFiles[] = {
    {RegistryRoot::ClassesRoot, "classes_root.reg", true},
    {RegistryRoot::CurrentUser, "current_user.reg", true},
    {RegistryRoot::LocalMachine, "local_machine.reg", false},
    {RegistryRoot::Users, "users.reg", false},
    {RegistryRoot::CurrentConfig, "current_config.reg", false},
};

const RootFile& RootFileOf(RegistryRoot root) {
    for (const RootFile& entry : kRootFiles) {
        if (entry.root == root) {
            return entry;
        }
    }
    return kRootFiles[1];
}

} // namespace

bool NoCaseLess::operator()(const std::string& a, const std::string& b) const {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char ca = Lower(static_cast<unsigned char>(a[i]));
        const unsigned char cb = Lower(static_cast<unsigned char>(b[i]));
        if (ca != cb) {
            return ca < cb;
        }
    }
    return a.size() < b.size();
}

std::string SerializeRegistryTree(const RegistryKeyNode& tree) {
    std::string out(kHeader);
    SerializeKey(tree, "", out);
    return out;
}

RegistryKeyNode ParseRegistryTree(const std::string& text) {
    RegistryKeyNode tree;
    RegistryKeyNode* current = nullptr;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string_view line(text.data() + start, end - start);
        if (line.starts_with("K ")) {
            current = KeyOfLine(tree, line.substr(2));
        } else if (line.starts_with("V ") && current != nullptr) {
            ParseValueLine(*current, line);
        }
        start = end + 1;
    }
    return tree;
}

FileRegistryStore::FileRegistryStore(std::string userFolder, std::string machineFolder)
    : userFolder_(std::move(userFolder)), machineFolder_(std::move(machineFolder)) {}

std::string FileRegistryStore::FileOf(RegistryRoot root) const {
    const RootFile& entry = RootFileOf(root);
    const std::string& folder = entry.user ? userFolder_ : machineFolder_;
    if (folder.empty()) {
        return {}; // never the root folder or the current one
    }
    return folder + "/" + entry.file;
}

RegistryKeyNode& FileRegistryStore::Tree(RegistryRoot root) {
    auto found = trees_.find(root);
    if (found == trees_.end()) {
        const auto text = ReadWholeFile(FileOf(root));
        found = trees_.emplace(root, text ? ParseRegistryTree(*text) : RegistryKeyNode()).first;
    }
    return found->second;
}

namespace {

RegistryKeyNode& MakeKey(RegistryKeyNode& tree, const RegistryPath& key) {
    RegistryKeyNode* node = &tree;
    for (const std::string& level : key) {
        node = &node->subKeys[level];
    }
    return *node;
}

RegistryKeyNode* FindIn(RegistryKeyNode& tree, const RegistryPath& key) {
    RegistryKeyNode* node = &tree;
    for (const std::string& level : key) {
        const auto child = node->subKeys.find(level);
        if (child == node->subKeys.end()) {
            return nullptr;
        }
        node = &child->second;
    }
    return node;
}

} // namespace

RegistryKeyNode* FileRegistryStore::Find(RegistryRoot root, const RegistryPath& key) {
    return FindIn(Tree(root), key);
}

template <typename Change>
bool FileRegistryStore::Modify(RegistryRoot root, Change change) {
    if (!RootFileOf(root).user) {
        return false;
    }
    RegistryKeyNode copy = Tree(root);
    if (!change(copy)) {
        return false;
    }
    if (!MakeFolders(userFolder_) ||
        !FileWriter().ReplaceFile(FileOf(root), SerializeRegistryTree(copy))) {
        return false;
    }
    trees_[root] = std::move(copy);
    return true;
}

bool FileRegistryStore::KeyExists(RegistryRoot root, const RegistryPath& key) {
    return Find(root, key) != nullptr;
}

bool FileRegistryStore::CreateKey(RegistryRoot root, const RegistryPath& key) {
    if (Find(root, key) != nullptr && RootFileOf(root).user) {
        return true;
    }
    return Modify(root, [&](RegistryKeyNode& tree) {
        MakeKey(tree, key);
        return true;
    });
}

std::optional<RegistryValue> FileRegistryStore::Value(RegistryRoot root, const RegistryPath& key,
                                                      const std::string& name) {
    const RegistryKeyNode* node = Find(root, key);
    if (node == nullptr) {
        return std::nullopt;
    }
    const auto value = node->values.find(name);
    if (value == node->values.end()) {
        return std::nullopt;
    }
    return value->second;
}

bool FileRegistryStore::SetValue(RegistryRoot root, const RegistryPath& key,
                                 const std::string& name, const RegistryValue& value) {
    return Modify(root, [&](RegistryKeyNode& tree) {
        MakeKey(tree, key).values[name] = value;
        return true;
    });
}

bool FileRegistryStore::DeleteValue(RegistryRoot root, const RegistryPath& key,
                                    const std::string& name) {
    return Modify(root, [&](RegistryKeyNode& tree) {
        RegistryKeyNode* node = FindIn(tree, key);
        return node != nullptr && node->values.erase(name) > 0;
    });
}

bool FileRegistryStore::DeleteKey(RegistryRoot root, const RegistryPath& key) {
    if (key.empty()) {
        return false;
    }
    return Modify(root, [&](RegistryKeyNode& tree) {
        RegistryKeyNode* parent = FindIn(tree, RegistryPath(key.begin(), key.end() - 1));
        if (parent == nullptr) {
            return false;
        }
        const auto child = parent->subKeys.find(key.back());
        if (child == parent->subKeys.end() || !child->second.subKeys.empty()) {
            return false;
        }
        parent->subKeys.erase(child);
        return true;
    });
}

std::optional<std::vector<std::string>> FileRegistryStore::SubKeys(RegistryRoot root,
                                                                   const RegistryPath& key) {
    const RegistryKeyNode* node = Find(root, key);
    if (node == nullptr) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (const auto& entry : node->subKeys) {
        names.push_back(entry.first);
    }
    return names;
}

std::optional<std::vector<std::pair<std::string, RegistryValue>>>
FileRegistryStore::Values(RegistryRoot root, const RegistryPath& key) {
    const RegistryKeyNode* node = Find(root, key);
    if (node == nullptr) {
        return std::nullopt;
    }
    return std::vector<std::pair<std::string, RegistryValue>>(node->values.begin(),
                                                              node->values.end());
}

} // namespace kv::platform
