/*
 * Installs two click tools that each work on one component. ComponentTool holds their common part:
 * it picks a component, finds the board's own record for it and passes region and record to the
 * work. The works only differ in what they do with that record, asking for a designator or turning
 * the component.
 */
#include "camcommon/ui/component_tools.hpp"

#include "board/elements/element_adding.hpp"
#include "board/elements/element_descriptor.hpp"
#include "board/job.hpp"
#include "camcommon/layers/component_layers.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/ui/text_dialogs.hpp"
#include "view/input/installed_tools.hpp"
#include "view/selection/element_picking.hpp"

#include <functional>

namespace kv {

namespace {

constexpr std::uint32_t kToolEditRefDes = 34071;
constexpr std::uint32_t kToolRotateOneComponent = 34072;

using ComponentWork = std::function<void(Job&, REGION&, COMPONENT_RECORD&)>;

// The stored component under the click, handed to the work.
view::INSTALLED_TOOL ComponentTool(ComponentWork work) {
    view::INSTALLED_TOOL tool;
    // The work moves into the click handler, which runs long after ComponentTool has returned.
    tool.click = [work = std::move(work)](Job& job, view::VIEW_STATE&, view::TOOL_STATE&,
                                          const view::CLICK_KEYS&) {
        ELEMENT_REC picked;
        if (!view::PickComponent(job, picked)) {
            return;
        }
        const CurrentJobScope current(job);
        // The pick is a record of its own, so it serves only to find the stored one and is
        // destroyed before any return below. The region is then read from currentDbp, hence the
        // test of both.
        ELEMENT_RECORD** link = FindMatchingElement(picked, kBoardBanks);
        DestroyElementRecord(picked);
        if (link == nullptr || Board().currentDbp.region == nullptr) {
            return;
        }
        REGION& region = *Board().currentDbp.region;
        auto& record = *static_cast<COMPONENT_RECORD*>(*link);
        RunGuarded([&] { work(job, region, record); });
    };
    return tool;
}

} // namespace

void InstallComponentTools() {
    view::InstallTool(
        kToolEditRefDes, ComponentTool([](Job& job, REGION& region, COMPONENT_RECORD& record) {
            // A record without a component starts with an empty text. Unless AskText answers true,
            // the board is left as it was.
            std::string text = record.component ? record.component->refDesignator : std::string();
            if (AskText("Reference Designator", text)) {
                QXT::SetComponentRefDes(job, region, record, text);
            }
        }));
    view::InstallTool(kToolRotateOneComponent,
                      ComponentTool([](Job& job, REGION& region, COMPONENT_RECORD& record) {
                          QXT::RotateOneComponent(job, region, record);
                      }));
}

} // namespace kv
