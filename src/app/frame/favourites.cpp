/*
 * Holds two bounded favourites lists, one of view positions and one of folders, and converts
 * positions to and from text. A position is written as x, y, zoom and unit name; going to one
 * parses the text, converts the point to database units and only then touches the view. Each list
 * is created on first use and shared by all callers.
 */
#include "app/frame/favourites.hpp"

#include "automation/coordinate_texts.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/numbers/unit_words.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "foundation/text/macro_args.hpp"
#include "view/navigation/view_position.hpp"

#include <cmath>

namespace kv {

namespace {

std::optional<std::int32_t> ReadCoordinate(const std::string& field, int unitsCode) {
    if (!IsNumberText(field)) {
        return std::nullopt;
    }
    // Rounded to the nearest database unit, since the text holds a decimal in the entry's unit.
    const double units = std::round(ParseNumberText(field) * UnitsToDatabaseFactor(unitsCode));
    // Tested before the cast, as converting a double beyond the 32-bit range is undefined. Written
    // as a negated comparison so that NaN is refused too.
    if (!(std::abs(units) <= kMaxCoordinate)) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(units);
}

} // namespace

RecentFileList& FavouritePositions() {
    static RecentFileList list("Favorite Positions", "XYZ", kMaxFavouritePositions);
    return list;
}

RecentFileList& FavouriteFolders() {
    static RecentFileList list("Favorite Directories", "Dir", kMaxFavouriteFolders);
    return list;
}

std::string_view FavouriteEntryText(std::string_view entry) {
    // The text "Jobs\Old" gives "Old"; an entry ending in a backslash gives an empty text.
    const std::size_t slash = entry.rfind('\\');
    return slash == std::string_view::npos ? entry : entry.substr(slash + 1);
}

std::string FavouritePositionText(lPOINT point, double zoom) {
    MACRO_ARGS list;
    list.AddPoint(point.x, point.y);
    list.AddDouble(zoom);
    list.AddText(CurrentUnitsName());
    return list.text;
}

std::optional<FAVOURITE_POSITION> ParseFavouritePosition(std::string_view entry) {
    const std::vector<std::string> fields = SplitListFields(FavouriteEntryText(entry));
    // Three fields are an entry without a unit, four one with it; other counts are refused.
    if (fields.size() < 3 || fields.size() > 4) {
        return std::nullopt;
    }
    const int unitsCode = fields.size() == 4 ? FindUnitKeyword(fields[3]) : DisplayUnits();
    // A unit word that is not known comes back negative and voids the entry, so its numbers are
    // not read in the wrong unit.
    if (unitsCode < 0) {
        return std::nullopt;
    }
    const std::optional<std::int32_t> x = ReadCoordinate(fields[0], unitsCode);
    const std::optional<std::int32_t> y = ReadCoordinate(fields[1], unitsCode);
    const double zoom = ParseNumberText(fields[2]);
    // The zoom was parsed before its text was checked, so it may be used only past this test. The
    // negated comparison also refuses NaN.
    if (!x || !y || !IsNumberText(fields[2]) || !(zoom > 0)) {
        return std::nullopt;
    }
    return FAVOURITE_POSITION{{*x, *y}, zoom};
}

bool GoToFavouritePosition(view::VIEW_STATE& view, std::string_view entry) {
    const std::optional<FAVOURITE_POSITION> position = ParseFavouritePosition(entry);
    // A garbled entry is caught first and leaves the view untouched. A point that cannot be shown
    // gets the same message, before the zoom is changed.
    if (!position || !view::ShowPointInView(view, position->point.x, position->point.y, false)) {
        ErrorBoxText("Parameters are incorrect in current units");
        return false;
    }
    // With the zoom already right the point has been shown above, so no ZoomLevel statement is
    // recorded.
    if (position->zoom == view.zoom) {
        ViewService().RedrawViewIfChanged();
        return true;
    }
    view::SetZoom(view, position->zoom, false);
    // The first call placed the point under the old zoom, so it is shown again once the new zoom
    // is set.
    view::ShowPointInView(view, position->point.x, position->point.y, true);
    FileService().RecordMacroStatementCode(kMacroZoomLevel, {});
    return true;
}

std::string AddCurrentFavouritePosition(const view::VIEW_STATE& view) {
    const std::string entry = FavouritePositionText(view.crosshair, view.zoom);
    FavouritePositions().Add(entry);
    return entry;
}

} // namespace kv
