#pragma once

#include "app/document/recent_files.hpp"
#include "geometry/primitives/point.hpp"
#include "view/navigation/view_state.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

// The favourite view positions ("Favorite Positions", "XYZ1".."XYZ6") and
// folders ("Favorite Directories", "Dir1".."Dir5") the Go and Setup menus
// list, newest first, kept in the store once the frame loads them.
inline constexpr std::size_t kMaxFavouritePositions = 6;
inline constexpr std::size_t kMaxFavouriteFolders = 5;
RecentFileList& FavouritePositions();
RecentFileList& FavouriteFolders();

// The part of an entry after its last backslash, the whole entry without one.
std::string_view FavouriteEntryText(std::string_view entry);

// "x, y, zoom, unit": the point in the display units, the zoom and the unit's
// name, so that the entry reads back in other units.
std::string FavouritePositionText(lPOINT point, double zoom);
struct FAVOURITE_POSITION {
    lPOINT point;
    double zoom = 0;
};
// x, y and zoom read field by field, x and y in the entry's unit (the current
// display units for an entry without one); none for a garbled entry, a point
// past the coordinate range or a zoom that is not positive.
std::optional<FAVOURITE_POSITION> ParseFavouritePosition(std::string_view entry);
// Shows the entry's point at its zoom (recording ZoomLevel when the zoom
// changes); "Parameters are incorrect in current units" and false otherwise.
bool GoToFavouritePosition(view::VIEW_STATE& view, std::string_view entry);

// Adds the cursor point and zoom first; returns the entry.
std::string AddCurrentFavouritePosition(const view::VIEW_STATE& view);

} // namespace kv
