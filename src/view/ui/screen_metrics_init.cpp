/*
 * Collects the dots per inch and rows of the window's screen, its font's character size and two
 * palette colours into one record, then hands the record over in a single ApplyScreenMetrics call.
 */
#include "view/ui/screen_metrics_init.hpp"

#include "view/navigation/screen_metrics.hpp"
#include "view/navigation/view_state.hpp"

#include <QColor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <cstdint>

namespace kv::view {

namespace {

// Packs red into the low byte, giving 0x00BBGGRR: red 255, green 128, blue 0 becomes 0x000080FF.
std::uint32_t ColourRef(const QColor& colour) {
    return static_cast<std::uint32_t>(colour.red()) |
           (static_cast<std::uint32_t>(colour.green()) << 8U) |
           (static_cast<std::uint32_t>(colour.blue()) << 16U);
}

} // namespace

void InitScreenMetrics(const QWidget& window) {
    SCREEN_FACTS facts;
    const QScreen* screen = window.screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    // With no screen at all these fields keep the defaults of SCREEN_FACTS, while font and colours
    // are still filled in.
    if (screen != nullptr) {
        facts.dotsPerInch = {screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY()};
        // The geometry is in device-independent pixels: 1080 rows at ratio 1.5 give 1620.
        facts.screenRows = RoundClamped(screen->geometry().height() * screen->devicePixelRatio());
    }
    const QFontMetrics font(window.font());
    facts.characterWidth = font.averageCharWidth();
    facts.characterHeight = font.height();
    const QPalette& palette = window.palette();
    facts.windowTextColour = ColourRef(palette.color(QPalette::Active, QPalette::WindowText));
    facts.greyTextColour = ColourRef(palette.color(QPalette::Disabled, QPalette::Text));
    ApplyScreenMetrics(facts);
}

} // namespace kv::view
