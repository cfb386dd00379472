/*
 * Stands in for the layer table's windows and counts or lists the calls they would get.
 * Construction registers it and its statement recorder globally, and destruction resets both to
 * null, so keep one alive at a time.
 */
#pragma once

#include "layers/table/layer_table_services.hpp"
#include "recorded_statements.hpp"

#include <vector>

namespace kv {

// What the layer operations told the windows, kept for the tests.
class RecordingLayerTable : public LayerTableServices {
public:
    RecordingLayerTable() {
        SetLayerTableServices(this);
        SetFileServices(&statements);
    }
    ~RecordingLayerTable() override {
        SetLayerTableServices(nullptr);
        SetFileServices(nullptr);
    }
    // The registered pointers name this very object; a copy's destructor would unregister the
    // original while it is still in use.
    RecordingLayerTable(const RecordingLayerTable&) = delete;
    RecordingLayerTable& operator=(const RecordingLayerTable&) = delete;

    void RefreshLayerRow(int layer) override { rows.push_back(layer); }
    void RefreshAllLayerRows() override { ++allRows; }
    void RefreshLayersBar() override { ++bars; }
    void MarkJobModified() override { ++modified; }
    void JobDataChanged() override { ++dataChanged; }
    void NotifyViewLayersShown() override { ++viewNotes; }

    std::vector<int> rows;
    int allRows = 0;
    int bars = 0;
    int modified = 0;
    int dataChanged = 0;
    int viewNotes = 0;
    RecordedMacroStatements statements;
};

} // namespace kv
