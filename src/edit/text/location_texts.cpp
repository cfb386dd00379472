/*
 * Formats lengths in the display units and marks a point with a target pad and its coordinates as
 * text. InsertLocation makes both D-codes and checks the layers before it draws, then flashes the
 * target on each layer and passes the text to InsertTextAt. The text's pen travels through the
 * state's D-code number, which therefore has to be set before that call.
 */
#include "edit/text/location_texts.hpp"

#include "board/dcodes/dcode_descriptions.hpp"
#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/layers/sublayer_states.hpp"
#include "board/store/board_database.hpp"
#include "edit/text/text_insertion.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/format.hpp"
#include "job/settings/cam_settings.hpp"

namespace kv {

namespace {

// Sizes are rounded to whole mils.
constexpr std::int32_t kLocationDCodeStep = 100;

} // namespace

std::string FormatLocationValue(std::int32_t value, const CAM_SETTINGS& settings) {
    const int digits = settings.Get(settings::kTextDigits);
    std::string text = FormatString("%.*f", digits, value / UnitsToDatabaseFactor(DisplayUnits()));
    // Without a decimal point the zeros belong to the number: 100 with no decimals must not become
    // 1. Otherwise 1.500 becomes 1.5, and 2.000 becomes 2 once its bare point is dropped.
    if ((settings.Get(settings::kTextToolSetting) & settings::kTextFlagExactDigits) == 0 &&
        text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    // A small negative value can round to zero and keep its sign: -0.0004 with three digits is
    // -0.000, shown as 0 or, with exact digits, as 0.000.
    if (text.find_first_not_of("-0.") == std::string::npos && text.front() == '-') {
        text.erase(0, 1);
    }
    return text;
}

bool InsertLocation(lPOINT at, lPOINT origin, const SET_OF_SMALL_INTS& layers,
                    const CAM_SETTINGS& settings, TEXT_TOOL_STATE& state) {
    const std::int32_t height = settings.Get(settings::kTextHeight).ToDatabase();
    // The description gives the diameter in display units, hence the division; GetRoundDCode below
    // is given database units.
    const std::uint32_t target =
        DCodeFromDescription(FormatString("T, Diam=%g, TargetType=10",
                                          1.4 * height / UnitsToDatabaseFactor(DisplayUnits())),
                             kLocationDCodeStep);
    const std::uint32_t pen = GetRoundDCode(height / 20, kLocationDCodeStep);
    if (target == kNoDCode || pen == kNoDCode) {
        return false;
    }
    if (!layers.HasAny()) {
        ReportError(kErrLayerNotVisibleForInsert);
        return false;
    }
    state.dcodeNumber = static_cast<std::int32_t>(BoardDCodes().Record(pen).number);
    layers.AllOf([&](int layer) {
        const std::int32_t sublayer = ChooseSublayerForNewElement(false, layer, {});
        OpenRegion({kNewUnselectedBank, layer, sublayer}, kFlash, target);
        AddFlashElement(at);
        return true;
    });
    // The text is inserted at the pad's own centre, and the two leading spaces move the figures
    // away from it. The values are relative: a point at (300, 500) with origin (100, 100) shows
    // the lengths 200 and 400.
    std::string text = "  " + FormatLocationValue(at.x - origin.x, settings) + ", " +
                       FormatLocationValue(at.y - origin.y, settings);
    if ((settings.Get(settings::kTextToolSetting) & settings::kTextFlagNoUnits) == 0) {
        text += " " + std::string(CurrentUnitsName());
    }
    return InsertTextAt({text, at, 0, 0, false, true}, layers, settings, state) != 0;
}

} // namespace kv
