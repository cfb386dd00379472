/*
 * Reads, writes, deletes and walks typed values in the store that RegistryStore() returns. A
 * CRegistry method splits its key path into levels, passes them with root_ to the store and moves
 * the value through a REG_VALUE_BUFFER, which checks the type when a value is taken out and sets
 * it when one is put in. The free functions build a short-lived CRegistry for the given root or
 * ask the store directly. Failed reads return false and leave the caller's variable as it was, so
 * a default can be set beforehand.
 */
#include "foundation/files/registry.hpp"

#include "foundation/files/log_file.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/program_folders.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/reporting/messages.hpp"

#include <cstring>

namespace kv {

using kv::platform::RegistryPath;
using kv::platform::RegistryValue;

namespace {

bool IsTextType(std::uint32_t type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_LINK;
}

// Cuts at the first zero byte, so the bytes "ab\0cd" give "ab"; without a zero byte, find returns
// npos and the whole string is kept.
std::string TextOf(const std::string& bytes) {
    return bytes.substr(0, bytes.find('\0'));
}

// Null counts as empty text, which is stored as a single zero byte.
std::string ZeroEnded(const char* text) {
    return std::string(text != nullptr ? text : "") + '\0';
}

} // namespace

// The pointer leads into data_, so it holds only until the buffer is changed or destroyed. For
// REG_MULTI_SZ it points at the first string, and the caller has to step over the zero bytes to
// reach the others.
bool REG_VALUE_BUFFER::GetTextPointer(const char*& text) const {
    if (!IsTextType(type_) && type_ != REG_MULTI_SZ) {
        return false;
    }
    text = data_.c_str();
    return true;
}

bool REG_VALUE_BUFFER::GetText(std::string& text) const {
    if (!IsTextType(type_)) {
        return false;
    }
    text = TextOf(data_);
    return true;
}

bool REG_VALUE_BUFFER::GetBinary(void* destination, std::uint32_t expectedSize) const {
    const bool binary =
        type_ == REG_BINARY || type_ == REG_RESOURCE_LIST || type_ == REG_FULL_RESOURCE_DESCRIPTOR;
    if (!binary || Size() != expectedSize) {
        return false;
    }
    // An empty value matches an expected size of 0, and then destination is not touched and may be
    // null.
    if (expectedSize > 0) {
        std::memcpy(destination, data_.data(), expectedSize);
    }
    return true;
}

bool REG_VALUE_BUFFER::GetNumber(std::uint32_t& number) const {
    if ((type_ != REG_DWORD && type_ != REG_DWORD_BIG_ENDIAN) || data_.size() < 4) {
        return false;
    }
    number = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // The cast to unsigned char keeps a byte such as 0xFF from being sign-extended over the
        // higher bytes. The bytes 10 27 00 00 (hex) give 0x2710, which is 10000.
        number |= static_cast<std::uint32_t>(static_cast<unsigned char>(data_[i])) << (8 * i);
    }
    return true;
}

void REG_VALUE_BUFFER::SetNumber(std::uint32_t number) {
    data_.clear();
    for (std::size_t i = 0; i < 4; ++i) {
        data_ += static_cast<char>((number >> (8 * i)) & 0xFFU);
    }
    type_ = REG_DWORD;
}

void REG_VALUE_BUFFER::SetText(const char* text, bool expandable) {
    data_ = ZeroEnded(text);
    type_ = expandable ? REG_EXPAND_SZ : REG_SZ;
}

// Each text gets its own zero byte and one more ends the list: {"a", "bc"} becomes a, 0, b, c, 0,
// 0, six bytes. An empty list is written as two zero bytes.
void REG_VALUE_BUFFER::SetTextList(const std::vector<std::string>& texts) {
    data_.clear();
    for (const std::string& text : texts) {
        data_ += text;
        data_ += '\0';
    }
    data_ += '\0';
    if (texts.empty()) {
        data_ += '\0';
    }
    type_ = REG_MULTI_SZ;
}

void REG_VALUE_BUFFER::SetBinary(const void* data, std::uint32_t size) {
    data_.assign(static_cast<const char*>(data), size);
    type_ = REG_BINARY;
}

