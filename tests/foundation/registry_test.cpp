/*
 * Checks the file-backed registry: typed values, enumeration, deletion, damaged files and several
 * writers on one file. Most tests write through `CRegistry` or the free functions and then look at
 * the file, or open a second store over it, so that they see what reached the disk and not a copy
 * in memory. The file is text: a K line names a key, and the V lines after it hold a name, a type
 * number and the bytes in hex. The tests on problem files write such text by hand first and then
 * watch the status text for reports. Throughout, content that a store could not read or understand
 * must survive its later writes.
 */
#include "foundation/files/log_file.hpp"
#include "foundation/files/registry.hpp"
#include "scratch_fixture.hpp"

#include <sys/wait.h>
#include <unistd.h>

namespace kv {

namespace {

class Registry : public ScratchTest {
protected:
    // User values go to config/store and machine values to machine, both under the scratch root,
    // so the tests work on their own files.
    Registry() { system.UseRegistryIn(root + "/config/store", root + "/machine"); }
    std::string StoreFile() const { return system.registry->FileOf(HKEY_CURRENT_USER); }
};

TEST_F(Registry, ValuesRoundTripWithTheirExactBytes) {
    CRegistry reg(HKEY_CURRENT_USER);
    const std::string key = "Software\\Tessaralon\\Kelvarine\\Settings";
    ASSERT_TRUE(reg.WriteString(key, "Name", "board one"));
    REG_VALUE_BUFFER expandable;
    // The second argument marks the text as expandable, which is stored as type 2 instead of 1.
    expandable.SetText("$HOME/x", true);
    ASSERT_TRUE(reg.WriteValue(key, "Path", expandable));
    const unsigned char blob[] = {1, 2, 3};
    ASSERT_TRUE(reg.WriteBinary(key, "Blob", blob, 3));
    ASSERT_TRUE(reg.WriteDword(key, "Count", 0x01020304));
    REG_VALUE_BUFFER big;
    // The length is given because the text would otherwise end at the first zero byte.
    big.SetBytes(REG_DWORD_BIG_ENDIAN, std::string("\x00\x00\x01\x02", 4));
    ASSERT_TRUE(reg.WriteValue(key, "Big", big));
    REG_VALUE_BUFFER list;
    // Each entry of a list ends in a NUL and one more closes the list, so {"a", "bc"} takes 6
    // bytes. An empty list is still two NULs.
    list.SetTextList({});
    ASSERT_TRUE(reg.WriteValue(key, "Empty", list));
    list.SetTextList({"a", "bc"});
    ASSERT_TRUE(reg.WriteValue(key, "List", list));

    // A fresh store reads everything back from the file.
    kv::platform::FileRegistryStore reopened(root + "/config/store", root + "/machine");
    // Other case and other separators than the key was written with: lookups must ignore both
    // differences.
    const std::string slashKey = "software/tessaralon/kelvarine/settings";
    // value() throws when the entry is missing, which fails the test at once.
    auto value = [&](const char* name) {
        return reopened.Value(HKEY_CURRENT_USER, SplitKeyPath(slashKey), name).value();
    };
    // The stored text includes its final NUL: 9 characters make 10 bytes.
    EXPECT_EQ(value("Name"), (kv::platform::RegistryValue{1, std::string("board one\0", 10)}));
    EXPECT_EQ(value("Path").type, 2U);
    EXPECT_EQ(value("Blob"), (kv::platform::RegistryValue{3, "\x01\x02\x03"}));
    // Numbers are stored low byte first, so 0x01020304 becomes 04 03 02 01.
    EXPECT_EQ(value("Count"), (kv::platform::RegistryValue{4, "\x04\x03\x02\x01"}));
    EXPECT_EQ(value("Empty").bytes, std::string(2, '\0'));
    EXPECT_EQ(value("List").bytes, std::string("a\0bc\0\0", 6));

    std::string text;
    EXPECT_TRUE(reg.ReadString(slashKey, "Name", text));
    EXPECT_EQ(text, "board one");
    std::uint32_t number = 0;
    EXPECT_TRUE(reg.ReadDword(key, "Big", number));
    // The bytes 00 00 01 02 are read low byte first for this type as well, which gives 0x02010000.
    EXPECT_EQ(number, 0x02010000U);
    EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, key, "Count"), 0x01020304U);
    // A wrong type and a missing value both give 0x7FFFFFFF, so a caller cannot tell them from a
    // stored number of that value.
    EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, key, "Name"), 0x7FFFFFFFU);
    EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, key, "Missing"), 0x7FFFFFFFU);
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, key, "Count"), "");

    unsigned char out[4] = {9, 9, 9, 9};
    // The size must match the 3 stored bytes exactly. A failed read leaves the buffer alone, as
    // the 9 shows.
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
    // Text that holds no number still counts as a success and overwrites the old value with 0. In
    // " 2.5mm" the leading space and the unit are skipped.
    EXPECT_TRUE(reg.ReadDouble("K", "Word", number));
    EXPECT_EQ(number, 0.0);
    REG_VALUE_BUFFER wide;
    // The type says 4 bytes but 8 are stored, and the length is checked as well as the type.
    wide.SetBytes(REG_DWORD, std::string(8, '\1'));
    reg.WriteValue("K", "Wide", wide);
    EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, "K", "Wide"), 0x7FFFFFFFU);
}

