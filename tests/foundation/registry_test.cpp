#include "foundation/files/registry.hpp"
#include "scratch_fixture.hpp"

namespace kv {

namespace {

class Registry : public ScratchTest {
protected:
    Registry() { system.UseRegistryIn(root + "/config/store", root + "/machine"); }
    std::string StoreFile() const { return system.registry->FileOf(HKEY_CURRENT_USER); }
};

TEST_F(Registry, ValuesRoundTripWithTheirExactBytes) {
    CRegistry reg(HKEY_CURRENT_USER);
    const std::string key = "Software\\Tessaralon\\Kelvarine\\Settings";
    ASSERT_TRUE(reg.WriteString(key, "Name", "board one"));
    REG_VALUE_BUFFER expandable;
    expandable.SetText("$HOME/x", true);
    ASSERT_TRUE(reg.WriteValue(key, "Path", expandable));
    const unsigned char blob[] = {1, 2, 3};
    ASSERT_TRUE(reg.WriteBinary(key, "Blob", blob, 3));
    ASSERT_TRUE(reg.WriteDword(key, "Count", 0x01020304));
    REG_VALUE_BUFFER big;
    big.SetBytes(REG_DWORD_BIG_ENDIAN, std::string("\x00\x00\x01\x02", 4));
    ASSERT_TRUE(reg.WriteValue(key, "Big", big));
    REG_VALUE_BUFFER list;
    list.SetTextList({});
    ASSERT_TRUE(reg.WriteValue(key, "Empty", list));
    list.SetTextList({"a", "bc"});
    ASSERT_TRUE(reg.WriteValue(key, "List", list));

    // A fresh store reads everything back from the file.
    kv::platform::FileRegistryStore reopened(root + "/config/store", root + "/machine");
    const std::string slashKey = "software/tessaralon/kelvarine/settings";
    auto value = [&](const char* name) {
        return reopened.Value(HKEY_CURRENT_USER, SplitKeyPath(slashKey), name).value();
    };
    EXPECT_EQ(value("Name"), (kv::platform::RegistryValue{1, std::string("board one\0", 10)}));
    EXPECT_EQ(value("Path").type, 2U);
    EXPECT_EQ(value("Blob"), (kv::platform::RegistryValue{3, "\x01\x02\x03"}));
    EXPECT_EQ(value("Count"), (kv::platform::RegistryValue{4, "\x04\x03\x02\x01"}));
    EXPECT_EQ(value("Empty").bytes, std::string(2, '\0'));
    EXPECT_EQ(value("List").bytes, std::string("a\0bc\0\0", 6));

    std::string text;
    EXPECT_TRUE(reg.ReadString(slashKey, "Name", text));
    EXPECT_EQ(text, "board one");
    std::uint32_t number = 0;
    EXPECT_TRUE(reg.ReadDword(key, "Big", number));
    EXPECT_EQ(number, 0x02010000U);
    EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, key, "Count"), 0x01020304U);
    EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, key, "Name"), 0x7FFFFFFFU);
    EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, key, "Missing"), 0x7FFFFFFFU);
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, key, "Count"), "");

    unsigned char out[4] = {9, 9, 9, 9};
    EXPECT_FALSE(reg.ReadBinary(key, "Blob", out, 2));
    EXPECT_FALSE(reg.ReadBinary(key, "Blob", out, 4));
    EXPECT_EQ(out[0], 9);
    EXPECT_TRUE(reg.ReadBinary(key, "Blob", out, 3));
    EXPECT_EQ(out[2], 3);
}

TEST_F(Registry, DoubleAndEightByteValues) {
    CRegistry reg(HKEY_CURRENT_USER);
    reg.WriteString("K", "Scale", " 2.5mm");
    reg.WriteString("K", "Word", "abc");
    double number = -1;
    EXPECT_TRUE(reg.ReadDouble("K", "Scale", number));
    EXPECT_EQ(number, 2.5);
    EXPECT_TRUE(reg.ReadDouble("K", "Word", number));
    EXPECT_EQ(number, 0.0);
    REG_VALUE_BUFFER wide;
    wide.SetBytes(REG_DWORD, std::string(8, '\1'));
    reg.WriteValue("K", "Wide", wide);
    EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, "K", "Wide"), 0x7FFFFFFFU);
}

class Walker : public CRegistry {
public:
    using CRegistry::CRegistry;
    int OnValue(const std::string& path, const std::string& name, const REG_VALUE_BUFFER&,
                int depth) override {
        visits.push_back(path + ":" + name + "@" + std::to_string(depth));
        return --budget;
    }
    int OnSubkey(const std::string& name, int depth) override {
        visits.push_back("key " + name + "@" + std::to_string(depth));
        return 1;
    }
    std::vector<std::string> visits;
    int budget = 100;
};