void REG_VALUE_BUFFER::SetBytes(std::uint32_t type, std::string bytes) {
    data_ = std::move(bytes);
    type_ = type;
}

// Replaces the contents with size zero bytes; the type stays as it was.
void REG_VALUE_BUFFER::Allocate(std::uint32_t size) {
    data_.assign(size, '\0');
}

// "A\\/B" gives {A, B}, since the empty stretch between two separators adds no level. An empty
// path gives no levels, which stands for the root itself.
RegistryPath SplitKeyPath(std::string_view subKey) {
    RegistryPath levels;
    std::size_t start = 0;
    // A start equal to the size is still let in; it finds an empty last level, adds nothing and
    // moves start past the end, which stops the loop.
    while (start <= subKey.size()) {
        std::size_t end = start;
        while (end < subKey.size() && !IsPathSeparator(subKey[end])) {
            ++end;
        }
        if (end > start) {
            levels.emplace_back(subKey.substr(start, end - start));
        }
        start = end + 1;
    }
    return levels;
}

std::string UserSettingsFolder() {
    const std::string config = GetConfigFolder();
    // An empty configuration folder is passed on as empty rather than joined, so that callers can
    // tell that there is no settings folder.
    return config.empty() ? std::string() : JoinPath({config, kMakerFolder, ApplicationName()});
}

kv::platform::IRegistryStore& RegistryStore() {
    // Asked on every call, so a store installed later takes over from the file store at the next
    // access.
    if (kv::platform::IRegistryStore* installed = kv::platform::InstalledRegistryStore()) {
        return *installed;
    }
    static kv::platform::FileRegistryStore store(
        UserSettingsFolder(), JoinPath({"/etc/xdg", kMakerFolder, ApplicationName()}));
    // A static initializer runs once, so the reporter is attached when the store is first used and
    // not again on later calls.
    [[maybe_unused]] static const bool reporting =
        (store.SetProblemReporter(ReportRegistryProblem), true);
    static bool told = false;
    if (!told && store.FileOf(RegistryRoot::CurrentUser).empty()) {
        // Set before the box is shown, so that a call arriving here while it is open does not
        // bring up a second one.
        told = true;
        ErrorBox("Can't find the settings folder: HOME is not set and the user account names no "
                 "home folder. Settings will not be saved.");
    }
    return store;
}

void ReportRegistryProblem(std::string_view text) {
    LogText(text);
    SetStatusText(text);
}

// Returns the previous root so that the caller can put it back after working under another one.
RegistryRoot CRegistry::SetRoot(RegistryRoot root) {
    const RegistryRoot previous = root_;
    root_ = root;
    return previous;
}

bool CRegistry::ConnectRemote(const std::string&, RegistryRoot) {
    return false;
}

// Hands over the stored type and bytes unchecked; the typed reads below reject a wrong type
// through the buffer's getters.
bool CRegistry::ReadValue(std::string_view subKey, const std::string& name,
                          REG_VALUE_BUFFER& buffer) {
    const auto value = RegistryStore().Value(root_, SplitKeyPath(subKey), name);
    if (!value) {
        return false;
    }
    buffer.SetBytes(value->type, value->bytes);
    return true;
}

bool CRegistry::ReadString(std::string_view subKey, const std::string& name, std::string& text) {
    REG_VALUE_BUFFER buffer;
    return ReadValue(subKey, name, buffer) && buffer.GetText(text);
}

bool CRegistry::ReadDword(std::string_view subKey, const std::string& name, std::uint32_t& number) {
    REG_VALUE_BUFFER buffer;
    return ReadValue(subKey, name, buffer) && buffer.GetNumber(number);
}

// Reinterprets the same 32 bits as signed, so a stored 0xFFFFFFFF reads as -1.
bool CRegistry::ReadDword(std::string_view subKey, const std::string& name, std::int32_t& number) {
    std::uint32_t value = 0;
    if (!ReadDword(subKey, name, value)) {
        return false;
    }
    number = static_cast<std::int32_t>(value);
    return true;
}

