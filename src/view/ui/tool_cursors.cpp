/*
 * Paints mouse pointers from a table of ids. MakeToolCursor looks the id up and passes its row to
 * MakeCursor, which draws on a transparent pixmap: either the arrow with a symbol beside it, or a
 * picture that stands alone, then the row's text and mark on top. The helpers share one painter,
 * so a pen or brush left by one is in force in the next until it is set again. Nothing is cached
 * here, and each call paints a new picture.
 */
#include "view/ui/tool_cursors.hpp"

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <algorithm>
#include <array>

namespace kv::view {

namespace {

// The fixed coordinates in the drawing helpers are laid out for this side, so changing it alone
// would not scale the pictures.
constexpr int kSide = 32;

// A new value needs a branch in DrawSymbol, or, if it is to stand alone, in DrawStandAlone and in
// MakeCursor's test.
enum class Symbol : std::uint8_t {
    None,
    DottedRect,
    DottedFrame,
    DottedLine,
    Dot,
    Cross,
    Circle,
    Arc,
    Trace,
    Elbow,
    Rectangle,
    Arrows,
    Target,
    Magnifier,
    Hand,
};

// One pointer: the symbol, a short text drawn beside it, and a plus or minus.
struct CURSOR_ROW {
    std::uint16_t id;
    Symbol symbol;
    // Latin-1 text that must not be null, since MakeCursor reads its first character; an empty
    // string means no text.
    const char* text;
    // Zero means no mark.
    char mark;
};

// The rows need no order because the lookup is linear; with a repeated id the first row would win.
// Different ids may share a picture, as 285 and 291 do with the plain elbow.
constexpr std::array kCursorRows = {
    CURSOR_ROW{283, Symbol::DottedRect, "", 0},   CURSOR_ROW{284, Symbol::Dot, "", 0},
    CURSOR_ROW{285, Symbol::Elbow, "", 0},        CURSOR_ROW{286, Symbol::Arc, "3", 0},
    CURSOR_ROW{287, Symbol::Arc, "C", 0},         CURSOR_ROW{288, Symbol::Circle, "", 0},
    CURSOR_ROW{289, Symbol::Arc, "P", 0},         CURSOR_ROW{290, Symbol::Arc, "T", 0},
    CURSOR_ROW{291, Symbol::Elbow, "", 0},        CURSOR_ROW{292, Symbol::Elbow, "90", 0},
    CURSOR_ROW{293, Symbol::Elbow, "+", 0},       CURSOR_ROW{294, Symbol::Rectangle, "", 0},
    CURSOR_ROW{295, Symbol::Trace, "", 0},        CURSOR_ROW{301, Symbol::Magnifier, "", '+'},
    CURSOR_ROW{303, Symbol::Magnifier, "", '-'},  CURSOR_ROW{304, Symbol::DottedFrame, "", 0},
    CURSOR_ROW{305, Symbol::None, "X<", 0},       CURSOR_ROW{306, Symbol::Trace, "oo", 0},
    CURSOR_ROW{307, Symbol::Trace, "", 0},        CURSOR_ROW{308, Symbol::Target, "", 0},
    CURSOR_ROW{309, Symbol::DottedRect, "", '+'}, CURSOR_ROW{310, Symbol::DottedRect, "", '-'},
    CURSOR_ROW{311, Symbol::Arrows, "", 0},       CURSOR_ROW{312, Symbol::Arrows, "2", 0},
    CURSOR_ROW{313, Symbol::None, "|<>", 0},      CURSOR_ROW{314, Symbol::Circle, "R", 0},
    CURSOR_ROW{315, Symbol::None, "=^v", 0},      CURSOR_ROW{452, Symbol::None, ">", 0},
    CURSOR_ROW{477, Symbol::None, "?", 0},        CURSOR_ROW{486, Symbol::Target, "D", 0},
    CURSOR_ROW{520, Symbol::None, "L", 0},        CURSOR_ROW{524, Symbol::DottedLine, "<>", 0},
    CURSOR_ROW{543, Symbol::Hand, "", 0},         CURSOR_ROW{561, Symbol::Elbow, "/", 0},
    CURSOR_ROW{563, Symbol::Elbow, "/", '+'},     CURSOR_ROW{564, Symbol::Elbow, "/", '-'},
    CURSOR_ROW{567, Symbol::Trace, "||", 0},      CURSOR_ROW{568, Symbol::Trace, "|>", 0},
    CURSOR_ROW{569, Symbol::Elbow, "V", 0},       CURSOR_ROW{570, Symbol::Elbow, "//", 0},
    CURSOR_ROW{571, Symbol::Elbow, "o", 0},       CURSOR_ROW{572, Symbol::Elbow, "=", 0},
    CURSOR_ROW{573, Symbol::Arc, "||", 0},        CURSOR_ROW{582, Symbol::None, "12", 0},
    CURSOR_ROW{610, Symbol::Hand, "", 0},         CURSOR_ROW{611, Symbol::Hand, "", '+'},
    CURSOR_ROW{612, Symbol::Hand, "", '-'},       CURSOR_ROW{617, Symbol::None, "N", 0},
    CURSOR_ROW{618, Symbol::None, "N", '+'},      CURSOR_ROW{619, Symbol::None, "N", '-'},
    CURSOR_ROW{632, Symbol::Trace, "X", 0},       CURSOR_ROW{634, Symbol::Trace, "T", 0},
    CURSOR_ROW{869, Symbol::DottedLine, "", 0},   CURSOR_ROW{870, Symbol::DottedLine, "", '+'},
    CURSOR_ROW{871, Symbol::DottedLine, "", '-'}, CURSOR_ROW{894, Symbol::None, "R1", 0},
    CURSOR_ROW{1353, Symbol::Cross, "", 0},       CURSOR_ROW{1354, Symbol::None, "A", 0},
    CURSOR_ROW{1355, Symbol::Cross, "~", 0},      CURSOR_ROW{1356, Symbol::None, "12", '-'},
    CURSOR_ROW{1357, Symbol::None, "M", 0},       CURSOR_ROW{1358, Symbol::Trace, "oo", '+'},
    CURSOR_ROW{2067, Symbol::Trace, "oo", '-'},
};

// The arrow's outline, its tip at (0, 0).
void DrawArrow(QPainter& painter) {
    const QPolygon arrow({{0, 0}, {0, 15}, {4, 11}, {7, 17}, {9, 16}, {6, 10}, {11, 10}});
    // The white outline round the black fill keeps the arrow visible on dark and on light ground.
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::black);
    painter.drawPolygon(arrow);
}

// The symbol in the lower-right quarter.
void DrawSymbol(QPainter& painter, Symbol symbol) {
    // Covers pixels 16 to 29 both ways, and its integer centre is (22, 22).
    const QRect box(16, 16, 14, 14);
    painter.setBrush(Qt::NoBrush);
    QPen pen(Qt::black, 1);
    switch (symbol) {
    case Symbol::None:
        return;
    case Symbol::DottedRect:
    case Symbol::DottedFrame:
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        // Two rows are taken off the top and the bottom, so the rectangle runs from row 18 to row
        // 27.
        painter.drawRect(box.adjusted(0, 2, 0, -2));
        if (symbol == Symbol::DottedFrame) {
            painter.fillRect(QRect(box.topLeft() + QPoint(0, 2), QSize(3, 3)), Qt::black);
            // The box's bottom right is (29, 29), so this square starts at (27, 25) and ends at
            // (29, 27), the corner of the lowered frame.
            painter.fillRect(QRect(box.bottomRight() - QPoint(2, 4), QSize(3, 3)), Qt::black);
        }
        return;
    case Symbol::DottedLine:
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        painter.drawLine(box.bottomLeft(), box.topRight());
        return;
    case Symbol::Dot:
        // No pen is set here, so the dot keeps the white one left by DrawArrow and gets a white
        // rim.
        painter.setBrush(Qt::black);
        painter.drawEllipse(box.center(), 4, 4);
        return;
    case Symbol::Cross:
        painter.setPen(QPen(Qt::black, 2));
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.bottomLeft(), box.topRight());
        return;
    case Symbol::Circle:
        painter.setPen(pen);
        painter.drawEllipse(box.center(), 6, 6);
        painter.drawPoint(box.center());
        return;
    case Symbol::Arc:
        painter.setPen(pen);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so
        // this is the upper half of the ellipse.
        painter.drawArc(box, 0, 180 * 16);
        return;
    case Symbol::Trace:
        painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(box.bottomLeft(), box.topRight());
        return;
    case Symbol::Elbow:
        painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawPolyline(QPolygon({box.bottomLeft(), box.center(), box.topRight()}));
        return;
    case Symbol::Rectangle:
        painter.setPen(QPen(Qt::black, 2));
        painter.drawRect(box.adjusted(0, 2, 0, -2));
        return;
    case Symbol::Arrows:
        painter.setPen(pen);
        painter.drawLine(box.left(), box.center().y(), box.right(), box.center().y());
        painter.drawLine(box.center().x(), box.top(), box.center().x(), box.bottom());
        return;
    case Symbol::Target:
        painter.setPen(pen);
        painter.drawEllipse(box.center(), 5, 5);
        painter.drawLine(box.left(), box.center().y(), box.right(), box.center().y());
        painter.drawLine(box.center().x(), box.top(), box.center().x(), box.bottom());
        return;
    // MakeCursor sends these two to DrawStandAlone; they are listed so that the switch covers the
    // whole enumeration.
    case Symbol::Magnifier:
    case Symbol::Hand:
        return;
    }
}

