// A job saved, loaded and saved again is the same file: the load restores
// everything the save wrote.
#include "board/dcodes/aperture_shapes.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "job/file/job_commands.hpp"
#include "job/file/job_file.hpp"
#include "job/file/job_side_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "job_tables_fixture.hpp"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace kv {
namespace {

struct SaveKind {
    const char* name;
    int version;
    std::uint8_t options;
};

// The save-as save (the oldest version that holds the job) and fixed versions
// of each layer record form: tag 0 below 6, tag 23 up to 11, tag 29 after.
constexpr SaveKind kSaveKinds[] = {
    {"save as", -14, kJobWriteNetIds | kJobKeepStepRepeat},
    {"v14", 14, kJobWriteNetIds | kJobKeepStepRepeat},
    {"v14 blocks expanded", 14, kJobWriteNetIds},
    {"v10", 10, kJobKeepStepRepeat},
    {"v4", 4, kJobKeepStepRepeat},
};

// Where two files first differ; npos when they are the same.
std::size_t FirstDifference(const std::string& a, const std::string& b) {
    const auto [at, _] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return at == a.end() && a.size() == b.size() ? std::string::npos
                                                 : static_cast<std::size_t>(at - a.begin());
}

class JobResave : public JobTablesTest {
protected:
    JobResave() { SetMessageLevel(0); }

    bool Save(const SaveKind& kind, const std::string& path) {
        return SaveJobFile(CurrentJob(), path, kind.version, kind.options,
                           SET_OF_SMALL_INTS([](int) { return true; }, 0), JobSaveMode::kFullJob);
    }

    // The current job saved, then loaded into a job of its own and saved
    // again: both files' bytes.
    std::pair<std::string, std::string> SavedTwice(const SaveKind& kind) {
        const std::string once = root + "/once.bin";
        const std::string twice = root + "/twice.bin";
        EXPECT_TRUE(Save(kind, once));
        const JobScope reloaded;
        EXPECT_TRUE(LoadJobFile(CurrentJob(), once, false));
        EXPECT_TRUE(Save(kind, twice));
        return {Read(once), Read(twice)};
    }
};

LYDESC LayerZeroWithEveryFieldSet() {
    LYDESC desc = DefaultLayerDescriptor(0);
    desc.name = "/data/boards/top.gbr";
    SetLayerColor(desc, 14);
    desc.cfg.state = kLayerVisible | 0x02;
    desc.cfg.bnum = 7;
    desc.cfg.type = 5;
    return desc;
}

TEST_F(JobResave, LayerZeroComesBackWithEveryFieldItWasSavedWith) {
    const LYDESC saved = LayerZeroWithEveryFieldSet();
    for (const SaveKind& kind : kSaveKinds) {
        SCOPED_TRACE(kind.name);
        {
            const JobScope source;
            WritableLayerDesc(0) = saved;
            ASSERT_TRUE(Save(kind, root + "/layer0.bin"));
        }
        const JobScope reloaded;
        ASSERT_TRUE(LoadJobFile(CurrentJob(), root + "/layer0.bin", false));
        EXPECT_EQ(LayerDescriptorToText(LayerDesc(0)), LayerDescriptorToText(saved));
    }
}

// Jobs holding what a save once wrote differently the second time.
TEST_F(JobResave, SmallJobsSaveTheSameTwice) {
    struct Case {
        const char* name;
        std::function<void()> build;
    };
    const Case cases[] = {
        {"layer 0 with every field set",
         [] { WritableLayerDesc(0) = LayerZeroWithEveryFieldSet(); }},
        // The text record stores the name as blank: the layer reads back as
        // its default.
        {"a name of control characters only", [] { WritableLayerDesc(44).name = "\x02\x04"; }},
        // Versions before 11 store the type as 0.
        {"a type older versions do not know", [] { WritableLayerDesc(5).cfg.type = 140; }},
        // An F shape's data word keeps the X it had before it became F.
        {"an F D-code made from a rectangle",
         [] {
             DefineJobDCode(10, MakeShape(kShapeRect, 300, 200));
             ChangeShapeKind(*BoardDCodes().GetDCodeShape(10), kShapePolygon);
         }},
    };
    for (const Case& c : cases) {
        for (const SaveKind& kind : kSaveKinds) {
            SCOPED_TRACE(std::string(c.name) + ", " + kind.name);
            const JobScope source;
            c.build();
            const auto [once, twice] = SavedTwice(kind);
            EXPECT_EQ(FirstDifference(once, twice), std::string::npos);
        }
    }
}

// Every job file of the fuzz seeds and regressions that loads is saved,
// loaded and saved again in each form; the two saves are the same bytes.
TEST_F(JobResave, EveryFuzzJobFileThatLoadsSavesTheSameTwice) {
    std::set<std::filesystem::path> files;
    for (const char* folder : {"/corpus/job_file", "/regressions/job_file"}) {
        for (const auto& entry :
             std::filesystem::directory_iterator(KV_FUZZ_DIR + std::string(folder))) {
            files.insert(entry.path());
        }
    }
    ASSERT_FALSE(files.empty());
    int loaded = 0;
    for (const auto& file : files) {
        for (const SaveKind& kind : kSaveKinds) {
            SCOPED_TRACE(file.filename().string() + ", " + kind.name);
            CamSettings().InitSettingsDefaults();
            JobSideState() = JOB_SIDE_STATE{};
            const JobScope source;
            if (!LoadJobFile(CurrentJob(), file.string(), false)) {
                continue;
            }
            ++loaded;
            const auto [once, twice] = SavedTwice(kind);
            EXPECT_EQ(FirstDifference(once, twice), std::string::npos);
        }
    }
    EXPECT_GT(loaded, 0);
}

} // namespace
} // namespace kv
