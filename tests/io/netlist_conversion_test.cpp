// The Netlist menu's file conversions against a fake converter: the result
// named or read, and the converter's temporary folders removed however the
// conversion ends.
#include "board/store/board_database.hpp"
#include "foundation/files/temp_area.hpp"
#include "import_fixture.hpp"
#include "io/open/netlist_conversion.hpp"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace kv {

namespace {

// How the fake converter ends: with a file that is just named, with one to be read in, by
// returning false, or by throwing.
enum class FakeConversionEnd { kNamed, kRead, kRefused, kThrown };

class NetlistConversionTest : public ImportTest {
protected:
    NetlistConversionTest() {
        // The lambda holds this, so it must not outlive the fixture. The setter returns the
        // converter installed before, and the destructor puts that one back.
        previous_ = SetNetlistFileConverter([this](NetlistTarget target, const std::string& source,
                                                   int verboseMode, NETLIST_CONVERSION& result) {
            return Convert(target, source, verboseMode, result);
        });
    }
    ~NetlistConversionTest() override { SetNetlistFileConverter(previous_); }

    // Leaves two temporary folders holding files, as a converter unpacking
    // its work does, then ends as asked.
    bool Convert(NetlistTarget target, const std::string& source, int verboseMode,
                 NETLIST_CONVERSION& result) {
        // Logged ahead of every possible end, so refused and throwing calls are counted too.
        asked.push_back(FormatString("%d %s %d", static_cast<int>(target), source, verboseMode));
        for (int n = 0; n < 2; ++n) {
            const std::string folder = MakeUniqueTempFolder("netconv");
            // The nested folder with a file in it means that removing an empty directory is not
            // enough: the clean-up has to be recursive.
            std::filesystem::create_directories(folder + "/inner");
            std::ofstream(folder + "/inner/work.ipc") << "P  JOB\n";
            // The folders are listed in the caller's result before the fake returns or throws, so
            // the caller knows them even when no return value arrives.
            result.temporaryFolders.push_back(folder);
            folders.push_back(folder);
        }
        result.temporaryFolders.push_back(outside);
        result.convertedFile = converted;
        result.importResult = end == FakeConversionEnd::kRead;
        if (end == FakeConversionEnd::kThrown) {
            throw std::runtime_error("converter failed");
        }
        return end != FakeConversionEnd::kRefused;
    }

    bool FoldersLeft() const {
        for (const std::string& folder : folders) {
            if (std::filesystem::exists(folder)) {
                return true;
            }
        }
        return false;
    }

    FakeConversionEnd end = FakeConversionEnd::kNamed;
    std::vector<std::string> asked;
    std::vector<std::string> folders;
    // Written while members are initialised, before the constructor body installs the converter,
    // so the file exists at the first conversion.
    std::string converted = Write("out/board.ipc", "P  JOB\n");
    // A folder outside the temporary area that a converter names by mistake.
    std::string outside =
        std::filesystem::path(Write("keep/file.txt", "kept\n")).parent_path().string();

private:
    NetlistFileConverter previous_;
};

// One conversion per way of ending. A named IPC file is reported in a box, a file to be read goes
// to the importer, and a Consultek result raises neither.
TEST_F(NetlistConversionTest, EveryEndRemovesTheConvertersFoldersAndOnlyThose) {
    struct Case {
        FakeConversionEnd end;
        NetlistTarget target;
        bool result;
        std::vector<std::string> boxes;
        std::vector<std::string> calls;
    };
    const std::string source = Write("in/board.net", "NET\n");
    const Case cases[] = {
        {FakeConversionEnd::kNamed,
         NetlistTarget::kIpc,
         true,
         {"Created IPC file:\n" + converted},
         {}},
        {FakeConversionEnd::kRead,
         NetlistTarget::kIpc,
         true,
         {},
         {FormatString("importer %d %s 7", static_cast<int>(FileImporter::kNetlist), converted)}},
        {FakeConversionEnd::kNamed, NetlistTarget::kConsultek, true, {}, {}},
        {FakeConversionEnd::kRefused, NetlistTarget::kIpc, false, {}, {}},
        {FakeConversionEnd::kThrown, NetlistTarget::kIpc, false, {}, {}},
    };
    for (const Case& c : cases) {
        end = c.end;
        calls.clear();
        folders.clear();
        if (c.end == FakeConversionEnd::kThrown) {
            // The exception has to reach the caller, and the checks after it still expect the
            // folders to be gone.
            EXPECT_THROW(ConvertNetlistFile(CurrentJob(), c.target, source, 7), std::runtime_error);
        } else {
            EXPECT_EQ(ConvertNetlistFile(CurrentJob(), c.target, source, 7), c.result);
        }
        const int index = static_cast<int>(&c - cases);
        EXPECT_EQ(TakeBoxes(), c.boxes) << index;
        EXPECT_EQ(calls, c.calls) << index;
        // Shows that the fake ran and made its two folders; with an empty list FoldersLeft() would
        // be false for no good reason.
        ASSERT_EQ(folders.size(), 2U) << index;
        EXPECT_FALSE(FoldersLeft()) << index;
        // The outside folder was listed for removal as well and has to survive, as does the
        // converted file.
        EXPECT_TRUE(std::filesystem::exists(outside + "/file.txt")) << index;
        EXPECT_TRUE(std::filesystem::exists(converted)) << index;
        EXPECT_EQ(StatusText().find("Converting"), std::string::npos) << index;
    }
    // The converter gets verbose mode 0 although 7 was passed in; the 7 turns up in the importer
    // call instead. The list is not cleared between rows, so this covers all five calls.
    EXPECT_THAT(asked, ::testing::Each(::testing::EndsWith(source + " 0")));
    EXPECT_EQ(asked[2],
              FormatString("%d %s 0", static_cast<int>(NetlistTarget::kConsultek), source));
}

TEST_F(NetlistConversionTest, WithoutAConverterTheConversionIsRefusedPlainly) {
    EXPECT_TRUE(NetlistConverterAvailable());
    // An empty function stands for no converter. The fake is kept and reinstalled at the end, and
    // the destructor then restores the one from before the fixture.
    const NetlistFileConverter fake = SetNetlistFileConverter({});
    EXPECT_FALSE(NetlistConverterAvailable());
    // The source does not exist, yet the error speaks of the conversion not being available and
    // not of a file that cannot be found.
    EXPECT_FALSE(ConvertNetlistFile(CurrentJob(), NetlistTarget::kIpc, "/nowhere/a.net", 1));
    EXPECT_EQ(LastErrorText(), "Converting netlist files is not available yet: '/nowhere/a.net'");
    EXPECT_TRUE(asked.empty());
    SetNetlistFileConverter(fake);
}

} // namespace
} // namespace kv