// The magnifier and the hand stand alone, their hot spot in the middle.
void DrawStandAlone(QPainter& painter, Symbol symbol) {
    painter.setPen(QPen(Qt::black, 2));
    // The white fill makes the lens and the palm opaque, so they stay visible over a dark picture.
    painter.setBrush(Qt::white);
    if (symbol == Symbol::Magnifier) {
        painter.drawEllipse(QPoint(13, 13), 9, 9);
        // The handle is thicker than the rim and starts just outside the lens, whose edge on the
        // diagonal lies near (19, 19).
        painter.setPen(QPen(Qt::black, 4));
        painter.drawLine(20, 20, 29, 29);
        return;
    }
    painter.drawRoundedRect(QRect(7, 10, 18, 16), 5, 5);
    // Four strokes at x = 10, 14, 18 and 22 rise from the palm's top edge at row 10 to row 6.
    for (int finger = 0; finger < 4; ++finger) {
        painter.drawLine(10 + finger * 4, 10, 10 + finger * 4, 6);
    }
}

QCursor MakeCursor(const CURSOR_ROW& row) {
    QPixmap picture(kSide, kSide);
    // A new pixmap's contents are undefined, so it must be cleared before anything is painted.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const bool standAlone = row.symbol == Symbol::Magnifier || row.symbol == Symbol::Hand;
    if (standAlone) {
        DrawStandAlone(painter, row.symbol);
    } else {
        DrawArrow(painter);
        DrawSymbol(painter, row.symbol);
    }
    QFont font = painter.font();
    // A size in pixels keeps the text the same on screens of different dots per inch, as the
    // picture itself is fixed in pixels.
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // This rectangle overlaps the symbol's box, so the text is drawn after the symbol to lie on
    // top of it.
    if (row.text[0] != '\0') {
        painter.drawText(QRect(14, 14, 18, 18), Qt::AlignCenter, QString::fromLatin1(row.text));
    }
    if (row.mark != 0) {
        // The mark goes to the upper right corner, clear of the symbol and the text.
        painter.drawText(QRect(20, 0, 12, 12), Qt::AlignCenter, QString(QChar(row.mark)));
    }
    // The painter has to let go of the pixmap before the cursor is made from it.
    painter.end();
    // The hot spot is (16, 16) for a picture that stands alone, else the arrow's tip at (0, 0).
    return standAlone ? QCursor(picture, kSide / 2, kSide / 2) : QCursor(picture, 0, 0);
}

} // namespace

QCursor MakeToolCursor(std::uint16_t id) {
    const auto* row = std::ranges::find(kCursorRows, id, &CURSOR_ROW::id);
    return row == kCursorRows.end() ? QCursor(Qt::ArrowCursor) : MakeCursor(*row);
}

} // namespace kv::view
