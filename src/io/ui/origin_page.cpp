/*
 * Offers the absolute origin or the cursor position as the origin of an export. ORIGIN_CHOICE
 * keeps the choice as a button index, 0 for absolute and 1 for the cursor. Make creates the
 * buttons and must run before Exchange, which moves the index to or from them; Store turns the
 * index back into the option. COriginPage wraps this in a page that stores on OK.
 */
#include "io/ui/origin_page.hpp"

#include "foundation/files/file_services.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "io/ui/settings_page.hpp"

#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>
#include <span>
#include <string>

namespace kv {

QString CursorPositionText(CURSOR_POSITION cursor) {
    return QString::fromStdString("X=" + DisplayLengthText(cursor.x) +
                                  " Y=" + DisplayLengthText(cursor.y));
}

// An origin other than kOriginAbsolute counts as the cursor.
ORIGIN_CHOICE::ORIGIN_CHOICE(const EXPORT_OPTIONS& options)
    : index_(options.origin == kOriginAbsolute ? 0 : 1) {}

QGroupBox* ORIGIN_CHOICE::Make(CURSOR_POSITION cursor) {
    const char* texts[] = {"&Absolute origin (0, 0)", "Present &cursor location"};
    QGroupBox* group = MakeRadioGroup("Origin", "origin", texts, buttons_);
    group->layout()->addWidget(new QLabel(CursorPositionText(cursor)));
    return group;
}

void ORIGIN_CHOICE::Exchange(DialogExchange& exchange) {
    int index = index_;
    DDX_Radio(exchange, std::span<QRadioButton* const>(buttons_), index);
    // A negative index means that no button is checked; the earlier choice then stands.
    index_ = index >= 0 ? index : index_;
}

void ORIGIN_CHOICE::Store(EXPORT_OPTIONS& options) const {
    options.origin = index_ == 0 ? kOriginAbsolute : kOriginCursor;
}

COriginPage::COriginPage(EXPORT_OPTIONS& options, CURSOR_POSITION cursor, QWidget* parent)
    : CPropertyPage("Origin", parent), options_(options), origin_(options) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(origin_.Make(cursor));
    layout->addStretch();
}

void COriginPage::OnOK() {
    origin_.Store(options_);
}

void COriginPage::DoDataExchange(DialogExchange& exchange) {
    origin_.Exchange(exchange);
}

void RecordOriginChoice(const EXPORT_OPTIONS& options) {
    FileService().RecordMacroStatementCode(kMacroOriginAtZero, {options.origin == kOriginAbsolute});
}

} // namespace kv
