#pragma once
// Two small dialogs of the Plot window: the list of plots to delete, and
// the question how many colliding string labels of an X axis to skip. Their
// rules are the Qt-free ones of plots/plot_delete.h.
#include <QDialog>
#include <cstdint>

#include "plots/plot_tabs.h"

class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace voq {

class MacroRecorder;

class TDeletePlotDlg : public QDialog {
 public:
  explicit TDeletePlotDlg(MacroRecorder* recorder, QWidget* parent = nullptr);

  QListWidget* PlotListBox() const { return list_; }
  QPushButton* DeleteBtn() const { return delete_; }
  // What Delete did: the document changed, the window to close.
  const TPlotTabOutcome& Outcome() const { return outcome_; }

  void DeleteClick();

 private:
  MacroRecorder* recorder_;
  QListWidget* list_;
  QPushButton* delete_;
  TPlotTabOutcome outcome_;
};

class TSkipStrLabelDlg : public QDialog {
 public:
  explicit TSkipStrLabelDlg(QWidget* parent = nullptr);

  // The caller proposes the count before showing the dialog and reads it
  // after OK.
  void SetSkipCount(int32_t count);
  int32_t SkipCount() const { return skip_; }
  QLabel* Label1() const { return label1_; }
  QSpinBox* SkipEdit() const { return edit_; }

 private:
  void accept() override;

  QLabel* label1_;
  QSpinBox* edit_;
  int32_t skip_ = 0;
};

}  // namespace voq
