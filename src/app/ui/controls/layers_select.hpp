#pragma once

#include <QListWidget>
#include <QWidget>

namespace kv {

struct SET_OF_SMALL_INTS;

// A list of the layers in the owner's result set, each line "%2d) B%d (%s) %s"
// (layer, board layer, type code, stored name), item data the layer. With a
// single layer one line is selected, else several; the result set follows the
// selection.
class CLayersSelect : public QListWidget {
    Q_OBJECT

public:
    // 0 for several selectable lines.
    CLayersSelect(SET_OF_SMALL_INTS* result, int singleLayer, int excludedLayer,
                  QWidget* parent = nullptr);

    // Offers the result set's layers and preselects: the single layer (else
    // the first line), or all but the excluded layer and, when the filter
    // shares a layer with the offered ones, those outside the filter.
    void FillList(const SET_OF_SMALL_INTS* filter);

private:
    void TakeSelection();

    SET_OF_SMALL_INTS* result_;
    int singleLayer_;
    int excludedLayer_;
};

// Which layers a CLayersListTab offers.
struct LAYERS_TAB_FILTER {
    bool withDataOnly = false;
    bool shownOnly = false;
    // Only candidates already in the result set.
    bool preselectedOnly = false;
};

// The "Layers" page ("CLayersListTab"): the candidate layers in the list
// "layers", the result set's members selected; leaving the page stores the
// selection.
class CLayersListTab : public QWidget {
    Q_OBJECT

public:
    CLayersListTab(SET_OF_SMALL_INTS* result, LAYERS_TAB_FILTER filter, QWidget* parent = nullptr);

    QListWidget& List() { return *list_; }
    // What the owner calls when the page is left.
    void StoreSelection();

private:
    SET_OF_SMALL_INTS* result_;
    QListWidget* list_;
};

} // namespace kv
