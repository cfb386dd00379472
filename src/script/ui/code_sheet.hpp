#pragma once

#include <QPlainTextEdit>
#include <set>
#include <string>
#include <utility>

namespace kv {

// One sheet of the script editor: the text with its line numbers in a
// margin, breakpoint lines marked there and the line a run is held at
// highlighted.
class CodeSheet : public QPlainTextEdit {
public:
    // An empty path is a new sheet without a file.
    CodeSheet(std::string path, QWidget* parent);

    const std::string& Path() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }
    // The file name, or "(untitled)".
    std::string DisplayName() const;

    const std::set<int>& Breaks() const { return breaks_; }
    void ToggleBreak(int line);
    void ClearBreaks();
    // 0 takes the highlight off.
    void SetHeldLine(int line);
    int CursorLine() const;
    // Puts the cursor on the line and shows it.
    void GoToLine(int line);
    int MarginWidth() const;
    void PaintMargin(QPaintEvent* event);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateMargin(const QRect& rect, int dy);
    void ShowMarks();

    std::string path_;
    QWidget* margin_;
    std::set<int> breaks_;
    int heldLine_ = 0;
};

} // namespace kv
