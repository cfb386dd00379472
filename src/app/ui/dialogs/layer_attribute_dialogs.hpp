#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace kv {

// "Board Layer Number": an editable combo ("number", "0" to "255") starting on
// the layer's board-layer number. OK sets it; anything but a number of 0..255
// is refused and the dialog stays.
class CBoardLayerDlg : public QDialog {
    Q_OBJECT

public:
    explicit CBoardLayerDlg(int layer, QWidget* parent = nullptr);

    QComboBox& Combo() { return *combo_; }
    void accept() override;

private:
    QComboBox* combo_;
    int layer_;
};

// "Set Layer Name": the layer's stored name in "name", "&Browse..." ("browse")
// for a file path. OK stores the text as the layer's name.
class CLayerNameDlg : public QDialog {
    Q_OBJECT

public:
    explicit CLayerNameDlg(int layer, QWidget* parent = nullptr);

    QLineEdit& Edit() { return *edit_; }
    void Browse();
    void accept() override;

private:
    QLineEdit* edit_;
    int layer_;
};

} // namespace kv
