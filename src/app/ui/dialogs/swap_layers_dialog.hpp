#pragma once

#include <QDialog>

namespace kv {

class CLayersCombo;

// "Swap Layers" (32843), "Replicate Layer" (33160) or "Transfer Layer": the
// current layer ("from", shown only) and the destination ("to"), both over
// layers 1..255. OK keeps the destination for the next use.
class CDialogSwapLayers : public QDialog {
    Q_OBJECT

public:
    CDialogSwapLayers(int commandId, int currentLayer, QWidget* parent = nullptr);
    CLayersCombo& ToCombo() { return *to_; }
    void accept() override;

private:
    CLayersCombo* to_;
};

} // namespace kv
