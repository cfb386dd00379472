#pragma once

#include "foundation/ui/property_sheet.hpp"
#include "io/drive/export_options.hpp"

#include <QRadioButton>
#include <QString>
#include <array>
#include <cstdint>

class QGroupBox;

namespace kv {

// Where the cursor stands (database units) when an option sheet opens; pages
// that offer the cursor as origin show it.
struct CURSOR_POSITION {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// "X=" and " Y=" with the position in the display units.
QString CursorPositionText(CURSOR_POSITION cursor);

// The origin radio group, its value 1 for the absolute origin and 0 for the
// cursor, with the cursor position below it.
class ORIGIN_CHOICE {
public:
    explicit ORIGIN_CHOICE(const EXPORT_OPTIONS& options);

    QGroupBox* Make(CURSOR_POSITION cursor);
    void Exchange(DialogExchange& exchange);
    void Store(EXPORT_OPTIONS& options) const;

private:
    int index_;
    std::array<QRadioButton*, 2> buttons_{};
};

// "Origin": the origin choice of the export options alone.
class COriginPage : public CPropertyPage {
public:
    COriginPage(EXPORT_OPTIONS& options, CURSOR_POSITION cursor, QWidget* parent = nullptr);

    void OnOK() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    EXPORT_OPTIONS& options_;
    ORIGIN_CHOICE origin_;
};

// Records the origin statement with the options' origin choice.
void RecordOriginChoice(const EXPORT_OPTIONS& options);

} // namespace kv
