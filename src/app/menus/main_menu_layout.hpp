#pragma once

#include "app/menus/menu_model.hpp"

namespace kv {

// The menu bar as its resource holds it, before the run-time steps.
MenuModel BaseMainMenu();

// The frame's run-time changes to the menu bar: the OCR, DFM and quote
// commands removed; the Design Rules Check, Netlist (with Blankouts), Drill
// and Routing popups and the special modules appended to Tools; DFM, AOI and
// Macro inserted after Tools; Exclusion Zones in DFM and Setup. A popup that
// is not found skips its step.
void AssembleRunTimeMenus(MenuModel& menuBar);

// BaseMainMenu with the run-time steps applied.
MenuModel MainMenu();

} // namespace kv
