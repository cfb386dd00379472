/*
 * Checks how tables of named settings are saved to and loaded from a registry kept in files. A
 * table ties entry names to the caller's own variables, so saving reads those variables and
 * loading writes into them. The tests save through one table, sometimes reopen the store, and load
 * through another, and they look up single entries directly to see what was or was not written.
 */
#include "board/tables/profile_values.hpp"
#include "foundation/files/registry.hpp"
#include "scratch_fixture.hpp"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

namespace {

constexpr const char* kProfileKey = "Software/Brisvel/Kelvarine/Settings";

// The profile in a file-backed store of the test's own, reopened from its file
// where a test reads back what was written.
class ProfileValuesTest : public ScratchTest {
protected:
    ProfileValuesTest() { UseStore(); }
    // Calling this again opens the same paths anew, which is how a test gets at what reached the
    // file.
    void UseStore() { system.UseRegistryIn(root + "/config/store", root + "/machine"); }

    // Tells whether the entry exists by reading it past the profile tables; the value itself is
    // dropped.
    static bool Stored(const char* name) {
        REG_VALUE_BUFFER buffer;
        return CRegistry(HKEY_CURRENT_USER).ReadValue(kProfileKey, name, buffer);
    }
};

TEST_F(ProfileValuesTest, EntryNamesFollowTheFormat) {
    // The name is a format filled with the index, so entry 2 of "Size%d" is "Size2"; a name
    // without a placeholder comes out unchanged.
    std::array<std::int32_t, 3> sizes{};
    const PROFILE_VALUES indexed{"Size%d", std::span<std::int32_t>(sizes)};
    std::string folder;
    const PROFILE_VALUES single = StencilModelsFolderProfile(folder)[0];
    EXPECT_EQ(ProfileEntryName(indexed, 2), "Size2");
    EXPECT_EQ(ProfileEntryName(single, 0), "DirectoryForStecilModels");
}

TEST_F(ProfileValuesTest, TheSettingsTablesRoundTripThroughTheStoreFile) {
    std::string import = "/jobs/in";
    std::string exported = "/jobs/out";
    std::string macro = "/jobs/macros";
    std::string font = "Mono";
    std::int32_t size = 9;
    EXPECT_TRUE(
        SaveProfileValues(kProfileKey, RememberedFolderProfile(import, exported, macro), false));
    EXPECT_TRUE(SaveProfileValues(kProfileKey, PrinterFontProfile(font, size), false));

    // The second set of variables starts out empty or 0, so the matches below can come only from
    // the reopened store.
    UseStore();
    std::string import2;
    std::string exported2;
    std::string macro2;
    std::string font2;
    std::int32_t size2 = 0;
    EXPECT_TRUE(
        LoadProfileValues(kProfileKey, RememberedFolderProfile(import2, exported2, macro2), false));
    EXPECT_TRUE(LoadProfileValues(kProfileKey, PrinterFontProfile(font2, size2), false));
    EXPECT_EQ(import2, import);
    EXPECT_EQ(exported2, exported);
    EXPECT_EQ(macro2, macro);
    EXPECT_EQ(font2, font);
    EXPECT_EQ(size2, 9);
}

TEST_F(ProfileValuesTest, MissingValuesAreNeverWrittenAndReadAsMissing) {
    std::string font;
    std::int32_t size = kMissingProfileNumber;
    // The table refers to font and size rather than holding copies, so it can be reused below
    // after both have been given new values.
    const auto table = PrinterFontProfile(font, size);
    EXPECT_FALSE(SaveProfileValues(kProfileKey, table, false));
    EXPECT_FALSE(Stored("PrinterFontName"));
    EXPECT_FALSE(Stored("PrinterFontSize"));

    // An empty folder leaves the one stored earlier.
    std::string folder = "/models";
    ASSERT_TRUE(SaveProfileValuesOf(StencilModelsFolderProfile(folder)[0], kProfileKey));
    folder.clear();
    EXPECT_FALSE(SaveProfileValuesOf(StencilModelsFolderProfile(folder)[0], kProfileKey));
    EXPECT_TRUE(LoadProfileValuesOf(StencilModelsFolderProfile(folder)[0], kProfileKey));
    EXPECT_EQ(folder, "/models");

    // A stored 32767 and a missing entry leave the value as it was.
    ASSERT_TRUE(RegWriteDword(HKEY_CURRENT_USER, kProfileKey, "PrinterFontSize", 32767));
    font = "kept";
    size = 12;
    EXPECT_FALSE(LoadProfileValues(kProfileKey, table, false));
    EXPECT_EQ(font, "kept");
    EXPECT_EQ(size, 12);
}

// The empty import folder is the first entry and fails to save. With stop set the other two are
// not tried; without it both are written, and the answer is false either way.
TEST_F(ProfileValuesTest, StopEndsTheWalkAfterTheFirstFailingDescriptor) {
    std::string import;
    std::string exported = "/out";
    std::string macro = "/macros";
    for (const bool stop : {true, false}) {
        // A separate store for each round keeps entries written in one from showing up in the
        // other.
        system.UseRegistryIn(root + "/config/" + (stop ? "a" : "b"), root + "/machine");
        EXPECT_FALSE(
            SaveProfileValues(kProfileKey, RememberedFolderProfile(import, exported, macro), stop));
        EXPECT_EQ(Stored("DirectoryForExport"), !stop) << stop;
        EXPECT_EQ(Stored("DirectoryForMacro"), !stop) << stop;
    }
}

} // namespace

} // namespace kv
