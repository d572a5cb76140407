#pragma once
// Drop-down lists as documents before 4.815 stored them: the item's text
// holds the numbers of its entries among the string constants, each
// followed by a blank, and the entries themselves lie in the document's
// string-constant block.
#include "diagram/diagram_items.h"

namespace voq {

// Makes the entries of item's list (item.Control, which must be set) the
// texts of the string constants its text numbers, in order; a number
// outside the table, or text that is no number, ends the list. The entry
// ChoiceIndex is selected (the first when it names none): the item's text
// becomes that entry, as choosing it would make it, and its value the
// entry's string-constant index. A list left without entries keeps the
// item's text and value.
void FillDropDownChoices(TDiagramItemRecord& item);

}  // namespace voq
