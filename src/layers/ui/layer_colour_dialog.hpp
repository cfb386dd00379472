#pragma once

#include <QDialog>
#include <cstdint>

class QLabel;
class QPushButton;

namespace kv {

namespace script {
class C15Colors;
}

// "Set Layer %d Color": the 15 layer colours, the background and the grey of
// unselected elements, edited on a working copy of the palette. OK makes the
// copy the current palette (not the settings'), and gives the layer the
// selected item's colour; with no item selected only the palette changes.
class CLayerColor : public QDialog {
public:
    CLayerColor(int layer, bool record, QWidget* parent = nullptr);

    // The colour index OK gave the layer; 0 when no item was selected.
    int ChosenIndex() const { return chosen_; }

    void accept() override;

private:
    void Redefine();
    void ChooseBackground();
    void ChooseGray();
    void FactoryDefaults();
    void ShowSamples();
    void UpdateFactoryButton();

    int layer_;
    bool record_;
    int chosen_ = 0;
    std::uint32_t gray_ = 0;
    script::C15Colors* list_ = nullptr;
    QPushButton* factory_ = nullptr;
    QLabel* backgroundSample_ = nullptr;
    QLabel* graySample_ = nullptr;
};

// Command 33466: the dialog for the current layer, recorded; true when OK
// changed the palette or the layer's colour (the view is then redrawn).
bool RunSetupLayerColorDialog(QWidget* parent);
// The dialog for the layer, its choice recorded; true when OK changed the
// palette or the layer's colour (the view is then redrawn).
bool RunLayerColorDialog(int layer, QWidget* parent);

} // namespace kv
