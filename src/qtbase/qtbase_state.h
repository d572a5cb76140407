#pragma once
// The Qt base's state in one record with one instance. It lives for the
// process and no reset touches it: the colour dialog belongs to the window
// that made it at start-up, which owns and frees it.
#include <QColorDialog>
#include <QPointer>

namespace voq {

struct TQtBaseState {
  // The program's one colour dialog (color_dialog.h); null before
  // CreateColorDialog and after its parent is gone.
  QPointer<QColorDialog> ColorDialog;
  bool operator==(const TQtBaseState&) const = default;
};
extern TQtBaseState QtBaseState;

}  // namespace voq
