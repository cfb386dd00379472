#pragma once

// The refusal texts of typed values come with it.
#include "foundation/numbers/field_checks.hpp"

#include <string>

class QWidget;

namespace kv {

// Refuses what the user typed into a dialog field: the message in an error
// box (whatever the message level: the user is at the dialog), then the focus
// back in the field with its text selected. The caller leaves the dialog open
// and stores nothing.
void RefuseField(QWidget& field, const std::string& message);

} // namespace kv
