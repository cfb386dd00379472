#pragma once

namespace kv {

struct REGION;

// Text blocks regenerate their elements from their text and form. The board
// installs the text engine's builder at start-up; until then (and in tests
// that put a fake in place) nothing is cleared or built.
class TextBlockServices {
public:
    virtual ~TextBlockServices() = default;
    // Removes the elements generated for the block, before regeneration.
    virtual void ClearTextBlockGeometry(REGION& /*block*/) {}
    // Builds the elements from the block's font, text, form and anchor and
    // puts them in place of the ones it had. False, with the old elements
    // kept, when the font cannot draw the block (the error was shown).
    virtual bool BuildTextBlockGeometry(REGION& /*block*/) { return false; }
};

TextBlockServices& TextBlockService();
// Null puts the default back.
void SetTextBlockServices(TextBlockServices* services);

} // namespace kv
