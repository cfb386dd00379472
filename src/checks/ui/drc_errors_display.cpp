/*
 * Provides the floating browser that walks through the current job's DRC violations. Its step
 * buttons go to StepDrcViolations with the crosshair position, and its zoom buttons post navigator
 * commands. Error Types works on copies of colours and shown categories and writes them back only
 * on OK. The X marker switch lives in the CAM settings, with the check box as its mirror.
 */
#include "checks/ui/drc_errors_display.hpp"

#include "board/job.hpp"
#include "checks/drc/drc_browser.hpp"
#include "checks/ui/drc_error_types_sheet.hpp"
#include "foundation/services.hpp"
#include "job/settings/cam_settings.hpp"
#include "view/navigate/navigator_state.hpp"
#include "view/navigation/view_state.hpp"

#include <QCheckBox>
#include <QLayout>
#include <QPushButton>

namespace kv {

namespace {

bool XMarkerForAll() {
    return (CamSettings().Get(settings::kDrcDisplayFlags) & settings::kDrcXMarkerForAllBit) != 0;
}

void Step(DrcStep step) {
    StepDrcViolations(CurrentJob().violations, step, view::TheView().crosshair);
}

} // namespace

CDRCErrorsDisplay::CDRCErrorsDisplay(QWidget& view, std::function<void(int)> postCommand)
    : CFloatingDialog(view, std::move(postCommand)) {
    setWindowTitle(QStringLiteral("Inspect DRC Errors"));
    AddButton("&First", [] { Step(DrcStep::kFirst); });
    // Only Next and Previous are kept, as EnableSteps switches just these two; First and Closest
    // are left as they are.
    next_ = AddButton("&Next", [] { Step(DrcStep::kNext); });
    previous_ = AddButton("&Previous", [] { Step(DrcStep::kPrevious); });
    AddButton("C&losest", [] { Step(DrcStep::kClosest); });
    AddButton("Error &Types", [this] { ShowErrorTypes(); });
    AddButton("Zoom &In", [this] { PostCommand(view::kNavigatorZoomUpCommand); });
    AddButton("Zoom &Out", [this] { PostCommand(view::kNavigatorZoomDownCommand); });
    xMarker_ = new QCheckBox(QStringLiteral("&X marker for all"), this);
    xMarker_->setChecked(XMarkerForAll());
    // Uses clicked, which setChecked does not emit, so the setChecked call in ToggleXMarker cannot
    // trigger another toggle.
    connect(xMarker_, &QCheckBox::clicked, this, [this] { ToggleXMarker(); });
    layout()->addWidget(xMarker_);
}

void CDRCErrorsDisplay::EnableSteps(bool previous, bool next) {
    previous_->setEnabled(previous);
    next_->setEnabled(next);
}

void CDRCErrorsDisplay::ShowErrorTypes() {
    DRC_VIOLATION_ARRAY& violations = CurrentJob().violations;
    DRC_ERROR_TYPES types;
    for (std::size_t group = 0; group < types.colours.size(); ++group) {
        // The colours lie one after another in the settings, four bytes each: group 2 is read at
        // the first colour's offset plus 8.
        types.colours[group] = CamSettings().Get(
            SETTINGS_FIELD<std::uint32_t>{settings::kDrcViolationColours.offset + group * 4});
    }
    for (std::size_t category = 0; category < types.shown.size(); ++category) {
        // One mask bit per category, so a mask of 5 shows categories 0 and 2. The shift limits
        // this to 32 categories.
        types.shown[category] = (violations.categoryMask & (1u << category)) != 0;
    }
    types.counts = CountViolationsByCategory(violations);
    if (!ShowDrcErrorTypesSheet(types, this)) {
        return;
    }
    // Writes the colours back with the same offsets as the loop that read them; the two have to
    // change together.
    for (std::size_t group = 0; group < types.colours.size(); ++group) {
        CamSettings().Set(
            SETTINGS_FIELD<std::uint32_t>{settings::kDrcViolationColours.offset + group * 4},
            types.colours[group]);
    }
    ViewService().RedrawView();
    ApplyShownCategories(violations, types.shown);
}

void CDRCErrorsDisplay::ToggleXMarker() {
    const std::uint8_t flags = CamSettings().Get(settings::kDrcDisplayFlags);
    // Flips its own bit and keeps the others, because the DRC sheet stores its polygon choice in
    // the same byte.
    CamSettings().Set(settings::kDrcDisplayFlags,
                      static_cast<std::uint8_t>(flags ^ settings::kDrcXMarkerForAllBit));
    // Set from the stored flag, so box and setting agree even if they differed before the click.
    xMarker_->setChecked(XMarkerForAll());
    ViewService().RedrawView();
}

// The browser is created by this maker when the navigator asks for a window of this kind, not at
// installation.
void InstallDrcErrorsDisplay() {
    view::SetNavigatorWindowMaker(view::kNavigatorDrcErrors,
                                  [](QWidget& view, std::function<void(int)> postCommand) {
                                      return new CDRCErrorsDisplay(view, std::move(postCommand));
                                  });
}

} // namespace kv
