#pragma once

#include <QDialog>
#include <string>

class QListWidget;

namespace kv {

struct SET_OF_SMALL_INTS;

// The shown layers with data whose type is a drill type, in the list "layers"
// (one layer in single mode, else several; the first entry preselected). With
// none the list holds one disabled line. OK yields the selected layers,
// Cancel an empty set.
class CPickDrillLayerDlg : public QDialog {
    Q_OBJECT

public:
    CPickDrillLayerDlg(const std::string& title, SET_OF_SMALL_INTS* result, bool single,
                       QWidget* parent = nullptr);

    QListWidget& List() { return *list_; }
    void accept() override;
    void reject() override;

private:
    SET_OF_SMALL_INTS* result_;
    QListWidget* list_;
};

// The drill layers the user picks; an empty set when cancelled.
bool PickDrillLayers(const std::string& title, SET_OF_SMALL_INTS& result, bool single);

} // namespace kv
