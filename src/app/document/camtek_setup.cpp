/*
 * Connects the reference output to the running program: one shared setup object, the view's frame
 * as a text that can be read and set, and the script members that use both. A script can read or
 * replace the parameters and the ini path; writing a reference loads the setup, parses the layer
 * list, picks those layers and then runs the output over the current job.
 */
#include "app/document/camtek_setup.hpp"

#include "app/frame/frame_corners.hpp"
#include "app/shell/app_identity.hpp"
#include "automation/coordinate_texts.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/program_folders.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "io/aoi/camtek_params.hpp"
#include "io/aoi/camtek_reference.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "script/automation/dispatch_table.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/texts/point_texts.hpp"

#include <algorithm>

namespace kv {

namespace {

std::string FrameText() {
    const lRECT& box = view::TheFrame().rect;
    return view::FormatBox(END_PTS{{box.minx, box.miny}, {box.maxx, box.maxy}});
}

// Two corners as FormatBox writes them, "(x1, y1) (x2, y2)", or four
// numbers separated by commas.
bool SetFrameFromText(std::string_view text) {
    // Both accepted forms are reduced to a comma list: "(1, 2) (3, 4)" turns into "1, 2, 3, 4,"
    // because each closing bracket becomes a comma and opening ones vanish.
    std::string fields;
    for (const char c : text) {
        if (c == ')') {
            fields += ',';
        } else if (c != '(') {
            fields += c;
        }
    }
    // The last closing bracket leaves a comma with no number after it, which is trimmed along with
    // trailing spaces before parsing.
    while (!fields.empty() && (fields.back() == ',' || fields.back() == ' ')) {
        fields.pop_back();
    }
    std::int32_t corners[4] = {};
    // A text that does not parse returns here, before the view's frame is touched.
    if (!ParseFourCoords(fields, corners)) {
        return false;
    }
    SetFrameOrWorkspace(true, {corners[0], corners[1]}, {corners[2], corners[3]});
    return true;
}

} // namespace

CAMTEK_SETUP& ProgramCamtekSetup() {
    // Built on first use and then kept for the life of the program, so the dialogs and scripts
    // that ask for it share the same parameters.
    static CAMTEK_SETUP setup = [] {
        CAMTEK_SETUP made(GetRegistryRootPath(RunningAppIdentity()) + "/CAMTEK",
                          AddTrailingBackslash(GetAppDataFolder()) + "AOI");
        made.frame.text = FrameText;
        made.frame.set = SetFrameFromText;
        return made;
    }();
    return setup;
}

bool RunProgramCamtekReference() {
    // The job, the frame and the path setting are looked up at each run, so changes made since the
    // last one take effect.
    return RunCamtekReference({CurrentJob(), ProgramCamtekSetup(), view::TheFrame().rect,
                               CamSettings().Get(settings::kAoiServerOldPath) != 0});
}

void BindCamtekMembers(DispatchTable& table) {
    table.BindMember(
        "CAMTEKParameters",
        [](ScriptObjectFields&, DispatchArguments) {
            return ScriptVariant(CamtekParametersText(ProgramCamtekSetup()));
        },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            // The assigned value is taken from the last argument.
            SetCamtekParametersText(ProgramCamtekSetup(), arguments.back().ToText());
            return ScriptVariant();
        });
    table.BindMember(
        "CAMTEKINI",
        [](ScriptObjectFields&, DispatchArguments) {
            return ScriptVariant(ProgramCamtekSetup().IniPath());
        },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            ProgramCamtekSetup().SetIniPath(arguments.back().ToText());
            return ScriptVariant();
        });
    table.BindMember("CAMTEKWriteReference", [](ScriptObjectFields&, DispatchArguments arguments) {
        // A setup that cannot be loaded ends the call before the layer list is looked at.
        if (!ProgramCamtekSetup().Load()) {
            return ScriptVariant(false);
        }
        SET_OF_SMALL_INTS layers;
        const std::string text = arguments[0].ToText();
        if (!ParseLayerList(layers, text.c_str())) {
            ReportError(kErrScriptArguments, text);
            return ScriptVariant(false);
        }
        // The list was parsed into a local set first, so a bad list keeps the earlier pick. A good
        // one replaces it, and it is not put back after the run.
        SetPickedLayers(layers);
        return ScriptVariant(RunProgramCamtekReference());
    });
}

} // namespace kv
