#pragma once

#include "geometry/primitives/point.hpp"

namespace kv {

class Job;

// Elements on the system clipboard as a job-file image with the copy's
// reference point (clipboard_block.hpp). Nothing here works until start-up
// has registered the format (ApplicationState::elementClipboardRegistered).

bool IsElementClipboardDataAvailable();
// The selected elements with the reference point; "Can't copy to
// clipboard" and false on any failure.
bool CopyElementsToClipboard(Job& job, lPOINT reference);
// The clipboard's elements moved so that their reference point lands on the
// point, committed as the selection in one edit step with "N elements
// pasted". A block that is not well formed is ignored without a word; the
// number pasted, -1 when nothing was.
int PasteElementsFromClipboard(Job& job, lPOINT at);
// Empties the clipboard only while it holds elements: what another program
// put there afterwards stays. True when it emptied the clipboard.
bool EmptyOwnClipboard();

} // namespace kv
