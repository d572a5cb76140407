#pragma once
// The Qt base's state in one record with one instance. It lives for the
// process and no reset touches it: the colour dialog belongs to the window
// that made it at start-up, which owns and frees it, and the list of custom
// colours the program named then stays the one the dialog works on.
#include <QColorDialog>
#include <QPointer>

#include "qtbase/qtbase_hooks.h"

namespace voq {

// What the program installs into the Qt base when it starts.
struct TQtBaseSeams {
  // The custom colours the colour dialog works on: the open document's
  // list, loaded and stored through the pair CreateColorDialog installs
  // (color_dialog.h); empty before, when the dialog's own slots keep them.
  CustomColorList CustomColors;
  bool operator==(const TQtBaseSeams&) const = default;
};

struct TQtBaseState {
  // The program's one colour dialog (color_dialog.h); null before
  // CreateColorDialog and after its parent is gone.
  QPointer<QColorDialog> ColorDialog;
  TQtBaseSeams Seams;
  bool operator==(const TQtBaseState&) const = default;
};
extern TQtBaseState QtBaseState;

}  // namespace voq
