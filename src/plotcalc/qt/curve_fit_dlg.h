#pragma once
// "Curve Fit Plotted Data": the Qt view of TCurveFitDialogModel
// (plotcalc/curve_fit_dialog.h). It lists the shown plot's curves, offers
// the equation forms with the polynomial's order box and spinner, the
// axis names, the equation box (drawn by the small renderer, red values or
// the blue template) and, for a user equation, the memo in its place. Fit
// runs the fit (with "Guess values" for a user equation), Plot adds the
// fitted curve to the plot and closes with OK.
#include <QDialog>
#include <QWidget>
#include <string>

#include "plotcalc/curve_fit_dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace voq {

// The equation box: the equation text placed by LayoutEquationText in
// Arial 10 points on the button face.
class TEquationBox : public QWidget {
 public:
  explicit TEquationBox(TCurveFitDialogModel& model, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {380, 44}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TCurveFitDialogModel& model_;
};

// The polynomial's order in a white, black-framed box.
class TOrderBox : public QWidget {
 public:
  explicit TOrderBox(const TCurveFitDialogModel& model, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {22, 20}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const TCurveFitDialogModel& model_;
};

class TCurveFitDlg : public QDialog {
 public:
  explicit TCurveFitDlg(QWidget* parent = nullptr);
  ~TCurveFitDlg() override;
  TCurveFitDlg(const TCurveFitDlg&) = delete;
  TCurveFitDlg& operator=(const TCurveFitDlg&) = delete;

  TCurveFitDialogModel& Model() { return model_; }

  QListWidget* ListBox() const { return list_; }
  QRadioButton* FormButton(int tag) const { return forms_[tag - 201]; }
  QToolButton* SpinUpBtn() const { return spinUp_; }
  QToolButton* SpinDownBtn() const { return spinDown_; }
  TOrderBox* PaintDIG() const { return order_; }
  QLineEdit* XName() const { return xName_; }
  QLineEdit* YName() const { return yName_; }
  QCheckBox* LegendBox() const { return legend_; }
  QCheckBox* CopyBox() const { return copy_; }
  TEquationBox* PaintEqn() const { return eqn_; }
  QPlainTextEdit* UserEqn() const { return userEqn_; }
  QPushButton* OKBtn() const { return ok_; }
  QPushButton* StatsBtn() const { return stats_; }
  QPushButton* CancelBtn() const { return cancel_; }
  QPushButton* RetryBtn() const { return retry_; }

 private:
  // Puts the model's state into the controls; the controls' own change
  // signals are held while it does.
  void Sync();
  void OKBtnClick();
  void StatsBtnClick();

  TCurveFitDialogModel model_;
  bool syncing_ = false;
  QListWidget* list_ = nullptr;
  QRadioButton* forms_[5] = {};
  QToolButton* spinUp_ = nullptr;
  QToolButton* spinDown_ = nullptr;
  TOrderBox* order_ = nullptr;
  QLineEdit* xName_ = nullptr;
  QLineEdit* yName_ = nullptr;
  QCheckBox* legend_ = nullptr;
  QCheckBox* copy_ = nullptr;
  TEquationBox* eqn_ = nullptr;
  QPlainTextEdit* userEqn_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* stats_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* retry_ = nullptr;
};

}  // namespace voq
