#pragma once

#include "platform/registry_store.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Typed values in a hierarchical store with the registry's key paths ('\' or
// '/' between levels), value types and read rules.

using RegistryRoot = kv::platform::RegistryRoot;
inline constexpr RegistryRoot HKEY_CLASSES_ROOT = RegistryRoot::ClassesRoot;
inline constexpr RegistryRoot HKEY_CURRENT_USER = RegistryRoot::CurrentUser;
inline constexpr RegistryRoot HKEY_LOCAL_MACHINE = RegistryRoot::LocalMachine;
inline constexpr RegistryRoot HKEY_USERS = RegistryRoot::Users;
inline constexpr RegistryRoot HKEY_CURRENT_CONFIG = RegistryRoot::CurrentConfig;

enum RegistryValueType : std::uint32_t {
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_DWORD_BIG_ENDIAN = 5,
    REG_LINK = 6,
    REG_MULTI_SZ = 7,
    REG_RESOURCE_LIST = 8,
    REG_FULL_RESOURCE_DESCRIPTOR = 9,
};

// A value's bytes and type.
class REG_VALUE_BUFFER {
public:
    REG_VALUE_BUFFER() = default;
    explicit REG_VALUE_BUFFER(std::uint32_t number) { SetNumber(number); }
    explicit REG_VALUE_BUFFER(const char* text) { SetText(text, false); }
    REG_VALUE_BUFFER(const void* data, std::uint32_t size) { SetBinary(data, size); }

    std::uint32_t Type() const { return type_; }
    std::uint32_t Size() const { return static_cast<std::uint32_t>(data_.size()); }
    void SetType(std::uint32_t type) { type_ = type; }
    const std::string& Bytes() const { return data_; }

    bool GetTextPointer(const char*& text) const;
    bool GetText(std::string& text) const;
    // Copies only when the stored size is exactly the expected one.
    bool GetBinary(void* destination, std::uint32_t expectedSize) const;
    // The first 4 bytes, little-endian, as stored (type 5 is not swapped).
    bool GetNumber(std::uint32_t& number) const;

    void SetNumber(std::uint32_t number);
    void SetText(const char* text, bool expandable);
    void SetTextList(const std::vector<std::string>& texts);
    void SetBinary(const void* data, std::uint32_t size);
    void SetBytes(std::uint32_t type, std::string bytes);
    void Allocate(std::uint32_t size);
    void FreeData() { data_.clear(); }

private:
    std::string data_;
    std::uint32_t type_ = 0;
};

class CRegistry {
public:
    explicit CRegistry(RegistryRoot root) : root_(root) {}
    virtual ~CRegistry() = default;
    CRegistry(const CRegistry&) = default;
    CRegistry& operator=(const CRegistry&) = default;

    RegistryRoot GetRoot() const { return root_; }
    RegistryRoot SetRoot(RegistryRoot root);
    // There are no remote stores: always false, the root unchanged.
    bool ConnectRemote(const std::string& computer, RegistryRoot key);

    bool ReadValue(std::string_view subKey, const std::string& name, REG_VALUE_BUFFER& buffer);
    bool ReadString(std::string_view subKey, const std::string& name, std::string& text);
    bool ReadDword(std::string_view subKey, const std::string& name, std::uint32_t& number);
    bool ReadDword(std::string_view subKey, const std::string& name, std::int32_t& number);
    bool ReadBinary(std::string_view subKey, const std::string& name, void* destination,
                    std::uint32_t size);
    bool ReadDouble(std::string_view subKey, const std::string& name, double& number);
    bool WriteValue(std::string_view subKey, const std::string& name,
                    const REG_VALUE_BUFFER& buffer);
    bool WriteString(std::string_view subKey, const std::string& name, const char* text);
    bool WriteDword(std::string_view subKey, const std::string& name, std::uint32_t number);
    bool WriteBinary(std::string_view subKey, const std::string& name, const void* data,
                     std::uint32_t size);
    // Without a value name the key is removed with everything below it.
    bool Delete(std::string_view subKey, const char* name);
    bool CountEntries(std::string_view subKey, std::uint32_t* subKeys, std::uint32_t* values);
    // Flags 0x1 visit values, 0x2 report sub-keys; values come before the
    // sub-keys of a key, and each sub-key's subtree before the next.
    bool Enumerate(const char* subKey, unsigned flags);

    // Nonzero continues the walk.
    virtual int OnValue(const std::string& keyPath, const std::string& name,
                        const REG_VALUE_BUFFER& buffer, int depth);
    virtual int OnSubkey(const std::string& name, int depth);

private:
    bool Walk(const kv::platform::RegistryPath& key, const std::string& path, int depth,
              unsigned flags);

    RegistryRoot root_;
};

bool ReadValue(std::string_view subKey, const std::string& name, REG_VALUE_BUFFER& buffer,
               RegistryRoot root);
bool WriteValue(std::string_view subKey, const std::string& name, const REG_VALUE_BUFFER& buffer,
                RegistryRoot root);
bool Delete(std::string_view subKey, const char* name, RegistryRoot root);
bool CountEntries(std::string_view subKey, std::uint32_t* subKeys, std::uint32_t* values,
                  RegistryRoot root);

bool RegKeyExists(RegistryRoot root, std::string_view subKey);
// Empty when missing or not text; a null name reads the key's unnamed value.
std::string RegReadString(RegistryRoot root, std::string_view subKey, const char* name);
bool RegWriteString(RegistryRoot root, std::string_view subKey, const std::string& name,
                    const char* text);
// 0x7FFFFFFF unless the value is a 4-byte type-4 number.
std::uint32_t RegReadDword(RegistryRoot root, std::string_view subKey, const std::string& name);
bool RegWriteDword(RegistryRoot root, std::string_view subKey, const std::string& name,
                   std::uint32_t number);
// Empty on success, else the reason.
std::string OpenOrCreateUserKey(std::string_view subKey);
// The file that holds the current user's values; empty when the store in
// use keeps them elsewhere.
std::string UserStoreFile();

// Levels of a key path; empty levels are skipped.
kv::platform::RegistryPath SplitKeyPath(std::string_view subKey);
// The folder of the user's settings files; empty when no home folder is known.
std::string UserSettingsFolder();
// The installed store, else the one in the user's configuration folder, which
// reports its problems through ReportRegistryProblem (one that keeps nothing,
// after telling the user, when there is no such folder).
kv::platform::IRegistryStore& RegistryStore();
// A settings file skipped or not read: said in the log and the status text.
void ReportRegistryProblem(std::string_view text);

} // namespace kv