// Records the walk in the order of the callbacks and can stop it early. A callback that returns 0
// ends the enumeration.
class Walker : public CRegistry {
public:
    using CRegistry::CRegistry;
    int OnValue(const std::string& path, const std::string& name, const REG_VALUE_BUFFER&,
                int depth) override {
        visits.push_back(path + ":" + name + "@" + std::to_string(depth));
        // The result reaches 0 when the budget is used up: a budget of 1 stops at the first value,
        // after recording it.
        return --budget;
    }
    int OnSubkey(const std::string& name, int depth) override {
        visits.push_back("key " + name + "@" + std::to_string(depth));
        return 1;
    }
    std::vector<std::string> visits;
    // Large enough that the walks below run to their end unless a test lowers it.
    int budget = 100;
};

TEST_F(Registry, EnumerationVisitsValuesBeforeSubKeysDepthFirst) {
    CRegistry reg(HKEY_CURRENT_USER);
    // The keys are written out of order, so the expected order comes from the enumeration and not
    // from the writing.
    reg.WriteDword("App\\B\\C", "c", 1);
    reg.WriteDword("App\\A", "a", 1);
    reg.WriteDword("App", "top", 1);
    reg.WriteDword("App\\B", "b", 1);
    Walker walker(HKEY_CURRENT_USER);
    // 0x3 asks for values and sub-keys, 0x1 for values, and 0 for nothing, which still succeeds.
    // The starting key has depth 0.
    EXPECT_TRUE(walker.Enumerate("App", 0x3));
    EXPECT_EQ(walker.visits,
              (std::vector<std::string>{"App:top@0", "key A@0", "App\\A:a@1", "key B@0",
                                        "App\\B:b@1", "key C@1", "App\\B\\C:c@2"}));
    Walker nothing(HKEY_CURRENT_USER);
    EXPECT_TRUE(nothing.Enumerate("App", 0));
    EXPECT_TRUE(nothing.visits.empty());
    Walker stopping(HKEY_CURRENT_USER);
    stopping.budget = 1;
    // An early stop and a missing key both return false, so the result alone does not tell them
    // apart.
    EXPECT_FALSE(stopping.Enumerate("App", 0x1));
    EXPECT_EQ(stopping.visits.size(), 1U);
    EXPECT_FALSE(stopping.Enumerate("Missing", 0x1));
}

