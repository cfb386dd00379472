/*
 * Lets the module engines' polygon clip run as a single edit step, by translating the engine's
 * request into the clip's own parameters.
 */
#include "generate/ui/clip_commands.hpp"

#include "app/document/module_engines.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "generate/clip/clip_by_polygon.hpp"

namespace kv {

namespace {

int ClipToPolygonsAsStep(const CLIP_TO_POLYGONS& clip) {
    EditCommandScope step;
    try {
        return ClipByPolygon({.selectOutside = clip.selectOutside,
                              .margin = clip.margin,
                              .polygonLayer = static_cast<std::uint32_t>(clip.polygonLayer),
                              .inputLayer = static_cast<std::uint32_t>(clip.inputLayer),
                              .outputLayer = static_cast<std::uint32_t>(clip.outputLayer),
                              .tolerance = clip.tolerance});
    } catch (...) {
        // The step is abandoned before the exception travels on, so a failed clip is not kept as
        // an edit and the caller still learns of the error.
        step.Abandon();
        throw;
    }
}

} // namespace

void InstallClipCommands() {
    ModuleEngines().clipToPolygons = ClipToPolygonsAsStep;
}

} // namespace kv
