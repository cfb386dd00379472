#pragma once

#include <cstdint>
#include <string>

namespace kv {

// What one line of the Layers bar shows of its layer 1..255, apart from the
// drawing itself.

// How the colour swatch shows the layer: filled when it holds data and is
// shown, framed when empty and shown, cross-hatched when it holds data and
// is hidden, framed in white when empty and hidden.
enum class LayerSwatch : std::uint8_t {
    kWhiteFrame = 0,
    kCrossHatch = 1,
    kFrame = 2,
    kSolid = 3,
};

// Blank without data, '?' for a layer of a separated paint-and-scratch
// group, '+' when its elements carry both polarities, else blank.
char LayerStatusCharacter(int layer);
LayerSwatch LayerSwatchOf(int layer);
// The line's state as the refresh compares it: the swatch in the high
// byte, the status character in the low byte.
std::uint16_t LayerLineState(int layer);
// "%c%3d%c": '>' when the running tool marks the layer, the number, the
// status character.
std::string LayerNumberText(int layer, bool marked, char status);
// The file-name part of the stored name, with showTypes a blank and the
// type code after it unless the type is the plain signal type; empty for an
// unnamed layer.
std::string LayerNameText(int layer, bool showTypes);
// The hover hint: display name and " (" type code ")", at most 79
// characters.
std::string LayerHintText(int layer);
// The swatch is 1.65 line heights wide, rounded half away from zero.
int LayerSwatchWidth(int lineHeight);

} // namespace kv
