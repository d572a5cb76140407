#pragma once
// THotWirePropDlg, "Modify Automatic Plot Data": the view of
// plotcalc/hot_wire_prop.h's THotWirePropModel, opened by the Modify Plot
// dialog's Data button to relink the selected curves to table data. That
// dialog sits below this folder: the program installs RunHotWirePropDialog
// as its Data button (PlotViewState.Seams.EditCurveData).
#include <QDialog>
#include <functional>

#include "plotcalc/hot_wire_prop.h"
#include "plots/plot_data_edit.h"
#include "plots/qt/plot_view_state.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QSpinBox;
class QWidget;

namespace voq {

class THotWirePropDlg : public QDialog {
 public:
  // The model must have been activated (FormActivate) and outlive the dialog.
  explicit THotWirePropDlg(THotWirePropModel& model, QWidget* parent = nullptr);

  QComboBox* WhichTableBox() const { return whichTable_; }
  QComboBox* TableIDBox() const { return tableId_; }
  QListWidget* ListBoxX() const { return listX_; }
  QListWidget* ListBoxY() const { return listY_; }
  QCheckBox* AllRowsCB() const { return allRows_; }
  QSpinBox* SpinFirst() const { return first_; }
  QSpinBox* SpinLast() const { return last_; }
  QPushButton* OKBtn() const { return ok_; }
  QPushButton* CancelBtn() const { return cancel_; }

  void OKBtnClick();

 private:
  void ShowModel();
  void ReadControls();

  THotWirePropModel& model_;
  QGroupBox* tableGroup_ = nullptr;
  QGroupBox* xGroup_ = nullptr;
  QGroupBox* yGroup_ = nullptr;
  QComboBox* whichTable_ = nullptr;
  QComboBox* tableId_ = nullptr;
  QListWidget* listX_ = nullptr;
  QListWidget* listY_ = nullptr;
  QCheckBox* allRows_ = nullptr;
  QSpinBox* first_ = nullptr;
  QSpinBox* last_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

class TModPlotModel;

// The Modify Plot dialog's Data button: the dialog (owned by parent) on the
// link of model's focused curves (HotWireDialogLink); true with the link the
// user chose in link when the dialog closes with OK.
bool RunHotWirePropDialog(const TModPlotModel& model, QWidget* parent, THotWireLink& link);

}  // namespace voq
