/*
 * Gives document tests a known start: a fresh board, default settings, an empty scratch registry
 * and no old error. The constructor sets these up in an order that matters, and the destructor
 * undoes what would outlive the test. Tests queue answers for message boxes before an action and
 * collect the boxes it showed afterwards.
 */
#pragma once

#include "app/document/document_services.hpp"
#include "app/document/job_document.hpp"
#include "app/document/milestones.hpp"
#include "app/document/recent_files.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_apply.hpp"
#include "layers_with_data.hpp"
#include "sample_skip.hpp"
#include "scratch_fixture.hpp"

#include <string>
#include <vector>

namespace kv {

inline const std::string kKicadOlderFolder = SampleBoardPath("kicad-older");

// A fresh board, factory settings and the document's services, with the
// registry, temporary area and home inside the scratch folder; boxes are
// shown to the recording platform.
class DocumentTest : public ScratchTest {
protected:
    DocumentTest() {
        // Must come before anything that reads the registry, above all the loading of the recent
        // files below.
        system.UseRegistryIn(root + "/config/store", root + "/machine");
        InstallDocumentServices();
        CamSettings() = CAM_SETTINGS{};
        // The defaults are validated before they are applied, so the program runs with checked
        // values.
        ValidateSettings(CamSettings());
        ApplySettings(CamSettings());
        SetMetricDatabase(false);
        SetMessageLevel(1);
        SetLastErrorNumber(kErrNone);
        SetCurrentLayer(1);
        RecentFiles().Load(kRegistryRoot);
    }
    ~DocumentTest() override {
        // A milestone is a file outside the board, so it's removed here and not left to the
        // members' destructors.
        DeleteMilestone();
        SetMessageLevel(savedLevel_);
    }

    // The boxes shown since the last call.
    std::vector<std::string> TakeBoxes() {
        std::vector<std::string> all = platform.BoxTexts();
        // The platform keeps all boxes of the test. seenBoxes_ marks how many were handed out, so
        // after two calls that covered 3 boxes the next one starts at index 3.
        std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(seenBoxes_),
                                       all.end());
        seenBoxes_ = all.size();
        return fresh;
    }
    void Answer(std::initializer_list<kv::platform::BoxAnswer> answers) {
        // Replaces answers still waiting from before instead of adding to them.
        platform.boxes.answers.assign(answers.begin(), answers.end());
    }

    static constexpr const char* kRegistryRoot = "Software/Brisvel/KelvarineTest";
    JobScope board;
    JobDocument document;

private:
    std::size_t seenBoxes_ = 0;
    // Read during member initialisation, before the constructor body sets the level to 1.
    signed char savedLevel_ = MessageLevel();
};

} // namespace kv
