#pragma once
// "Guess values": the Qt view of TCurveFitGuessModel. A grid of the
// coefficients' guess, lower and upper limit (a row per coefficient a0..a9),
// the iteration limit and the stopping tolerance; OK reads them back and
// stays open on a refused entry with that cell or edit focused.
#include <QDialog>

#include "plotcalc/curve_fit_dialog.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace voq {

class TcfGuessDlg : public QDialog {
 public:
  explicit TcfGuessDlg(TCurveFitModel& fit, QWidget* parent = nullptr);

  QTableWidget* Grid() const { return grid_; }
  QLineEdit* MaxIt() const { return maxIt_; }
  QLineEdit* Tol() const { return tol_; }
  QPushButton* OKBtn() const { return ok_; }
  QPushButton* CancelBtn() const { return cancel_; }

 private:
  void OKBtnClick();
  TCurveFitGuessModel model_;
  QTableWidget* grid_ = nullptr;
  QLineEdit* maxIt_ = nullptr;
  QLineEdit* tol_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// A grid's fixed header row and label column: grey, neither editable nor
// selectable.
void MarkFixedCells(QTableWidget* grid);

}  // namespace voq
