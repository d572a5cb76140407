#pragma once
// TModifyHotAreaDlg: "Modify Hot Area Information" (help context 222), the
// name, "Enabled", the area's place and size, and the window it is
// "Accessed from", with a Delete button. Its fields and OK step are the
// model's (diagram/hot_areas.h).
#include <QDialog>
#include <cstddef>

#include "diagram/hot_areas.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace voq {

class TModifyHotAreaDlg : public QDialog {
 public:
  TModifyHotAreaDlg(size_t index, QWidget* parent = nullptr);

  enum Outcome { Cancelled, Changed, Deleted };
  // Shows the dialog modally.
  Outcome Run();

  QLineEdit* NameBox = nullptr;
  QCheckBox* EnabledRB = nullptr;
  QLineEdit* LeftBox = nullptr;
  QLineEdit* TopBox = nullptr;
  QLineEdit* WidthBox = nullptr;
  QLineEdit* HeightBox = nullptr;
  QComboBox* AccessedFromBox = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* DeleteBtn = nullptr;

 private:
  void OKBtnClick();

  size_t index_;
  TModifyHotAreaFields fields_;
  Outcome outcome_ = Cancelled;
};

}  // namespace voq
