#pragma once

#include <QListWidget>

namespace kv {

// The program's list box that allows several selected items: Ctrl+A selects
// every item and Ctrl+I inverts the selection, each telling the owner
// through itemSelectionChanged; other keys (plain A and I included) are the
// list's own.
class CListBoxWSel : public QListWidget {
public:
    explicit CListBoxWSel(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Inverts the selection of every item, keeping the current item and the
// scroll position.
void InvertListSelection(QListWidget& list);

} // namespace kv