TEST_F(Registry, EnumerationVisitsValuesBeforeSubKeysDepthFirst) {
    CRegistry reg(HKEY_CURRENT_USER);
    reg.WriteDword("App\\B\\C", "c", 1);
    reg.WriteDword("App\\A", "a", 1);
    reg.WriteDword("App", "top", 1);
    reg.WriteDword("App\\B", "b", 1);
    Walker walker(HKEY_CURRENT_USER);
    EXPECT_TRUE(walker.Enumerate("App", 0x3));
    EXPECT_EQ(walker.visits,
              (std::vector<std::string>{"App:top@0", "key A@0", "App\\A:a@1", "key B@0",
                                        "App\\B:b@1", "key C@1", "App\\B\\C:c@2"}));
    Walker nothing(HKEY_CURRENT_USER);
    EXPECT_TRUE(nothing.Enumerate("App", 0));
    EXPECT_TRUE(nothing.visits.empty());
    Walker stopping(HKEY_CURRENT_USER);
    stopping.budget = 1;
    EXPECT_FALSE(stopping.Enumerate("App", 0x1));
    EXPECT_EQ(stopping.visits.size(), 1U);
    EXPECT_FALSE(stopping.Enumerate("Missing", 0x1));
}

TEST_F(Registry, DeleteRemovesAValueOrAWholeTree) {
    CRegistry reg(HKEY_CURRENT_USER);
    reg.WriteDword("App\\Tree\\Deep\\Deeper", "x", 1);
    reg.WriteDword("App\\Tree", "y", 1);
    reg.WriteDword("App", "keep", 1);
    EXPECT_TRUE(reg.Delete("App\\Tree", "y"));
    EXPECT_FALSE(reg.Delete("App\\Tree", "y"));
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, "App\\Tree\\Deep"));
    EXPECT_TRUE(reg.Delete("App\\Tree", nullptr));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "App\\Tree"));
    std::uint32_t keys = 9;
    std::uint32_t values = 9;
    EXPECT_TRUE(reg.CountEntries("App", &keys, &values));
    EXPECT_EQ(keys, 0U);
    EXPECT_EQ(values, 1U);
    EXPECT_FALSE(reg.Delete("Nowhere", nullptr));
}

TEST_F(Registry, AFailedWriteKeepsThePreviousFile) {
    ASSERT_TRUE(RegWriteDword(HKEY_CURRENT_USER, "App", "v", 1));
    const std::string before = Read(StoreFile());
    system.fileWriter.failWrites = true;
    EXPECT_FALSE(RegWriteDword(HKEY_CURRENT_USER, "App", "v", 2));
    EXPECT_FALSE(RegWriteString(HKEY_CURRENT_USER, "App", "w", "x"));
    EXPECT_NE(OpenOrCreateUserKey("Other"), "");
    EXPECT_EQ(Read(StoreFile()), before);
    EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, "App", "v"), 1U);
    system.fileWriter.failWrites = false;
    EXPECT_EQ(OpenOrCreateUserKey("Other"), "");
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, "Other"));
}

TEST_F(Registry, TheMachineRootIsReadOnlyAndRemoteStoresDoNotExist) {
    CRegistry reg(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(reg.WriteDword("Software", "v", 1));
    EXPECT_FALSE(std::filesystem::exists(root + "/machine"));
    EXPECT_FALSE(reg.ConnectRemote("host", HKEY_CURRENT_USER));
    EXPECT_EQ(reg.GetRoot(), HKEY_LOCAL_MACHINE);
}

TEST(RegistryFile, DamagedLinesAreSkipped) {
    const auto tree = kv::platform::ParseRegistryTree(
        "K a/b%2Fc\nV @ 1 7800\nV bad 1 7\nK \nV %40x 4 01000000\nnoise\n");
    const auto& key = tree.subKeys.at("a").subKeys.at("b/c");
    EXPECT_EQ(key.values.at("").bytes, std::string("x\0", 2));
    EXPECT_EQ(key.values.size(), 1U);
    EXPECT_EQ(tree.values.at("@x").type, 4U);
    EXPECT_EQ(kv::platform::ParseRegistryTree(kv::platform::SerializeRegistryTree(tree))
                  .subKeys.at("a")
                  .subKeys.at("b/c")
                  .values.at("")
                  .bytes,
              std::string("x\0", 2));
}

} // namespace

} // namespace kv
