#pragma once

#include "foundation/ui/dialog_exchange.hpp"

class QButtonGroup;
class QCheckBox;
class QLineEdit;

namespace kv::view {

// "Element Viewing Options": how pads, traces and polygons are filled and how
// pads contrast with traces. OK writes them into the render settings.
class CVisOptions : public ExchangeDialog {
public:
    explicit CVisOptions(QWidget* parent = nullptr);

protected:
    // The larger sibling's title and controls go between the options and
    // the buttons.
    CVisOptions(const QString& title, QWidget* parent);
    void DoDataExchange(DialogExchange& exchange) override;
    // The controls of the derived dialog, added above the buttons.
    virtual void AddControls() {}
    void Build();

private:
    // Pads contrast cannot be asked for while a layer holds paint and scratch
    // levels, unless contrast over paint and scratch is allowed.
    void UpdateContrastEnable();

    QButtonGroup* padFill_;
    QButtonGroup* traceFill_;
    QButtonGroup* contrastMode_;
    QCheckBox* padContrast_;
    QCheckBox* allowOverPaintScratch_;
    bool padContrastWanted_;
};

// "Visibility And Display Options": the element viewing options with the
// element-kind toggles, scratch contrast, the selection's colour mode and how
// step-and-repeat blocks are drawn.
class CVisibilityDlg : public CVisOptions {
public:
    explicit CVisibilityDlg(QWidget* parent = nullptr);

protected:
    void DoDataExchange(DialogExchange& exchange) override;
    void AddControls() override;

private:
    QCheckBox* kinds_[5] = {};
    QCheckBox* scratchContrast_ = nullptr;
    QButtonGroup* selectionDisplay_ = nullptr;
    QButtonGroup* stepRepeat_ = nullptr;
};

// "Auto-Snap": whether tool clicks snap to the closest active element first,
// and the tolerance, typed in the display units or with a unit letter. OK
// stores both and records them.
class CDlgAutoSnap : public ExchangeDialog {
public:
    explicit CDlgAutoSnap(QWidget* parent = nullptr);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    QCheckBox* autoSnap_;
    QLineEdit* tolerance_;
};

} // namespace kv::view