TEST_F(Registry, DeleteRemovesAValueOrAWholeTree) {
    CRegistry reg(HKEY_CURRENT_USER);
    reg.WriteDword("App\\Tree\\Deep\\Deeper", "x", 1);
    reg.WriteDword("App\\Tree", "y", 1);
    reg.WriteDword("App", "keep", 1);
    // With a value name just that value goes, and the key keeps its sub-keys. A null name removes
    // the key and everything below it.
    EXPECT_TRUE(reg.Delete("App\\Tree", "y"));
    EXPECT_FALSE(reg.Delete("App\\Tree", "y"));
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, "App\\Tree\\Deep"));
    EXPECT_TRUE(reg.Delete("App\\Tree", nullptr));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "App\\Tree"));
    // Starting at 9 shows that both counts are really written, the 0 included.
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
    // From here file writes fail. The old number must then be seen both in the file and through
    // the store, so a failed change may not linger in memory.
    system.fileWriter.failWrites = true;
    EXPECT_FALSE(RegWriteDword(HKEY_CURRENT_USER, "App", "v", 2));
    EXPECT_FALSE(RegWriteString(HKEY_CURRENT_USER, "App", "w", "x"));
    // This function returns an error text, and an empty one means success.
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
    // A refused write must not even create the folder.
    EXPECT_FALSE(std::filesystem::exists(root + "/machine"));
    EXPECT_FALSE(reg.ConnectRemote("host", HKEY_CURRENT_USER));
    // The failed connection leaves the object on its earlier root.
    EXPECT_EQ(reg.GetRoot(), HKEY_LOCAL_MACHINE);
}

using kv::platform::RegistryPath;

// A store file written by hand, then read and written by a fresh store that
// reports through the log and the status text.
class RegistryFileProblems : public Registry {
protected:
    // The log is shared by the whole process, so it is closed before and after each test;
    // otherwise a log opened in one test could stay in use in the next.
    RegistryFileProblems() { CloseLogFile(); }
    ~RegistryFileProblems() override { CloseLogFile(); }

    // Puts the text in place of the user's file and attaches the reporter. The store object
    // already exists by then, so the tests count on it to read the file on first use; call this
    // before the first read or write. The returned store belongs to the fixture.
    kv::platform::FileRegistryStore& StoreOver(const std::string& text) {
        Write("config/store/current_user.reg", text);
        system.registry->SetProblemReporter(ReportRegistryProblem);
        return *system.registry;
    }
    std::optional<kv::platform::RegistryValue> Value(const RegistryPath& key,
                                                     const std::string& name) {
        return system.registry->Value(HKEY_CURRENT_USER, key, name);
    }
    // Type 1 with the final NUL added, so Text("x") equals the hex 7800 in a file.
    static kv::platform::RegistryValue Text(const std::string& text) { return {1, text + '\0'}; }
};

TEST_F(RegistryFileProblems, AKeyNestedTooDeepIsSkippedAndKept) {
    // This gives 10001 levels, far beyond the limit of 64, so handling it by recursion could
    // exhaust the stack.
    std::string deep = "K a";
    for (int i = 0; i < 10000; ++i) {
        deep += "/a";
    }
    auto& store = StoreOver("K Keep\nV v 4 01000000\n" + deep + "\nV x 4 02000000\n");
    // Any write makes the store put out the whole file again, which is what tests that the skipped
    // key is kept.
    EXPECT_TRUE(store.SetValue(HKEY_CURRENT_USER, {"New"}, "n", Text("1")));
    EXPECT_EQ(Value({"Keep"}, "v")->bytes, std::string("\x01\0\0\0", 4));
    EXPECT_NE(platform.StatusText().find("1 key(s) nested deeper than 64 levels skipped"),
              std::string::npos);
    EXPECT_NE(Read(StoreFile()).find(deep + "\nV x 4 02000000\n"), std::string::npos);
    // The same limit holds for callers: 65 levels are refused and 64 are accepted.
    const RegistryPath tooDeep(65, "k");
    EXPECT_FALSE(store.SetValue(HKEY_CURRENT_USER, tooDeep, "n", Text("1")));
    EXPECT_FALSE(store.CreateKey(HKEY_CURRENT_USER, tooDeep));
    EXPECT_TRUE(store.CreateKey(HKEY_CURRENT_USER, RegistryPath(64, "k")));
}

TEST_F(RegistryFileProblems, AFileThatCannotBeReadIsNeverWritten) {
    // A folder where the file should be: it exists, and reading it fails.
    std::filesystem::create_directories(StoreFile());
    system.registry->SetProblemReporter(ReportRegistryProblem);
    // Writing would replace content the store has not seen, so the change is refused and later
    // reads find nothing.
    EXPECT_FALSE(RegWriteString(HKEY_CURRENT_USER, "App", "FromA", "a"));
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, "App", "FromA"), "");
    EXPECT_TRUE(std::filesystem::is_directory(StoreFile()));
    EXPECT_NE(platform.StatusText().find("could not be read"), std::string::npos);
}

