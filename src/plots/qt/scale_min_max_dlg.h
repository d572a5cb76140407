#pragma once
// The limit dialog of the 3-D panel's scale and grid-position track bars:
// a minimum and a maximum value, refused with a beep unless both are
// numbers (plots/surface_limits.h reads them).
#include <QDialog>

#include "core/extended.h"

class QLineEdit;
class QPushButton;

namespace voq {

class TScaleMinMax : public QDialog {
 public:
  explicit TScaleMinMax(QWidget* parent = nullptr);
  QLineEdit* MinEdit = nullptr;
  QLineEdit* MaxEdit = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  // The result, set by OK.
  Extended Min = 0;
  Extended Max = 0;
  // Shows min and max in the fields (4 digits, automatic style).
  void SetValues(Extended min, Extended max);
  // Reads MinEdit, then MaxEdit; a field that is no number keeps the dialog
  // open with its text selected.
  void OKBtnClick();
};

}  // namespace voq
