/*
 * Supplies the rule pages with named controls, small drawn pictures and length fields. The
 * pictures are painted in code on a fixed canvas of 72 by 48, and the length exchanges either show
 * a value or check the typed text and parse it.
 */
#include "checks/ui/rule_page_fields.hpp"

#include "app/ui/dialogs/coordinate_fields.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/ui/bitmap_picture.hpp"
#include "foundation/ui/dialog_exchange.hpp"

#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace kv {

namespace {

constexpr int kPictureWidth = 72;
constexpr int kPictureHeight = 48;

// Draws a red line with a head at both ends. The points must differ, as the direction is divided
// by their distance. It leaves the painter's pen and brush red, so copper has to be drawn first.
void Arrow(QPainter& painter, QPoint from, QPoint to) {
    painter.setPen(QPen(Qt::red, 1.5));
    painter.drawLine(from, to);
    painter.setBrush(Qt::red);
    for (const auto& [tip, back] : {std::pair{from, to}, std::pair{to, from}}) {
        // Scales the direction to 5 pixels, and the half width to 2.5. From (28, 24) to (44, 24),
        // the first head has its corners at (33, 26.5) and (33, 21.5).
        const QPointF along = QPointF(back - tip) / QLineF(tip, back).length() * 5;
        const QPointF across(-along.y() / 2, along.x() / 2);
        painter.drawPolygon(QPolygonF({QPointF(tip), tip + along + across, tip + along - across}));
    }
}

QPixmap DrawRule(RuleBitmap bitmap) {
    QPixmap pixmap(kPictureWidth, kPictureHeight);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 120, 40));
    switch (bitmap) {
    case kFeatureWidthBitmap:
    case kWidthBitmap:
        // The bar spans 18 to 30 in height and the arrow 12 to 36, so its heads show beyond the
        // copper.
        painter.drawRect(4, 18, 64, 12);
        Arrow(painter, {36, 12}, {36, 36});
        break;
    case kOpenTrapBitmap:
        painter.drawPolygon(
            QPolygon({{4, 44}, {4, 8}, {30, 8}, {36, 30}, {42, 8}, {68, 8}, {68, 44}}));
        Arrow(painter, {28, 4}, {44, 4});
        break;
    case kClosedTrapBitmap:
        painter.drawRect(4, 6, 64, 36);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPoint(36, 24), 6, 6);
        Arrow(painter, {30, 24}, {42, 24});
        break;
    case kWithinAreaBitmap:
        painter.drawPolygon(
            QPolygon({{4, 44}, {4, 4}, {30, 4}, {30, 30}, {42, 30}, {42, 4}, {68, 4}, {68, 44}}));
        Arrow(painter, {30, 16}, {42, 16});
        break;
    // Spacing and soldermask pictures share this drawing: two copper blocks with the arrow filling
    // the gap from 28 to 44.
    default:
        painter.drawRect(4, 8, 24, 32);
        painter.drawRect(44, 8, 24, 32);
        Arrow(painter, {28, 24}, {44, 24});
        break;
    }
    return pixmap;
}

} // namespace

// Made without a parent: the page's layout takes the box over when it is added.
QCheckBox* DfmCheckBox(const char* id, const char* text) {
    auto* box = new QCheckBox(QString::fromUtf8(text));
    box->setObjectName(QString::fromLatin1(id));
    return box;
}

QLineEdit* DfmEdit(const char* id) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(id));
    return edit;
}

QLabel* RulePicture(RuleBitmap bitmap) {
    auto* picture = new BitmapPicture;
    picture->setObjectName(QString::number(bitmap));
    picture->SetBitmap(DrawRule(bitmap));
    picture->setFixedSize(kPictureWidth, kPictureHeight);
    return picture;
}

void ExchangeLength(DialogExchange& exchange, QLineEdit& edit, std::int32_t& value,
                    bool zeroAllowed) {
    if (!exchange.Saving()) {
        edit.setText(LengthText(value));
        return;
    }
    const std::string text = FieldText(edit);
    // The check receives only the text, so the exchange must be told beforehand which edit it
    // concerns. The value is assigned after the check.
    exchange.Prepare(&edit);
    zeroAllowed ? DDV_Dimension(exchange, text) : DDV_Length(exchange, text);
    value = ParseLengthWithUnits(text);
}

void ExchangeDimUnits(DialogExchange& exchange, QLineEdit& edit, DIM_UNITS& value,
                      bool zeroAllowed) {
    if (!exchange.Saving()) {
        edit.setText(QString::fromStdString(value.Format()));
        return;
    }
    const std::string text = FieldText(edit);
    exchange.Prepare(&edit);
    zeroAllowed ? DDV_Dimension(exchange, text) : DDV_Length(exchange, text);
    // Built from the text itself, so the value keeps its unit instead of becoming a plain database
    // number.
    value = DIM_UNITS(text);
}

} // namespace kv
