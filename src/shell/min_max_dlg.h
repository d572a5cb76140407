#pragma once
// TMinMaxDlg's view: "Find Minimum or Maximum" and its table form, a modal
// dialog over the model of session/min_max.h. The objective list and the
// independent list, each with its "Show array variables" box, Minimize or
// Maximize, the two methods named by the degrees of freedom, "Max.
// function calls", "Rel. conv. tolerance", the run range and "Update
// guesses" of the table form, and the Bounds button, which opens the
// Variable Information dialog. TQtMinMaxDialog is the program's
// MinMaxDialogView; TCalculateMenu installs it.
#include <QDialog>
#include <cstdint>
#include <functional>
#include <vector>

#include "session/min_max.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace voq {

class TMinMaxDlgForm : public QDialog {
 public:
  TMinMaxDlgForm(const TMinMaxDlg& dialog, const TMinMaxChoices& initial, QWidget* parent = nullptr);

  // What the fields hold now.
  TMinMaxChoices Choices() const;
  // The Bounds button's action over the selected independent variables.
  std::function<void(const std::vector<int16_t>&)> OnBounds;

  QListWidget* ObjectiveList() const { return list1_; }
  QListWidget* IndependentList() const { return list2_; }
  QCheckBox* ShowArrays1() const { return arrays1_; }
  QCheckBox* ShowArrays2() const { return arrays2_; }
  QRadioButton* MinimizeBtn() const { return minimize_; }
  QRadioButton* MaximizeBtn() const { return maximize_; }
  QRadioButton* Method1() const { return method1_; }
  QRadioButton* Method2() const { return method2_; }
  QLineEdit* MaxCallsEdit() const { return maxCalls_; }
  QLineEdit* ToleranceEdit() const { return tolerance_; }
  QLineEdit* FirstRunEdit() const { return firstRun_; }
  QLineEdit* LastRunEdit() const { return lastRun_; }
  QCheckBox* UpdateGuessesCB() const { return updateGuesses_; }
  QPushButton* OKBtn() const { return ok_; }
  QPushButton* BoundsBtn() const { return bounds_; }
  QPushButton* CancelBtn() const { return cancel_; }

 private:
  void FillList(QListWidget* list, bool showArrays, const std::vector<int16_t>& selected);
  std::vector<int16_t> Selected(const QListWidget* list) const;
  int16_t Objective() const;
  void SelectIndependent(const std::vector<int16_t>& independent);
  void ObjectiveClicked();
  void IndependentClicked(int16_t focused);

  const TMinMaxDlg& dialog_;
  TMinMaxChoices initial_;
  bool updating_ = false;
  QListWidget* list1_;
  QListWidget* list2_;
  QCheckBox* arrays1_;
  QCheckBox* arrays2_;
  QRadioButton* minimize_;
  QRadioButton* maximize_;
  QRadioButton* method1_;
  QRadioButton* method2_;
  QLineEdit* maxCalls_;
  QLineEdit* tolerance_;
  QLineEdit* firstRun_ = nullptr;
  QLineEdit* lastRun_ = nullptr;
  QCheckBox* updateGuesses_ = nullptr;
  QPushButton* ok_;
  QPushButton* bounds_;
  QPushButton* cancel_;
};

// The program's Min/Max dialog: the form modally, the Variable Information
// dialog for the bounds; OK marks the document changed.
class TQtMinMaxDialog : public MinMaxDialogView {
 public:
  explicit TQtMinMaxDialog(QWidget* parent) : parent_(parent) {}
  bool Choose(const TMinMaxDlg& dialog, TMinMaxChoices& choices) override;
  void EditBounds(const std::vector<int16_t>& variables) override;

 private:
  QWidget* parent_;
};

}  // namespace voq
