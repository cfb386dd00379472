/*
 * Gives the import sink tests a common starting state and a way to read back what was filed on a
 * layer. RegionsOfLayer copies the layer's regions into plain views, but the views point at the
 * board's own records, so they are good only while that board lives. The test class resets the
 * global import state when it is built and again when it is destroyed, and its Regions helper
 * reads layer 1 of the unselected bank.
 */
#pragma once

#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/store/markers.hpp"
#include "board/store/net_names.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "io/import/import_context.hpp"
#include "io/import/import_run.hpp"
#include "io/import/import_sink.hpp"
#include "platform/recording/recording_platform.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

// One REGION of a layer as the tests read it: kind, D-code number (kinds 0-2)
// and its records in the order they were added.
struct REGION_VIEW {
    std::uint8_t kind = 0;
    std::uint32_t dcode = 0;
    std::vector<const ELEMENT_RECORD*> records;
};

inline std::vector<REGION_VIEW> RegionsOfLayer(std::uint32_t bank, std::int32_t layer) {
    std::vector<REGION_VIEW> views;
    const LAYER_ENTRY& entry = Board().banks[bank].entries[static_cast<std::size_t>(layer)];
    ForEachRegionFunctor(entry, [&views](REGION* region) {
        REGION_VIEW view;
        view.kind = region->kind;
        // Kinds up to kArc have their D-code index turned into the D-code's number; for higher
        // kinds the table is not asked and the view reports 0.
        view.dcode = region->kind <= kArc ? BoardDCodes().Record(region->dcode).number : 0;
        for (const ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
            view.records.push_back(r);
        }
        // The list starts with the newest record, so the walk is reversed to get the order of
        // adding.
        std::reverse(view.records.begin(), view.records.end());
        views.push_back(std::move(view));
    });
    return views;
}

// Returns the first view of the kind, or null. The pointer goes stale when the vector is changed
// or destroyed.
inline const REGION_VIEW* FindRegionOfKind(const std::vector<REGION_VIEW>& views,
                                           std::uint8_t kind) {
    for (const REGION_VIEW& view : views) {
        if (view.kind == kind) {
            return &view;
        }
    }
    return nullptr;
}

// The cast is unchecked: the record must come from a kFlash region.
inline lPOINT FlashPoint(const ELEMENT_RECORD* record) {
    return static_cast<const FLASH_RECORD*>(record)->point;
}

// Needs a record of a kRegionKind region, for the same reason.
inline const lPOLYGROUP& RegionGroup(const ELEMENT_RECORD* record) {
    return static_cast<const REGION_RECORD*>(record)->group;
}

// A fresh board over recording platforms, the sink reset to the database and
// a Gerber import; boxes are asked (message level 1) and answered by default
// unless the test queues answers.
class ImportSinkTest : public ::testing::Test {
protected:
    ImportSinkTest() {
        SetMessageLevel(1);
        SetLastErrorNumber(kErrNone);
        NetNames().Clear();
        ClearMarkerList(Markers());
        SetCurrentImportKind(ImportKind::kGerber);
        SetImportCollectorMode(ImportCollectorMode::kDatabase);
        ResetImportSink();
        ResetImportAttributes(false);
        SetImportComponentName("");
        SetImportComponentPin("");
    }
    // Collector mode, format and import kind are global. A collector callback left in place would
    // outlive the test's local variables that it captured.
    ~ImportSinkTest() override {
        ResetImportSink();
        SetImportCollectorMode(ImportCollectorMode::kDatabase);
        ImportContext().format = IMPORT_FORMAT{};
        SetCurrentImportKind(ImportKind::kGerber);
        NetNames().Clear();
        ClearMarkerList(Markers());
    }

    std::vector<REGION_VIEW> Regions() const { return RegionsOfLayer(kUnselectedBank, 1); }
    std::vector<std::string> Boxes() const { return platform.BoxTexts(); }

    // Both members exist before the constructor's body runs and until the destructor's body ends,
    // so the resets act with them in place.
    platform::RecordingPlatform platform;
    JobScope scope;
};

} // namespace kv
