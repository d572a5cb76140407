#pragma once
// The program's one colour dialog (ColorDialog), made at start-up and shared
// by every window that lets the user pick a colour. Its custom colours are
// the caller's list in their text form ("ColorA=000000" ...,
// output/custom_colors.h): the dialog takes them each time it opens and
// gives its own back into the list when it closes. The callers hand it the
// document's list, so a document read brings its list in and a save writes
// what the dialog held.
#include <QColorDialog>
#include <QPointer>
#include <cstdint>
#include <string>
#include <vector>

namespace voq {

// The start-up step: the dialog made (owned by parent), showing the list
// customColors in its custom slots.
void CreateColorDialog(QWidget* parent, const std::vector<std::string>& customColors);
// The dialog, or nullptr before CreateColorDialog and after its parent went.
QColorDialog* ColorDialog();
// Shows the dialog modally on colour value initial (blue-green-red) with
// customColors in its custom slots; true with the chosen colour value on
// OK. OK or Cancel, customColors becomes the sixteen slots the dialog
// closed with. Without a start-up dialog one is made for this call.
bool ExecuteColorDialog(QWidget* parent, uint32_t initial, uint32_t& chosen, std::vector<std::string>& customColors);

}  // namespace voq
