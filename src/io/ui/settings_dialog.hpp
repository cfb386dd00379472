#pragma once

#include "io/ui/settings_page.hpp"

#include <QDialog>

class QComboBox;

namespace kv {

// A dialog of one settings page without tabs: OK reads and checks its
// controls and has the page store (OnOK), Cancel stores nothing.
class CSettingsDialog : public QDialog {
public:
    CSettingsDialog(const char* title, CAM_SETTINGS& settings, std::vector<PAGE_CONTROL> controls,
                    QWidget* parent = nullptr);
    // The dialog owns the page.
    CSettingsDialog(const char* title, CSettingsPage* page, QWidget* parent = nullptr);

    CSettingsPage& Page() { return *page_; }
    void accept() override;

private:
    CSettingsPage* page_ = nullptr;
};

// "Import Bitmap Options": which pixels are copper and where white starts
// (0-100 % intensity).
class CImportBitmapOptions : public CSettingsDialog {
public:
    explicit CImportBitmapOptions(CAM_SETTINGS& settings, QWidget* parent = nullptr);
};

// "Import GDS-TXT Options": grouping of polygons and layer numbers.
class CImportGDSOptions : public CSettingsDialog {
public:
    explicit CImportGDSOptions(CAM_SETTINGS& settings, QWidget* parent = nullptr);
};

// "Import DXF Options": the units of a drawing that states none (a scale
// and a unit, kept as one text), whether they override the drawing's own,
// and sketched polylines. OK records the units and the override.
class CImportDXFOptions : public CSettingsDialog {
public:
    explicit CImportDXFOptions(CAM_SETTINGS& settings, QWidget* parent = nullptr);
    void accept() override;

private:
    CAM_SETTINGS& settings_;
    QComboBox* scale_ = nullptr;
    QComboBox* unit_ = nullptr;
};

} // namespace kv