bool CRegistry::ReadBinary(std::string_view subKey, const std::string& name, void* destination,
                           std::uint32_t size) {
    REG_VALUE_BUFFER buffer;
    return ReadValue(subKey, name, buffer) && buffer.GetBinary(destination, size);
}

// The number is kept as text, and a REG_DWORD under this name fails the read. Once text is found
// the result is true, whatever LeadingDouble makes of it.
bool CRegistry::ReadDouble(std::string_view subKey, const std::string& name, double& number) {
    std::string text;
    if (!ReadString(subKey, name, text)) {
        return false;
    }
    number = LeadingDouble(text);
    return true;
}

bool CRegistry::WriteValue(std::string_view subKey, const std::string& name,
                           const REG_VALUE_BUFFER& buffer) {
    return RegistryStore().SetValue(root_, SplitKeyPath(subKey), name,
                                    RegistryValue{buffer.Type(), buffer.Bytes()});
}

bool CRegistry::WriteString(std::string_view subKey, const std::string& name, const char* text) {
    return WriteValue(subKey, name, REG_VALUE_BUFFER(text));
}

bool CRegistry::WriteDword(std::string_view subKey, const std::string& name, std::uint32_t number) {
    return WriteValue(subKey, name, REG_VALUE_BUFFER(number));
}

bool CRegistry::WriteBinary(std::string_view subKey, const std::string& name, const void* data,
                            std::uint32_t size) {
    return WriteValue(subKey, name, REG_VALUE_BUFFER(data, size));
}

namespace {

// Deletes depth first, so that a key has lost its sub-keys before it is deleted itself. The path
// in key is extended and shortened in place and is back to its entry value on return. The first
// failure ends the work, and sub-keys deleted until then stay deleted.
bool DeleteTree(kv::platform::IRegistryStore& store, RegistryRoot root, RegistryPath& key) {
    const auto subKeys = store.SubKeys(root, key);
    if (!subKeys) {
        return false;
    }
    for (const std::string& name : *subKeys) {
        key.push_back(name);
        const bool deleted = DeleteTree(store, root, key);
        key.pop_back();
        if (!deleted) {
            return false;
        }
    }
    return store.DeleteKey(root, key);
}

} // namespace

// A null name and an empty one differ: "" goes to DeleteValue, while null removes the whole tree.
// With a null name and an empty subKey the tree starts at the root itself, so check the path
// before calling.
bool CRegistry::Delete(std::string_view subKey, const char* name) {
    RegistryPath key = SplitKeyPath(subKey);
    if (name != nullptr) {
        return RegistryStore().DeleteValue(root_, key, name);
    }
    return DeleteTree(RegistryStore(), root_, key);
}

// False means that both counts are 0, which covers a missing key as well as an existing empty one;
// use RegKeyExists to tell them apart. The counts are written in either case, and either pointer
// may be null.
bool CRegistry::CountEntries(std::string_view subKey, std::uint32_t* subKeys,
                             std::uint32_t* values) {
    std::uint32_t keyCount = 0;
    std::uint32_t valueCount = 0;
    const RegistryPath key = SplitKeyPath(subKey);
    if (const auto names = RegistryStore().SubKeys(root_, key)) {
        keyCount = static_cast<std::uint32_t>(names->size());
        valueCount = static_cast<std::uint32_t>(RegistryStore().Values(root_, key)->size());
    }
    if (subKeys != nullptr) {
        *subKeys = keyCount;
    }
    if (values != nullptr) {
        *values = valueCount;
    }
    return keyCount != 0 || valueCount != 0;
}

// A null subKey starts at the root. False comes back for a missing key and also when a handler
// stops the walk.
bool CRegistry::Enumerate(const char* subKey, unsigned flags) {
    const RegistryPath key = SplitKeyPath(subKey != nullptr ? subKey : "");
    if (!RegistryStore().KeyExists(root_, key)) {
        return false;
    }
    return Walk(key, subKey != nullptr ? subKey : "", 0, flags);
}

