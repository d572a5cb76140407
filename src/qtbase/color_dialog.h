#pragma once
// The program's one colour dialog (ColorDialog), made at start-up and shared
// by every window that lets the user pick a colour. Its custom colours are
// the document's list CustomColors: the dialog takes them each time it
// opens and gives its own back when it closes, so a document read brings
// its list in and a save writes what the dialog holds.
#include <QColorDialog>
#include <QPointer>
#include <cstdint>

namespace voq {

// The start-up step: the dialog made (owned by parent) and CustomColors set
// to the sixteen start colours.
void CreateColorDialog(QWidget* parent);
// The dialog, or nullptr before CreateColorDialog and after its parent went.
QColorDialog* ColorDialog();
// Shows the dialog modally on colour value initial (blue-green-red); true
// with the chosen colour value on OK. Without a start-up dialog one is made
// for this call.
bool ExecuteColorDialog(QWidget* parent, uint32_t initial, uint32_t& chosen);

}  // namespace voq
