/*
 * Checks which job file version is picked for given content and which questions the user gets
 * about what that version would lose. The content is a set of feature flags plus the layer, tool
 * and type details quoted in the questions. Answers are queued on the scripted platform before the
 * call, and the boxes shown are read back from it afterwards. ChooseJobVersion picks a version
 * from a preferred one; ConfirmJobVersionLosses takes the version as given and says whether to go
 * on.
 */
#include "job/file/job_version_choice.hpp"
#include "job_test_support.hpp"

#include <gtest/gtest.h>

namespace kv {
namespace {

using kv::platform::BoxAnswer;
using JobVersionChoice = JobFileTest;

JOB_CONTENT With(std::initializer_list<JobFeature> features) {
    JOB_CONTENT content;
    for (const JobFeature feature : features) {
        content.Set(feature);
    }
    // The details are filled in whatever the features are, so a question can quote them, as in
    // "Layer 3 contains Routing Paths!".
    content.routingLayer = 3;
    content.polygonLayer = 4;
    content.scratchLayer = 5;
    content.tool = 12;
    content.toolTypeName = "Rout";
    content.typedLayer = 140;
    content.layerTypeCode = "XYZ";
    return content;
}

TEST_F(JobVersionChoice, TheOldestVersionHoldingTheJobAndAQuestionPerLoss) {
    struct Case {
        const char* what;
        JOB_CONTENT content;
        int preferred;
        std::vector<BoxAnswer> answers;
        int version;
        std::vector<std::string> askedAbout;
    };
    // Without losses the result is the lowest version that holds the content: 4 for nothing
    // special, 5 for polygons, but 2 if 2 is preferred. A feature the preferred version lacks
    // costs a question. Yes gives the feature up, so routing paths with polygons at 8 end at 5 for
    // the polygons alone; No gives -1.
    const Case cases[] = {
        {"fine resolution, preferred 14", With({JobFeature::FineResolution}), 14, {}, 14, {}},
        {"fine resolution, preferred 12",
         With({JobFeature::FineResolution}),
         12,
         {BoxAnswer::Yes},
         4,
         {"Data is in nanometer resolution!\nYou need to use jobfile version 14\n"}},
        {"nothing, preferred 12", With({}), 12, {}, 4, {}},
        {"nothing, preferred 2", With({}), 2, {}, 2, {}},
        {"routing path, preferred 8, yes",
         With({JobFeature::RoutingPaths}),
         8,
         {BoxAnswer::Yes},
         4,
         {"Layer 3 contains Routing Paths!\nYou need to use jobfile version 9 or higher\n"}},
        {"routing path, preferred 8, no",
         With({JobFeature::RoutingPaths}),
         8,
         {BoxAnswer::No},
         -1,
         {"Layer 3 contains Routing Paths"}},
        {"routing path and polygons, preferred 8",
         With({JobFeature::RoutingPaths, JobFeature::Polygons}),
         8,
         {BoxAnswer::Yes},
         5,
         {"Routing Paths"}},
        {"region only, preferred 14", With({JobFeature::Polygons}), 14, {}, 5, {}},
        {"properties under text blocks",
         With({JobFeature::TextBlocks, JobFeature::CustomProperties}),
         7,
         {BoxAnswer::Yes},
         4,
         {"Data contains Text Blocks!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform.boxes.answers.assign(c.answers.begin(), c.answers.end());
        // Box texts pile up over the cases, so each case looks only at those added after this
        // count.
        const std::size_t before = platform.BoxTexts().size();
        EXPECT_EQ(ChooseJobVersion(c.content, c.preferred), c.version);
        const std::vector<std::string> boxes = platform.BoxTexts();
        // The counts must agree before the loop below indexes the new boxes.
        ASSERT_EQ(boxes.size() - before, c.askedAbout.size());
        for (std::size_t i = 0; i < c.askedAbout.size(); ++i) {
            EXPECT_NE(boxes[before + i].find(c.askedAbout[i]), std::string::npos)
                << boxes[before + i];
        }
    }
}

TEST_F(JobVersionChoice, AGivenVersionAsksForEveryLossButNotForWhatEveryVersionHolds) {
    const JOB_CONTENT content =
        With({JobFeature::FineResolution, JobFeature::RotatedDCodes, JobFeature::NewToolTypes,
              JobFeature::NewLayerTypes, JobFeature::ScratchGroups, JobFeature::RoutingPaths,
              JobFeature::TextBlocks, JobFeature::HighLayers, JobFeature::Polygons});
    struct Case {
        int version;
        std::size_t questions;
    };
    // Nine features are set, yet version 4 brings no more than seven questions. Version 12 brings
    // none although FineResolution is set, unlike ChooseJobVersion with 12 preferred.
    for (const Case& c :
         {Case{12, 0}, Case{10, 2}, Case{9, 3}, Case{8, 4}, Case{5, 6}, Case{4, 7}}) {
        SCOPED_TRACE(c.version);
        platform.boxes.answers.assign(c.questions, BoxAnswer::Yes);
        const std::size_t before = platform.BoxTexts().size();
        EXPECT_TRUE(ConfirmJobVersionLosses(content, c.version));
        EXPECT_EQ(platform.BoxTexts().size() - before, c.questions);
    }
    // The No falls on the second question, which ends the asking: the layer type box is the last
    // one shown.
    platform.boxes.answers.assign({BoxAnswer::Yes, BoxAnswer::No});
    EXPECT_FALSE(ConfirmJobVersionLosses(content, 4));
    EXPECT_NE(platform.BoxTexts().back().find("Layer 140 is of type XYZ!"), std::string::npos);
    EXPECT_NE(platform.BoxTexts().back().find(
                  "If you choose to continue it will be saved as SIG.\nContinue?"),
              std::string::npos);
}

} // namespace
} // namespace kv
