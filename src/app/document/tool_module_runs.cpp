/*
 * Looks up a module's engine by command id and runs it between two steps for the view: the current
 * tool is ended first, and the changed job data is redrawn afterwards. The installed check and the
 * run share one lookup, so they agree on which ids have an engine. An id without one makes the run
 * do nothing, and the current tool then stays active.
 */
#include "app/document/tool_module_runs.hpp"

#include "app/document/job_change.hpp"
#include "app/document/module_engines.hpp"
#include "app/menus/command_ids.hpp"
#include "view/input/tool_control.hpp"

#include <cstdint>
#include <functional>

namespace kv {

namespace {

bool InRange(int id, int first, int last) {
    return id >= first && id <= last;
}

// The module's engine with its id bound; empty while it is missing.
std::function<void()> SpecialModuleEngine(int id) {
    const MODULE_ENGINES& engines = ModuleEngines();
    switch (id) {
    case kCmdAddFilleting:
        return engines.runFilleting;
    case kCmdTracePadOverlap:
        return engines.runTracePadOverlap;
    case kCmdDeletePadsVector:
        return engines.deletePadsVector;
    case kCmdSnapToPadmaster:
        return engines.runSnapToPadmaster;
    case kCmdGeneratePolygonOutlines:
        return engines.generatePolygonOutlines;
    case kCmdGenerateSoldermask:
        return engines.generateSoldermask;
    default:
        break;
    }
    // The engine is tested before it is wrapped, because a lambda always makes a non-empty
    // function and a missing engine would then count as installed.
    if (InRange(id, kCmdPolygonFillFirst, kCmdPolygonFillLast) && engines.runPolygonFill) {
        return [id] { ModuleEngines().runPolygonFill(id); };
    }
    if (InRange(id, kCmdVentingFirst, kCmdVentingLast) && engines.runVenting) {
        return [id] { ModuleEngines().runVenting(id); };
    }
    return {};
}

} // namespace

bool SpecialModuleInstalled(int id) {
    return bool(SpecialModuleEngine(id));
}

void RunSpecialModule(Job& job, int id) {
    const std::function<void()> engine = SpecialModuleEngine(id);
    if (engine) {
        RunAsSpecialModule(job, id, engine);
    }
}

void RunAsSpecialModule(Job& job, int id, const std::function<void()>& engine) {
    view::EndCurrentTool(job, false, static_cast<std::uint32_t>(id));
    const bool redraw = id != kCmdAddFilleting;
    try {
        engine();
    } catch (...) {
        // An engine that throws may already have changed the job, so the redraw comes before the
        // exception goes on to the caller.
        if (redraw) {
            JobDataChangedRedraw();
        }
        throw;
    }
    if (redraw) {
        JobDataChangedRedraw();
    }
}

} // namespace kv
