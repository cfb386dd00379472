#pragma once

namespace kv {

struct REGION;

// Text blocks regenerate their elements from their text and form; the
// editing tools own the stroke fonts that do it and install the real
// services at start-up. Until then nothing is cleared or built, so a placed
// text block keeps the elements it had.
class TextBlockServices {
public:
    virtual ~TextBlockServices() = default;
    // Removes the elements generated for the block, before regeneration.
    virtual void ClearTextBlockGeometry(REGION& /*block*/) {}
    // Builds the elements from the block's font, text, form and anchor.
    virtual void BuildTextBlockGeometry(REGION& /*block*/) {}
};

TextBlockServices& TextBlockService();
// Null puts the default back.
void SetTextBlockServices(TextBlockServices* services);

} // namespace kv
