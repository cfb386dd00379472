#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace kv {

struct SET_OF_SMALL_INTS;

// Which entries a CLayersListDialog offers.
enum LayersListMode : int {
    // Each board-layer number that some layer carries.
    kListBoardLayers = -1,
    // Layers 1..255.
    kListAllLayers = 0,
    // A positive mode lists the result set's layers with only that one selected.
};

using LayerSetTest = std::function<bool(const SET_OF_SMALL_INTS&)>;

// "Layers": a list of layers ("layers", several selectable) under an optional
// prompt ("prompt"), the result set's members preselected. OK stores the
// selected layers, or board-layer numbers in board-layer mode, once the test
// (when there is one) accepts them; otherwise the dialog stays.
class CLayersListDialog : public QDialog {
    Q_OBJECT

public:
    CLayersListDialog(SET_OF_SMALL_INTS* result, int mode, const char* title, int descriptionStyle,
                      const char* prompt, LayerSetTest test = {}, QWidget* parent = nullptr);

    QListWidget& List() { return *list_; }
    void accept() override;

private:
    void AddEntry(const std::string& text, int data, bool selected);
    void FillBoardLayers();

    SET_OF_SMALL_INTS* result_;
    LayerSetTest test_;
    QListWidget* list_;
    bool boardLayers_;
};

// A layer list typed as text ("layers": "All" or numbers and ranges) with a
// "<" button ("choose") that opens the checklist over it, and "&Board Layer"
// ("boardLayer") when the caller wants board layers (removed without a flag).
// OK parses the text into the set and the check box into the flag.
class CLayersChooseDialog : public QDialog {
    Q_OBJECT

public:
    CLayersChooseDialog(const std::string& title, SET_OF_SMALL_INTS* result, bool* boardLayers,
                        QWidget* parent = nullptr);

    QLineEdit& Edit() { return *edit_; }
    QCheckBox* BoardLayerCheck() { return check_; }
    // The "<" button.
    void ChooseFromList();
    void accept() override;

private:
    bool BoardLayersChecked() const;

    SET_OF_SMALL_INTS* result_;
    bool* boardLayers_;
    QLineEdit* edit_;
    QCheckBox* check_ = nullptr;
};

// The "<" button of a typed layer list: the checklist over the parsed text,
// its choice written back as text.
void ChooseLayersIntoEdit(QLineEdit& edit, bool boardLayers, QWidget* parent);

// "Insert Into Layers...": the active layers ("active") or the layers typed
// in "layers" ("specified"), which start as the specified insertion layers
// that are shown, else as the insertion range. OK hands the choice to
// LayerPickerService().SetLayersForInsert and refreshes the Layers bar.
class CLayersForInsertDialog : public QDialog {
    Q_OBJECT

public:
    explicit CLayersForInsertDialog(QWidget* parent = nullptr);

    QRadioButton& SpecifiedButton() { return *specified_; }
    QLineEdit& Edit() { return *edit_; }
    void accept() override;

private:
    QRadioButton* specified_;
    QLineEdit* edit_;
};

} // namespace kv
