/*
 * Checks how an application identity becomes version text and registry paths, and which keys the
 * delete helpers remove. The plain tests compare returned values only. The fixture tests first
 * redirect the registry to folders under the scratch root, then write keys, delete some and look
 * at what is left.
 */
#include "app/shell/app_identity.hpp"
#include "foundation/files/registry.hpp"
#include "scratch_fixture.hpp"

namespace kv {

namespace {

TEST(AppIdentity, RunningProgramIsKelvarineUnderBrisvel) {
    const CAppIdentity identity = RunningAppIdentity();
    EXPECT_EQ(identity.productName, "Kelvarine");
    EXPECT_EQ(identity.longName, "Kelvarine");
    EXPECT_EQ(identity.productCode, 12);
    EXPECT_EQ(FormatVersion(identity.version), GetModuleFileVersion());
    EXPECT_EQ(GetRegistryRootPath(identity), "Software/Brisvel/Kelvarine");
    // The named key replaces the product's path part instead of being added below it.
    EXPECT_EQ(GetRegistryPathFor(identity, "CustomBar1"), "Software/Brisvel/CustomBar1");
}

TEST(AppIdentity, UnknownProductHasNoCodeAndTheMakerWord) {
    const CAppIdentity identity = MakeAppIdentity("?", "8.3.12");
    EXPECT_EQ(identity.productCode, 0);
    EXPECT_TRUE(identity.productName.empty());
    EXPECT_EQ(GetRegistryMakerWord(identity), "Tessaralon");
    EXPECT_EQ(FormatVersion(identity.version), "8.3.12");
    EXPECT_EQ(FormatMajorMinor(identity.version), "8.3");
    // The lookup ignores case: lower-case kelvarine still finds code 12.
    EXPECT_EQ(MakeAppIdentity("kelvarine", "1.0.0").productCode, 12);
}

TEST(AppIdentity, MakerWordFollowsProductCodeAndVersion) {
    struct Case {
        int code;
        VERSION_NUMBER version;
        std::string_view word;
    };
    // Code 22 stands on both sides of a version boundary: 9.9.99 gives Brisvel, 10.0.0 gives
    // Tessaralon. Code 0, which an unknown name gets, gives Tessaralon.
    const Case cases[] = {
        {12, {11, 0, 0}, "Brisvel"},   {30, {1, 0, 0}, "Brisvel"},
        {22, {9, 9, 99}, "Brisvel"},   {22, {10, 0, 0}, "Tessaralon"},
        {20, {9, 0, 0}, "Brisvel"},    {24, {10, 1, 0}, "Tessaralon"},
        {19, {1, 0, 0}, "Tessaralon"}, {25, {1, 0, 0}, "Tessaralon"},
        {0, {1, 0, 0}, "Tessaralon"},
    };
    for (const Case& c : cases) {
        CAppIdentity identity;
        identity.productCode = c.code;
        identity.version = c.version;
        EXPECT_EQ(GetRegistryMakerWord(identity), c.word) << c.code;
    }
}

TEST(AppIdentity, ProductVersionText) {
    // The blanks around the version must not reach the formatted text.
    CAppIdentity identity = MakeAppIdentity("Kelvarine", " 9.0.1 ");
    EXPECT_EQ(FormatProductVersion(identity), "Kelvarine V9.0.1");
}

class IdentityKeys : public ScratchTest {
protected:
    IdentityKeys() { system.UseRegistryIn(root + "/config/store", root + "/machine"); }
    CAppIdentity identity = MakeAppIdentity("Kelvarine", "1.2.3");
    // Must stay declared after identity, since members are initialised in declaration order and
    // this one reads it.
    std::string rootKey = GetRegistryRootPath(identity);
};

TEST_F(IdentityKeys, DeleteRegistryKeysTriesEveryKey) {
    RegWriteDword(HKEY_CURRENT_USER, rootKey + "/Settings/Deep", "v", 1);
    RegWriteDword(HKEY_CURRENT_USER, rootKey + "/Persistance", "x1", 5);
    RegWriteDword(HKEY_CURRENT_USER, rootKey + "/Kept", "v", 1);

    // WindowPositions was never written, so the result is false, yet Persistance, listed after it,
    // is deleted all the same.
    EXPECT_FALSE(DeleteRegistryKeys(identity, {"Settings", "WindowPositions", "Persistance"}));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, rootKey + "/Settings"));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, rootKey + "/Persistance"));
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, rootKey + "/Kept"));
    EXPECT_TRUE(DeleteRegistryKeys(identity, {"Kept"}));
    // An empty list counts as success.
    EXPECT_TRUE(DeleteRegistryKeys(identity, {}));
}

TEST_F(IdentityKeys, MakerModuleKeyIsUnderTessaralon) {
    RegWriteDword(HKEY_CURRENT_USER, "Software/Tessaralon/pomeryl/Sub", "v", 1);
    RegWriteDword(HKEY_CURRENT_USER, "Software/Brisvel/pomeryl", "v", 1);
    EXPECT_TRUE(DeleteMakerModuleKey("pomeryl"));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "Software/Tessaralon/pomeryl"));
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, "Software/Brisvel/pomeryl"));
    // The first call removed the key, so a second one finds nothing and returns false.
    EXPECT_FALSE(DeleteMakerModuleKey("pomeryl"));
}

} // namespace

} // namespace kv
