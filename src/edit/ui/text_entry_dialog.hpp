#pragma once

#include "foundation/ui/dialog_exchange.hpp"

#include <cstdint>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace kv {

// The values of the "Add Text" / "Change Text" dialog. Lengths in database
// units; font indexes the 24 table fonts, and 24 the extra entry.
struct TEXT_ENTRY {
    std::string text;
    std::int32_t height = 0;
    std::int32_t charSpacing = 0;
    std::int32_t lineSpacing = 0;
    double aspect = 1.0;
    double angle = 0;
    int font = 0;
    // The 25th entry: a font name the table lacks, "<Several>", or none.
    std::string extraFont;
    std::int32_t dcode = 10;
    bool mirrored = false;
    bool grouped = true;
    // Change mode: the summary's mask; a field whose blocks differ is
    // disabled and left as it was.
    bool change = false;
    std::uint8_t same = 0xFF;
};

inline constexpr int kExtraFontEntry = 24;

// "Add Text", or "Change Text" for several blocks. Resizable; the text box
// grows with the window. Enter in the text box is OK, as in the other fields;
// Ctrl+Enter starts a new line. OK checks the height (a length), the spacings
// (dimensions), the aspect ratio (0.1..10), the angle and the D-code number,
// and stays open on a refusal.
class CTextEntry final : public ExchangeDialog {
public:
    CTextEntry(TEXT_ENTRY& entry, QWidget* parent);

protected:
    void DoDataExchange(DialogExchange& exchange) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EnableAgreedFields();

    TEXT_ENTRY& entry_;
    QPlainTextEdit* text_;
    QLineEdit* height_;
    QLineEdit* charSpacing_;
    QLineEdit* lineSpacing_;
    QLineEdit* aspect_;
    QCheckBox* mirrored_;
    QLineEdit* angle_;
    QComboBox* font_;
    QLineEdit* dcode_;
    QCheckBox* grouped_;
};

} // namespace kv
