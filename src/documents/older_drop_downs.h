#pragma once
// Drop-down lists of documents from 4.42 to before 4.815: their entries
// were string constants, numbered in the item's text (diagram/drop_down_fill.h),
// and the string-constant block of such a file is the numbering those
// numbers count in.
#include <functional>

namespace voq {

// Before the string-constant block of a file before 4.815 is read: when the
// diagram has drop-down lists, the string constants are emptied so that
// the block's strings take the numbers the items name.
void PrepareStringConstantsForOlderDropDowns();

// A table emptied and left so (a block that held nothing, or a read that
// failed) gets its entry 1 "??" back.
void KeepUnsetStringEntry();

// After the document is read: KeepUnsetStringEntry; for a file from 4.42 to before 4.815 every drop-down list takes
// its entries from the string constants (FillDropDownChoices) and the view
// is told (OlderDropDownsFilledHook).
void FinishOlderDropDowns();

// What the Diagram window does once the lists are filled: fit each list's
// width to its entries and, while the window is shown, run its activation.
// Empty without a window.
std::function<void()>& OlderDropDownsFilledHook();

}  // namespace voq
