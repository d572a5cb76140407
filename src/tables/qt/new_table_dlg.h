#pragma once
// The new-table dialog (TNewTableDlg) over TNewTableModel of
// tables/new_table.h: in new mode the table name, the number of runs and
// the variables that become its columns; in insert mode the variables of
// the shown parametric table, added and removed. The two lists keep the
// model's own selection rules (a click toggles, Shift ranges in the
// variable list) and its dragging, so the view forwards the mouse to the
// model and draws the lists from it.
#include <QDialog>

#include "tables/new_table.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace voq {

class TNewTableDlg : public QDialog {
 public:
  TNewTableDlg(TNewTableModel& model, QWidget* parent = nullptr);

  QLineEdit* NameEdit() const { return name_; }
  QSpinBox* SpinRuns() const { return runs_; }
  QComboBox* TableBox() const { return table_; }
  QListWidget* VarList() const { return varList_; }
  QListWidget* TableList() const { return tableList_; }
  QCheckBox* ShowArrayVars() const { return showArrays_; }
  QPushButton* IncludeBtn() const { return include_; }
  QPushButton* ExcludeBtn() const { return exclude_; }
  QPushButton* OKBtn() const { return ok_; }
  QPushButton* CancelBtn() const { return cancel_; }

  // Cancel, Esc and the close box: the undo copy discarded.
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The lists and the buttons drawn again from the model.
  void Sync();
  void OkClicked();
  TNewTableList ListOf(QObject* viewport) const;

  TNewTableModel& model_;
  QLineEdit* name_ = nullptr;
  QSpinBox* runs_ = nullptr;
  QComboBox* table_ = nullptr;
  QListWidget* varList_;
  QListWidget* tableList_;
  QCheckBox* showArrays_;
  QPushButton* include_;
  QPushButton* exclude_;
  QPushButton* ok_;
  QPushButton* cancel_;
  bool syncing_ = false;
};

// The dialog from activation to close: the model made (its undo copy
// taken), the dialog shown modally; true when a table was made or changed.
bool ExecuteNewTableDlg(bool insertMode, bool tableChoiceEnabled, int32_t insertPosition, QWidget* parent);

}  // namespace voq
