/*
 * Shows a macro's text with a margin of line numbers and coloured rows for breakpoints and the
 * held line. The margin is a child widget that hands its painting back to the sheet and follows
 * the text through Qt's block count and update signals. Lines count from 1 here and from 0 in Qt's
 * blocks, so one is added or taken off where the two meet. Changes to the breakpoints or the held
 * line end in ShowMarks, which rebuilds the marks from both.
 */
#include "script/ui/code_sheet.hpp"

#include <QColor>
#include <QFontDatabase>
#include <QList>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextEdit>
#include <algorithm>
#include <filesystem>
#include <utility>

namespace kv {

namespace {

constexpr int kMarginPadding = 6;

// Passes its painting on to the sheet because the block geometry it needs is protected in
// QPlainTextEdit.
class SheetMargin : public QWidget {
public:
    explicit SheetMargin(CodeSheet& sheet) : QWidget(&sheet), sheet_(sheet) {}
    QSize sizeHint() const override { return {sheet_.MarginWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { sheet_.PaintMargin(event); }

private:
    CodeSheet& sheet_;
};

QTextEdit::ExtraSelection LineMark(QPlainTextEdit& edit, int line, const QColor& colour) {
    QTextEdit::ExtraSelection mark;
    mark.format.setBackground(colour);
    // The cursor selects no text; this property is what colours the whole row.
    mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    mark.cursor = QTextCursor(edit.document()->findBlockByNumber(line - 1));
    return mark;
}

} // namespace

CodeSheet::CodeSheet(std::string path, QWidget* parent)
    : QPlainTextEdit(parent), path_(std::move(path)), margin_(new SheetMargin(*this)) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(this, &QPlainTextEdit::blockCountChanged, this,
            [this] { setViewportMargins(MarginWidth(), 0, 0, 0); });
    connect(this, &QPlainTextEdit::updateRequest, this,
            [this](const QRect& rect, int dy) { UpdateMargin(rect, dy); });
    // The signal above comes only when the count changes, so the first width is set by hand.
    setViewportMargins(MarginWidth(), 0, 0, 0);
}

std::string CodeSheet::DisplayName() const {
    return path_.empty() ? "(untitled)" : std::filesystem::path(path_).filename().string();
}

void CodeSheet::ToggleBreak(int line) {
    // erase gives 0 when the line had no breakpoint, and only then is one added.
    if (breaks_.erase(line) == 0) {
        breaks_.insert(line);
    }
    ShowMarks();
}

void CodeSheet::ClearBreaks() {
    breaks_.clear();
    ShowMarks();
}

void CodeSheet::SetHeldLine(int line) {
    heldLine_ = line;
    ShowMarks();
}

int CodeSheet::CursorLine() const {
    return textCursor().blockNumber() + 1;
}

void CodeSheet::GoToLine(int line) {
    setTextCursor(QTextCursor(document()->findBlockByNumber(line - 1)));
    centerCursor();
}

// Wide enough for the highest line number: 120 lines need three digits, so 12 pixels of padding
// and three times the width of a 9.
int CodeSheet::MarginWidth() const {
    const int digits = static_cast<int>(QString::number(std::max(1, blockCount())).size());
    return kMarginPadding * 2 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
}

void CodeSheet::PaintMargin(QPaintEvent* event) {
    QPainter painter(margin_);
    painter.fillRect(event->rect(), palette().window());
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    // Only blocks from the first visible one down to the lower edge of the area to repaint are
    // drawn, so a long text costs no more than a short one.
    while (block.isValid() && top <= event->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        const int line = block.blockNumber() + 1;
        if (breaks_.contains(line)) {
            painter.fillRect(0, top, margin_->width(), height, QColor(200, 40, 40));
        }
        painter.setPen(breaks_.contains(line) ? Qt::white : palette().color(QPalette::Text));
        painter.drawText(0, top, margin_->width() - kMarginPadding, height, Qt::AlignRight,
                         QString::number(line));
        block = block.next();
        top += height;
    }
}

void CodeSheet::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    const QRect area = contentsRect();
    margin_->setGeometry(area.left(), area.top(), MarginWidth(), area.height());
}

void CodeSheet::UpdateMargin(const QRect& rect, int dy) {
    // A scroll moves the pixels already drawn; otherwise just the changed rows are painted again.
    if (dy != 0) {
        margin_->scroll(0, dy);
    } else {
        margin_->update(0, rect.y(), margin_->width(), rect.height());
    }
}

void CodeSheet::ShowMarks() {
    QList<QTextEdit::ExtraSelection> marks;
    for (const int line : breaks_) {
        marks.append(LineMark(*this, line, QColor(250, 210, 210)));
    }
    // Added last, so its colour lies over that of a breakpoint on the same line.
    if (heldLine_ > 0) {
        marks.append(LineMark(*this, heldLine_, QColor(250, 240, 150)));
    }
    setExtraSelections(marks);
    margin_->update();
}

} // namespace kv
