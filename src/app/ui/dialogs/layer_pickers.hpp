#pragma once

#include "app/ui/controls/layers_combo.hpp"

#include <QDialog>
#include <string>

class QLabel;

namespace kv {

// One layer of the candidates. The prompt (object name "prompt") defaults to
// "\n\nPick layer below"; the combo is "layer". OK stores the chosen layer,
// Cancel nothing.
class CPickLayerDlg : public QDialog {
    Q_OBJECT

public:
    CPickLayerDlg(const std::string& title, const std::string& prompt,
                  const SET_OF_SMALL_INTS& candidates, int* layer, QWidget* parent = nullptr);

    CLayersCombo& Combo() { return *combo_; }
    void accept() override;

private:
    int* layer_;
    CLayersCombo* combo_;
};

// Two different layers of the candidates ("first" and "second" combos under
// their labels). The second starts on the entry after the first's; OK is
// refused, without a message, while both name the same layer.
class CPickTwoLayersDlg : public QDialog {
    Q_OBJECT

public:
    CPickTwoLayersDlg(const std::string& title, const std::string& firstLabel,
                      const std::string& secondLabel, const SET_OF_SMALL_INTS& candidates,
                      int startLayer = 0, QWidget* parent = nullptr);

    CLayersCombo& FirstCombo() { return *first_; }
    CLayersCombo& SecondCombo() { return *second_; }
    void accept() override;

    int firstLayer = 0;
    int secondLayer = 0;

private:
    CLayersCombo* first_;
    CLayersCombo* second_;
};

} // namespace kv
