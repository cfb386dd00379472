#pragma once

#include "io/ui/settings_page.hpp"

namespace kv {

// The "Data Format" page: the Gerber number format's digits, zero omission,
// coordinates, units and arcs, in the import (0x18A) or the export (0x1CD)
// bytes of the settings record. On import only the digit count that the
// omitted zeros leave meaningful is enabled.
class CGerberFormat : public CSettingsPage {
public:
    CGerberFormat(CAM_SETTINGS& settings, bool exportMode, QWidget* parent = nullptr);

    // Records the format statement of the page's mode.
    void RecordFormat() const;

protected:
    void UpdateEnabling() override;

private:
    bool exportMode_;
};

} // namespace kv
