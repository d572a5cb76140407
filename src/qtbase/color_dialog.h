#pragma once
// The program's one colour dialog (ColorDialog), made at start-up and shared
// by every window that lets the user pick a colour. Its custom colours live
// in a list in their text form ("ColorA=000000" ..., output/custom_colors.h)
// that the program names when it makes the dialog: the open document's, so
// that a document read brings its list in and a save writes what the dialog
// held. The windows that open the dialog sit below the documents and cannot
// name that list themselves; the dialog loads a copy each time it opens and
// stores the slots it closed with when it closes.
#include <QColorDialog>
#include <QPointer>
#include <cstdint>

#include "qtbase/qtbase_hooks.h"

namespace voq {

// The start-up step: the dialog made (owned by parent), showing the list
// customColors loads in its custom slots, and that pair installed as the
// list every later opening works on (QtBaseState.Seams.CustomColors). A
// pair with Load or Store empty installs no list.
void CreateColorDialog(QWidget* parent, CustomColorList customColors);
// The dialog, or nullptr before CreateColorDialog and after its parent went.
QColorDialog* ColorDialog();
// Shows the dialog modally on colour value initial (blue-green-red) with the
// installed list in its custom slots; true with the chosen colour value on
// OK. OK or Cancel, the list becomes the sixteen slots the dialog closed
// with. Without a start-up dialog one is made for this call; with no list
// installed (a window tested without the program) the dialog's own slots
// carry the custom colours from one opening to the next.
bool ExecuteColorDialog(QWidget* parent, uint32_t initial, uint32_t& chosen);

}  // namespace voq
