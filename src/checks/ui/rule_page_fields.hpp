#pragma once

#include "foundation/numbers/unit_values.hpp"

#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QString;

namespace kv {

class DialogExchange;

// The controls and exchanges the DFM rule pages share. Controls carry their
// dialog ids as object names.
QCheckBox* DfmCheckBox(const char* id, const char* text);
QLineEdit* DfmEdit(const char* id);

// The pictures of the rules, by their bitmap numbers.
enum RuleBitmap : int {
    kFeatureWidthBitmap = 626,
    kMinimumSpacingBitmap = 627,
    kSpacingBitmap = 628,
    kOpenTrapBitmap = 629,
    kWidthBitmap = 630,
    kClosedTrapBitmap = 631,
    kWithinAreaBitmap = 683,
    kSoldermaskBitmap = 880,
};

// The picture of a rule: copper, and an arrow across what the rule measures.
QLabel* RulePicture(RuleBitmap bitmap);

// The bits of the mask in a rule word, the others kept.
template <typename Word>
void SetFlagBits(Word& word, std::uint32_t mask, bool on) {
    word = static_cast<Word>(on ? (word | mask) : (word & ~mask));
}
template <typename Word>
bool FlagBitsSet(Word word, std::uint32_t mask) {
    return (word & mask) != 0;
}

// A length in database units shown in the display units; read back with an
// optional unit word, larger than 0 (DDV_Length) or, with zero allowed, 0 or
// larger (DDV_Dimension). A refusal keeps the edit focused.
void ExchangeLength(DialogExchange& exchange, QLineEdit& edit, std::int32_t& value,
                    bool zeroAllowed);
// The same for a length kept with its unit.
void ExchangeDimUnits(DialogExchange& exchange, QLineEdit& edit, DIM_UNITS& value,
                      bool zeroAllowed);

} // namespace kv
