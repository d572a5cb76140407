#pragma once
// The Alter Values dialogs over the models of tables/alter_values.h: the
// table window's column dialog (TTableChgDlg: the run range, Clear or Set
// Values, the first and the second value (last value, increment or
// multiplier) and the pattern) and the Tables menu's whole-table dialog
// (TAlterValuesDlg: any column of any parametric table, Apply, and Cancel
// reverting every Apply).
#include <QDialog>
#include <vector>

#include "tables/alter_values.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace voq {

class TTableChgDlg : public QDialog {
 public:
  TTableChgDlg(TTableChgModel& model, QWidget* parent = nullptr);
  QSpinBox* FirstRunV() const { return firstRun_; }
  QSpinBox* LastRunV() const { return lastRun_; }
  QRadioButton* ClearValues() const { return clear_; }
  QRadioButton* SetValues() const { return set_; }
  QLineEdit* FirstValue() const { return first_; }
  QLineEdit* IncorLast() const { return second_; }
  QComboBox* LastIncBox() const { return mode_; }
  QCheckBox* PatternCB() const { return pattern_; }
  QComboBox* RepeatApplyBox() const { return kind_; }
  QSpinBox* RepeatApplyRowsEdit() const { return rows_; }
  QPushButton* OKBtn() const { return ok_; }

 private:
  void ToModel();
  void Enable();
  void OkClicked();

  TTableChgModel& model_;
  QSpinBox* firstRun_;
  QSpinBox* lastRun_;
  QRadioButton* clear_;
  QRadioButton* set_;
  QLineEdit* first_;
  QLineEdit* second_;
  QComboBox* mode_;
  QCheckBox* pattern_;
  QComboBox* kind_;
  QSpinBox* rows_;
  QPushButton* ok_;
  std::vector<QLabel*> units_;
};

class TAlterValuesDlg : public QDialog {
 public:
  TAlterValuesDlg(TAlterValuesModel& model, QWidget* parent = nullptr);
  QComboBox* TableBox() const { return table_; }
  QComboBox* ColumnBox() const { return column_; }
  QSpinBox* SpinFirst() const { return first_; }
  QSpinBox* SpinLast() const { return last_; }
  QRadioButton* ClearValues() const { return clear_; }
  QRadioButton* SetValues() const { return set_; }
  QLineEdit* FirstValue() const { return firstValue_; }
  QLineEdit* SecondValue() const { return secondValue_; }
  QComboBox* ModeBox() const { return mode_; }
  QPushButton* OKBtn() const { return ok_; }
  QPushButton* ApplyBtn() const { return apply_; }
  QPushButton* CancelBtn() const { return cancel_; }

  // Cancel, Esc and the close box: every Apply reverted.
  void reject() override;

 private:
  // The model's table, range, columns and values shown again.
  void FromModel();
  void ToModel();
  void Enable();
  // OK and Apply: true when the table was filled; a refusal focuses the
  // field the model names.
  bool Fill();

  TAlterValuesModel& model_;
  QComboBox* table_;
  QComboBox* column_;
  QSpinBox* first_;
  QSpinBox* last_;
  QRadioButton* clear_;
  QRadioButton* set_;
  QLineEdit* firstValue_;
  QLineEdit* secondValue_;
  QComboBox* mode_;
  QPushButton* ok_;
  QPushButton* apply_;
  QPushButton* cancel_;
  bool filling_ = false;
};

// Tables > Alter Values over the parametric window: the model's activation
// (its undo copy), the dialog shown modally; true after OK.
bool ExecuteAlterValuesDlg(QWidget* parent);

}  // namespace voq
