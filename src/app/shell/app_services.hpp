#pragma once

#include "foundation/services.hpp"
#include "layers/table/layer_table_services.hpp"

namespace kv {

// The shell's answers to the foundation: the private message through the
// installed dispatcher (nothing while there is no main frame) and the string
// table.
class AppShellServices : public ShellServices {
public:
    void PostAppMessage(int subCode, long argument) override;
    void PostAppMessageText(int subCode, std::string text) override;
    std::string ResourceString(int id) override;
    std::string JobPathName() override;
};

// The layer table's operations told through the job-change protocol; the
// Layers dialog's rows are the dialog's to add.
class AppLayerTableServices : public LayerTableServices {
public:
    void RefreshLayersBar() override;
    void MarkJobModified() override;
    void JobDataChanged() override;
    void NotifyViewLayersShown() override;
};

// The shell's layer of the composition root: the engine's services, the
// settings record's, AppShellServices, AppLayerTableServices, the import's
// outline chaining, the document's services and the exchange writers. The
// program's start-up and the app test main call it. Idempotent.
void InstallAppServices();
// The SVG and 3D writers behind the viewer and SVG commands, in the view's
// layer colours; tests that replaced them put them back with this.
void InstallExchangeEngines();

} // namespace kv
