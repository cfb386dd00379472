#pragma once

#include <Qt>

namespace kv {

// Space: the shape popup with Dimensions and Angle, and the key goes on to
// the control.
inline constexpr int kDCodeKeyShapePopup = -1;

// The editor command of a key of the D-code lists (Space, Insert, Delete,
// the letters and F2), kDCodeKeyShapePopup for Space, 0 for a key the
// editor leaves to the control. A, D and I read Ctrl: Ctrl+A selects all,
// Ctrl+D deletes the unused D-codes, Ctrl+I inverts the selection, and A and
// I alone are left alone.
int DCodeEditorKey(int key, Qt::KeyboardModifiers modifiers);

} // namespace kv