TEST_F(RegistryFileProblems, AFileWithoutReadPermissionKeepsItsSettings) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind the superuser";
    }
    const std::string kept = "K App\nV Kept 4 01000000\n";
    StoreOver(kept);
    // Now the file can be written but not read, so a store that took it for empty could overwrite
    // the settings.
    std::filesystem::permissions(StoreFile(), std::filesystem::perms::owner_write);
    EXPECT_FALSE(RegWriteString(HKEY_CURRENT_USER, "App", "FromA", "a"));
    // Reading is allowed again so that the test itself can look at the content.
    std::filesystem::permissions(StoreFile(), std::filesystem::perms::owner_all);
    EXPECT_EQ(Read(StoreFile()), kept);
}

TEST_F(RegistryFileProblems, ACutValueIsMissingNotShortened) {
    const std::string whole = "K App\nV a 1 302e303100\nV b 1 302e303100\n";
    // The cut removes the line end and "3100" and leaves 302e30. That is valid hex for "0.0", so
    // without a check for the cut, 0.01 would silently become another number.
    StoreOver(whole.substr(0, whole.size() - 5));
    EXPECT_EQ(Value({"App"}, "a"), Text("0.01"));
    EXPECT_EQ(Value({"App"}, "b"), std::nullopt);
    EXPECT_NE(platform.StatusText().find("cut short"), std::string::npos);
}

TEST_F(RegistryFileProblems, CrLfLineEndsAreRead) {
    auto& store = StoreOver("# Tessaralon registry store 1\r\nK Software\r\nV v 1 7800\r\n");
    EXPECT_EQ(Value({"Software"}, "v"), Text("x"));
    EXPECT_TRUE(store.SetValue(HKEY_CURRENT_USER, {"Software"}, "w", Text("y")));
    // The rewritten file has plain line ends, one header line and an entry for the root key,
    // although the input had no root entry.
    EXPECT_EQ(Read(StoreFile()),
              "# Tessaralon registry store 1\nK \nK Software\nV v 1 7800\nV w 1 7900\n");
    EXPECT_EQ(platform.StatusText(), "");
}

TEST_F(RegistryFileProblems, LinesNotUnderstoodAreKeptAndReportedOnce) {
    // Four lines the store cannot use: a remark, an unknown line type, an odd number of hex digits
    // and a key path with an empty level.
    const std::string unknown = "# written by hand\nX future 1 2\nV bad 1 7\nK a//b\n";
    auto& store = StoreOver("K App\nV v 4 01000000\n" + unknown);
    EXPECT_TRUE(store.SetValue(HKEY_CURRENT_USER, {"App"}, "w", Text("1")));
    for (const std::string& said : {platform.StatusText(), Read(LogFilePath())}) {
        EXPECT_NE(said.find("4 line(s) not understood kept unchanged"), std::string::npos);
    }
    // The report has been made by now; the next two changes must not touch the status bar again.
    const int updates = platform.statusBar.updates;
    EXPECT_TRUE(store.SetValue(HKEY_CURRENT_USER, {"App"}, "w", Text("2")));
    EXPECT_TRUE(store.DeleteValue(HKEY_CURRENT_USER, {"App"}, "w"));
    EXPECT_EQ(platform.statusBar.updates, updates);
    // The unknown lines move up behind the header in their old order, and the keys follow.
    EXPECT_EQ(Read(StoreFile()),
              "# Tessaralon registry store 1\n" + unknown + "K \nK App\nV v 4 01000000\n");
}

TEST_F(RegistryFileProblems, EmptyLevelsAndNamesRoundTrip) {
    auto& store = StoreOver("");
    // An empty level and an empty value name are allowed here, so they need a written form of
    // their own: a plain "a//b" line is not understood.
    EXPECT_TRUE(store.SetValue(HKEY_CURRENT_USER, {"a", "", "b"}, "", Text("v")));
    kv::platform::FileRegistryStore reopened(root + "/config/store", root + "/machine");
    EXPECT_EQ(reopened.Value(HKEY_CURRENT_USER, {"a", "", "b"}, ""), Text("v"));
    EXPECT_EQ(reopened.SubKeys(HKEY_CURRENT_USER, {"a"}), std::vector<std::string>{""});
}

