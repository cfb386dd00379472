#pragma once

namespace kv {

// What the routing commands ask of the view. The view installs its own; the
// default does nothing, as a run without a view needs.
class RoutViewServices {
public:
    virtual ~RoutViewServices() = default;
    // Ends the Set Precedence tool when it is the active tool.
    virtual void EndSetPrecedenceTool() {}
    // Draws (or stops drawing) the precedence of every routing path.
    virtual void SetShowPrecedence(bool /*on*/) {}
    // Closes the floating navigator and steps through the job's markers as
    // the drill path ("step").
    virtual void ShowDrillPathNavigator() {}
    virtual bool DrillPathNavigatorShown() { return false; }
    virtual void CloseDrillPathNavigator() {}
};

RoutViewServices& RoutViewService();
// Null puts the default back.
void SetRoutViewServices(RoutViewServices* services);

} // namespace kv