// With key A holding sub-key B and flags 3, the calls are OnValue("A", ..., 0), OnSubkey("B", 0),
// then OnValue("A\B", ..., 1) for B's values. A false result passes up through all levels and ends
// the whole walk.
bool CRegistry::Walk(const RegistryPath& key, const std::string& path, int depth, unsigned flags) {
    const auto values = RegistryStore().Values(root_, key);
    const auto subKeys = RegistryStore().SubKeys(root_, key);
    if (!values || !subKeys) {
        return false;
    }
    if ((flags & 0x1U) != 0) {
        for (const auto& [name, value] : *values) {
            REG_VALUE_BUFFER buffer;
            buffer.SetBytes(value.type, value.bytes);
            if (OnValue(path, name, buffer, depth) == 0) {
                return false;
            }
        }
    }
    for (const std::string& name : *subKeys) {
        // The flag governs just the call; the descent below happens without it, so flag 0x1 alone
        // still visits the values of the whole subtree.
        if ((flags & 0x2U) != 0 && OnSubkey(name, depth) == 0) {
            return false;
        }
        RegistryPath child = key;
        child.push_back(name);
        if (!Walk(child, path.empty() ? name : path + "\\" + name, depth + 1, flags)) {
            return false;
        }
    }
    return true;
}

// The default handlers return 0, which stops the walk, so a derived class must override the one
// for each flag it passes.
int CRegistry::OnValue(const std::string&, const std::string&, const REG_VALUE_BUFFER&, int) {
    return 0;
}

int CRegistry::OnSubkey(const std::string&, int) {
    return 0;
}

bool ReadValue(std::string_view subKey, const std::string& name, REG_VALUE_BUFFER& buffer,
               RegistryRoot root) {
    return CRegistry(root).ReadValue(subKey, name, buffer);
}

bool WriteValue(std::string_view subKey, const std::string& name, const REG_VALUE_BUFFER& buffer,
                RegistryRoot root) {
    return CRegistry(root).WriteValue(subKey, name, buffer);
}

bool Delete(std::string_view subKey, const char* name, RegistryRoot root) {
    return CRegistry(root).Delete(subKey, name);
}

bool CountEntries(std::string_view subKey, std::uint32_t* subKeys, std::uint32_t* values,
                  RegistryRoot root) {
    return CRegistry(root).CountEntries(subKey, subKeys, values);
}

bool RegKeyExists(RegistryRoot root, std::string_view subKey) {
    return RegistryStore().KeyExists(root, SplitKeyPath(subKey));
}

std::string RegReadString(RegistryRoot root, std::string_view subKey, const char* name) {
    std::string text;
    if (!CRegistry(root).ReadString(subKey, name != nullptr ? name : "", text)) {
        return {};
    }
    return text;
}

bool RegWriteString(RegistryRoot root, std::string_view subKey, const std::string& name,
                    const char* text) {
    return CRegistry(root).WriteString(subKey, name, text);
}

// Stricter than ReadDword, which also takes the big-endian type and values longer than 4 bytes. A
// stored 0x7FFFFFFF cannot be told from a failed read.
std::uint32_t RegReadDword(RegistryRoot root, std::string_view subKey, const std::string& name) {
    REG_VALUE_BUFFER buffer;
    std::uint32_t number = 0;
    if (!CRegistry(root).ReadValue(subKey, name, buffer) || buffer.Type() != REG_DWORD ||
        buffer.Size() != 4 || !buffer.GetNumber(number)) {
        return 0x7FFFFFFF;
    }
    return number;
}

bool RegWriteDword(RegistryRoot root, std::string_view subKey, const std::string& name,
                   std::uint32_t number) {
    return CRegistry(root).WriteDword(subKey, name, number);
}

std::string OpenOrCreateUserKey(std::string_view subKey) {
    if (RegistryStore().CreateKey(HKEY_CURRENT_USER, SplitKeyPath(subKey))) {
        return {};
    }
    return "The registry store could not be written.";
}

std::string UserStoreFile() {
    // The cast gives null for an installed store that is not a FileRegistryStore, and the result
    // is then empty.
    const auto* store = dynamic_cast<const kv::platform::FileRegistryStore*>(&RegistryStore());
    return store != nullptr ? store->FileOf(HKEY_CURRENT_USER) : std::string();
}

} // namespace kv
