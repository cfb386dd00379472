#pragma once

#include <QTableView>

class QKeyEvent;
class QMouseEvent;
class QPoint;
class QStandardItemModel;

namespace kv {

// The control of a D-code list: one row per D-code, its columns those of
// DCodeRowText, the D-code number as the Qt::UserRole data of column 0. It
// tells its owner what happens through signals. UI thread only.
class DC_LBOX_CTRL : public QTableView {
    Q_OBJECT

public:
    explicit DC_LBOX_CTRL(QWidget* parent = nullptr);

    QStandardItemModel& Rows() const { return *rows_; }
    // The command a double-click far enough right sends; 0 for none.
    int CommandId() const { return commandId_; }
    void SetCommandId(int id) { commandId_ = id; }

signals:
    // The selection changed, or the list asks its owner to look at it again.
    void dcodeSelectionChanged();
    // A double-click on a list without a command id.
    void dcodeDoubleClicked();
    // A double-click at 14 or more average character widths from the left.
    void dcodeCommand(int id);
    // A double-click further left: the D-code context menu at a screen point.
    void dcodeContextMenuRequested(const QPoint& globalPosition);
    // A key for the D-code keyboard commands; a receiver that runs one
    // accepts the event, and the list then leaves the key alone.
    void dcodeKeyPressed(QKeyEvent* event);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QStandardItemModel* rows_;
    int commandId_ = 0;
};

} // namespace kv
