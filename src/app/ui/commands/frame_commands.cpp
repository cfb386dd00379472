/*
 * Connects the view frame's commands: grabbing a corner, fitting the frame around data, saving and
 * restoring a default frame, and inserting elements of the frame's size. The frame itself lives in
 * view::TheFrame(), and the margins and options for fitting it in FrameCommandSettings(). Dialogs
 * run modally on the stack, and fitting goes ahead only if its dialog is accepted.
 */
#include "app/ui/commands/frame_commands.hpp"

#include "app/frame/frame_corners.hpp"
#include "app/frame/frame_data.hpp"
#include "app/frame/frame_macro_codes.hpp"
#include "app/frame/frame_settings.hpp"
#include "app/frame/frame_sized_elements.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/dialogs/frame_dialogs.hpp"
#include "board/job.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/messages.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "view/colours/render_colours.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/selection/current_state.hpp"
#include "view/ui/view_window.hpp"

#include <QDialog>
#include <cstdint>

namespace kv {

namespace {

// The corner is -1 for lower left or 1 for upper right; 0 is reserved for no corner grabbed.
// Choosing the grabbed corner again releases it: with -1 held, -1 gives state 0, while 1 moves the
// grab to the other corner. The macro statement written here holds true for state -1 and false for
// 0; state 1 writes none.
void GrabCornerCommand(int corner) {
    const int state = GrabbedFrameCorner() == corner ? 0 : corner;
    if (state <= 0) {
        FileService().RecordMacroStatementCode(kMacroDragFrame, {state < 0});
    }
    SetFrameGrab(state);
}

void SurroundAllData(QWidget* owner) {
    CFrameDataDlg dialog(owner);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // Read after the dialog has closed, so settings changed while it was open are the ones used.
    const FRAME_COMMAND_SETTINGS& settings = FrameCommandSettings();
    FRAME_DATA_REQUEST request;
    request.layers = view::GetActiveLayers(CurrentJob());
    request.marginX = settings.marginX;
    request.marginY = settings.marginY;
    request.withScratch = settings.considerScratch;
    // Inverted on purpose: when traces are drawn as outlines, the aperture is left out of the
    // request.
    request.withAperture = !view::RenderSettings().tracesAsOutlines;
    FrameAllData(view::TheView(), request);
}

} // namespace

void AddFrameCommands(CommandTable& commands, QWidget* owner, view::CZorb7View& view) {
    // The structured binding is copied into each lambda by an init-capture, because before C++20 a
    // binding cannot be captured by its bare name. The check mark compares with the grabbed
    // corner, so at most one of the two items is checked.
    for (const auto& [id, corner] :
         {std::pair{kCmdGrabFrameLowerLeft, -1}, std::pair{kCmdGrabFrameUpperRight, 1}}) {
        commands.SetHooks(id, {[corner = corner] { GrabCornerCommand(corner); },
                               {},
                               [corner = corner] { return GrabbedFrameCorner() == corner; }});
    }
    commands.SetHooks(kCmdFrameCorners, {[owner] {
                                             CSetupFrameCorners dialog(owner);
                                             dialog.exec();
                                         },
                                         {},
                                         {}});
    commands.SetHooks(kCmdSurroundAllData, {[owner, &view] {
                                                SurroundAllData(owner);
                                                // Runs after Cancel as well, so the view gets the
                                                // focus back however the dialog ended.
                                                view.setFocus();
                                            },
                                            {},
                                            {}});
    commands.SetHooks(kCmdFrameMakeDefault, {[] {
                                                 // Saves the frame's rectangle into the settings
                                                 // record, where the next command reads it back.
                                                 CamSettings().Set(settings::kFrameCornersBox,
                                                                   view::TheFrame().rect);
                                                 ShowDone();
                                             },
                                             {},
                                             {}});
    commands.SetHooks(kCmdFrameFromDefault,
                      {[] {
                           // Goes through SetFrameRect, which also receives the view, instead of
                           // writing the rectangle directly.
                           view::SetFrameRect(view::TheView(), view::TheFrame(),
                                              CamSettings().Get(settings::kFrameCornersBox));
                       },
                       {},
                       {}});
    // The frame-sized elements take the frame the user sees.
    const auto frameShown = [] { return view::ViewOption(view::kFrameVisible); };
    // The three insert commands each keep a copy of frameShown, which captures nothing and so
    // stays valid after this function returns; it is evaluated at each query, so hiding the frame
    // disables them.
    commands.SetHooks(kCmdFrameSizedPolygon,
                      {[] { InsertFrameSizedPolygon(CurrentJob()); }, frameShown, {}});
    commands.SetHooks(kCmdFrameSizedContour,
                      {[] { InsertFrameSizedContour(CurrentJob()); }, frameShown, {}});
    commands.SetHooks(kCmdFrameSizedPad,
                      {[] { InsertFrameSizedPad(CurrentJob()); }, frameShown, {}});
    commands.SetHooks(kCmdWellFormedMethod, {[owner] {
                                                 CPolyWFMethodDlg dialog(owner);
                                                 // The dialog's result is not examined, so nothing
                                                 // here depends on whether it was accepted.
                                                 dialog.exec();
                                             },
                                             {},
                                             {}});
}

} // namespace kv
