#pragma once

#include "app/document/job_change.hpp"

#include <QWidget>

namespace kv {

class CLayersListBox;
class CommandTable;
class MainFrameBars;

// The Layers bar's window: the layers list, growing with the window, above
// a row of buttons bound to the main frame's layer commands; a button gives
// the view the focus back.
class CLayerVisDlg : public QWidget {
public:
    CLayerVisDlg(CommandTable& commands, QWidget& view, QWidget* parent = nullptr);
    CLayerVisDlg(const CLayerVisDlg&) = delete;
    CLayerVisDlg& operator=(const CLayerVisDlg&) = delete;

    CLayersListBox& List() { return *list_; }

private:
    CLayersListBox* list_;
    LayerBarsListener listening_;
};

// Puts the layers list into the Layers dock, adds "Change Font" (33930) and
// the list listens to the job-change protocol's layer-bar refresh.
CLayerVisDlg& BuildLayersBar(MainFrameBars& bars, CommandTable& commands, QWidget& view);

} // namespace kv
