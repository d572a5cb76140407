#pragma once
// The uncertainty dialogs' views over the models of session/uncertainty.h:
// TUncertForm ("Determine Propagation of Uncertainty", single and table
// variant) with the calculated list, whose red items the one-unknown pass
// fixed and IncludeBtn may move to the measured list, and
// TMeasuredUncertaintiesForm ("Uncertainties of Measured Variables"), the
// five-column grid. TQtUncertaintyDialog is the program's
// UncertaintyDialogView; TCalculateMenu installs it.
#include <QDialog>
#include <cstdint>

#include "session/uncertainty.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace voq {

class TUncertForm : public QDialog {
 public:
  TUncertForm(TUncert& dialog, const TUncertChoices& initial, QWidget* parent = nullptr);

  // What the user chose; SetUncertainties tells "Set uncertainties" from OK.
  TUncertChoices Choices() const;
  bool SetUncertainties = false;

  QListWidget* ListBox1() const { return list1_; }
  QListWidget* ListBox2() const { return list2_; }
  QPushButton* IncludeBtn() const { return include_; }
  QPushButton* SetUncertB() const { return setUncert_; }
  QPushButton* OKBtn() const { return ok_; }
  QPushButton* CancelBtn() const { return cancel_; }
  QLabel* MovableLabel() const { return movable_; }
  QSpinBox* FirstRunEdit() const { return firstRun_; }
  QSpinBox* LastRunEdit() const { return lastRun_; }
  // The table variant's choice of parametric table (TableIDBox).
  QComboBox* TableIDBox() const { return tableBox_; }
  // IncludeBtn on the chosen item of the first list.
  void IncludeBtnClick();
  // An item of the first list dragged over (drop false: may it move?) or
  // dropped on the second: IncludeBtn's move of variable.
  bool DropOnMeasured(int16_t variable, bool drop);

 private:
  void Refill();
  void UpdateButtons();
  void TableIDBoxChange(int index);

  TUncert& dialog_;
  TUncertChoices initial_;
  std::vector<int16_t> included_;
  QListWidget* list1_;
  QListWidget* list2_;
  QPushButton* include_;
  QPushButton* setUncert_;
  QPushButton* ok_;
  QPushButton* cancel_;
  QLabel* movable_;
  QLabel* movable2_;
  QSpinBox* firstRun_ = nullptr;
  QSpinBox* lastRun_ = nullptr;
  QComboBox* tableBox_ = nullptr;
};

class TMeasuredUncertaintiesForm : public QDialog {
 public:
  TMeasuredUncertaintiesForm(TMeasuredUncertainties& grid, QWidget* parent = nullptr);
  QTableWidget* Grid() const { return table_; }
  QPushButton* OKBtn() const { return ok_; }
  QPushButton* CancelBtn() const { return cancel_; }
  // Every cell's text again from the model.
  void Refresh();

 private:
  TMeasuredUncertainties& grid_;
  QTableWidget* table_;
  QPushButton* ok_;
  QPushButton* cancel_;
  bool refreshing_ = false;
  int lastRow_ = 1, lastColumn_ = 3;
};

class TQtUncertaintyDialog : public UncertaintyDialogView {
 public:
  explicit TQtUncertaintyDialog(QWidget* parent) : parent_(parent) {}
  bool Choose(TUncert& dialog, TUncertChoices& choices, bool& setUncertainties) override;
  bool EditUncertainties(TMeasuredUncertainties& grid) override;

 private:
  QWidget* parent_;
};

}  // namespace voq
