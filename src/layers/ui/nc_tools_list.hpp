#pragma once

#include <QTreeWidget>
#include <cstdint>
#include <functional>
#include <map>

namespace kv {

struct NC_TOOL_TABLE;

// The tools list of the tool dialogs: a row per tool with its type, its
// diameter in the display units and its count from the map it was filled
// with (empty for none).
class NcToolsListCtrl final : public QTreeWidget {
public:
    explicit NcToolsListCtrl(const NC_TOOL_TABLE& tools, QWidget* parent = nullptr);

    // "T#", "Type", "Diameter" and "Count", 4, 10, 7 and 7 "M"s wide.
    void InsertToolColumns();
    // Takes the map of tool to count over; one row per tool, ascending.
    void FillTools(std::map<std::uint32_t, std::uint32_t>& counts);
    void SetToolRow(int row, std::uint32_t tool);
    // The tool of every selected row, from the top.
    void ForEachSelectedTool(const std::function<void(std::uint32_t)>& fn) const;

private:
    const NC_TOOL_TABLE& tools_;
    std::map<std::uint32_t, std::uint32_t> counts_;
};

} // namespace kv
