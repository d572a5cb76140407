#pragma once
// "Curve Fit Statistics": the Qt view of TCurveFitStatsModel. The number of
// points, rms, bias and R^2 (or the iteration count of a user equation),
// and a grid of the coefficients with their standard errors; a selection
// of more than one cell checks "Copy to Clipboard", and OK then copies it.
#include <QDialog>

#include "plotcalc/curve_fit_dialog.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace voq {

class TCFStatsDlg : public QDialog {
 public:
  explicit TCFStatsDlg(const TCurveFitModel& fit, QWidget* parent = nullptr);

  QTableWidget* Grid() const { return grid_; }
  QLabel* NoPts() const { return noPts_; }
  QLabel* Rms() const { return rms_; }
  QLabel* Bias() const { return bias_; }
  QLabel* R2() const { return r2_; }
  QCheckBox* Clipbox() const { return clip_; }
  QPushButton* OKBtn() const { return ok_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OKBtnClick();
  TCurveFitStatsModel model_;
  QTableWidget* grid_ = nullptr;
  QLabel* noPts_ = nullptr;
  QLabel* rms_ = nullptr;
  QLabel* bias_ = nullptr;
  QLabel* r2_ = nullptr;
  QCheckBox* clip_ = nullptr;
  QPushButton* ok_ = nullptr;
};

}  // namespace voq
