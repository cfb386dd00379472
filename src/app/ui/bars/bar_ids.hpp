#pragma once

#include <span>
#include <string_view>

namespace kv {

// The main frame's control bars by window id; the ids double as the
// commands that show and hide them.
enum class BarId : int {
    kMain = 59392,
    kScreen = 59398,
    kEditing = 59399,
    kVisibility = 59400,
    kLayers = 59401,
    kCurrent = 59402,
    kSelection = 59403,
    kInsert = 59404,
    kMacro = 59405,
    kScripts = 59406,
    kCustomScripts = 59408,
    kCustomProperties = 59409,
    kRouting = 59410,
    kFavorites = 59411,
    kAddOns = 59412,
    kPosition = 59413,
};

enum class BarKind {
    kToolBar, // icon buttons or a dialog bar's controls in a row
    kDock,    // a resizable docking window
};

struct BarDescription {
    BarId id;
    std::string_view title;
    BarKind kind;
};

// The sixteen bars in creation order.
std::span<const BarDescription> MainFrameBarTable();

} // namespace kv