TEST_F(RegistryFileProblems, TwoStoresOnOneFileKeepEachOthersChanges) {
    auto& first = StoreOver("K App\nV Old 1 7800\n");
    kv::platform::FileRegistryStore second(root + "/config/store", root + "/machine");
    // Both stores read the file before either writes, so each holds a copy that the other makes
    // outdated. A store that wrote its old copy back would lose the other's value.
    EXPECT_EQ(first.Value(HKEY_CURRENT_USER, {"App"}, "Old"), Text("x"));
    EXPECT_EQ(second.Value(HKEY_CURRENT_USER, {"App"}, "Old"), Text("x"));
    EXPECT_TRUE(first.SetValue(HKEY_CURRENT_USER, {"App"}, "FromA", Text("a")));
    EXPECT_TRUE(second.SetValue(HKEY_CURRENT_USER, {"App"}, "FromB", Text("b")));
    // The first store deletes after the second has written, and FromB must survive that too.
    EXPECT_TRUE(first.DeleteValue(HKEY_CURRENT_USER, {"App"}, "Old"));
    const auto read = kv::platform::ParseRegistryTree(Read(StoreFile()));
    const auto& values = read.subKeys.at("App").values;
    EXPECT_EQ(values.size(), 2U);
    EXPECT_EQ(values.at("FromA"), Text("a"));
    EXPECT_EQ(values.at("FromB"), Text("b"));
}

TEST_F(RegistryFileProblems, TwoProcessesWritingAtOnceBothKeepTheirValues) {
    StoreOver("");
    constexpr int kWrites = 20;
    // The children report over `ready` and wait on `go`, so that neither starts writing before
    // both have loaded the file.
    int ready[2];
    int go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            // Each loads the file before the other writes, then both write at once.
            kv::platform::FileRegistryStore store(root + "/config/store", root + "/machine");
            // The lookup is there to make the store load the file; the value is expected to be
            // missing.
            bool ok = !store.Value(HKEY_CURRENT_USER, {"App"}, "x").has_value();
            char byte = 0;
            // Reports ready and then blocks until the parent sends a byte. After an earlier
            // failure this step is skipped.
            ok = ok && write(ready[1], "r", 1) == 1 && read(go[0], &byte, 1) == 1;
            for (int i = 0; i < kWrites; ++i) {
                const std::string name = (w == 0 ? "FromA" : "FromB") + std::to_string(i);
                // SetValue stands before `&& ok` so that every write is tried even after one has
                // failed.
                ok = store.SetValue(HKEY_CURRENT_USER, {"App"}, name, Text(name)) && ok;
            }
            // _exit leaves without running destructors or the rest of the test program, which
            // belong to the parent. The exit status is how the child tells its result.
            _exit(ok ? 0 : 1);
        }
    }
    char byte = 0;
    // One byte from each child, in whichever order they come.
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    // A single write releases both children, as each takes one byte.
    ASSERT_EQ(write(go[1], "gg", 2), 2);
    for (const pid_t writer : writers) {
        int status = -1;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (const int fd : {ready[0], ready[1], go[0], go[1]}) {
        close(fd);
    }
    const auto read = kv::platform::ParseRegistryTree(Read(StoreFile()));
    // The names differ by writer and number, so 40 values show that no write was lost.
    EXPECT_EQ(read.subKeys.at("App").values.size(), 2U * kWrites);
}

TEST(RegistryFile, DamagedLinesAreSkipped) {
    const auto tree = kv::platform::ParseRegistryTree(
        "K a/b%2Fc\nV @ 1 7800\nV bad 1 7\nK \nV %40x 4 01000000\nnoise\n");
    // In the file %2F is a slash inside a name, not a separator, and a lone @ is the empty name. A
    // real @ is therefore written %40, as in "@x" below.
    const auto& key = tree.subKeys.at("a").subKeys.at("b/c");
    EXPECT_EQ(key.values.at("").bytes, std::string("x\0", 2));
    // "V bad 1 7" has half a byte and is dropped, without harm to the value before it.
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
