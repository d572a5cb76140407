/*
 * Runs two modal questions and keeps their answers for the caller to read after closing. The
 * delete dialog turns the selected rows into flags, hands them to DeleteSelectedPlots and stores
 * the outcome; the skip dialog takes a proposed count and replaces it with the entered one on OK.
 */
#include "plots/qt/plot_delete_dlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <vector>

#include "plots/plot_delete.h"
#include "plots/plots_state.h"

namespace voq {

TDeletePlotDlg::TDeletePlotDlg(MacroRecorder* recorder, QWidget* parent) : QDialog(parent), recorder_(recorder) {
  setObjectName(QStringLiteral("TDeletePlotDlg"));
  setWindowTitle(QStringLiteral("Delete Plot Window"));
  setProperty("HelpContext", 70);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("PlotListBox"));
  // With MultiSelection a click toggles one row and leaves the others as they are, so several
  // plots can be marked without modifier keys.
  list_->setSelectionMode(QAbstractItemView::MultiSelection);
  for (const std::string& item : DeletePlotListItems()) list_->addItem(QString::fromStdString(item));
  auto* buttons = new QDialogButtonBox(this);
  delete_ = buttons->addButton(QStringLiteral("Delete"), QDialogButtonBox::AcceptRole);
  delete_->setObjectName(QStringLiteral("DeleteBtn"));
  QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("CancelBtn"));
  connect(delete_, &QPushButton::clicked, this, [this] { DeleteClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addWidget(buttons);
  // The plot shown is chosen and scrolled to the top; else the first item
  // is the current one.
  if (PlotsState.CurrentPlotNumber >= 1 && PlotsState.CurrentPlotNumber <= list_->count()) {
    QListWidgetItem* shown = list_->item(PlotsState.CurrentPlotNumber - 1);
    shown->setSelected(true);
    // The Current flag moves only the current row. In the branch below this matters most: the
    // first plot gets the focus without being marked for deletion.
    list_->setCurrentItem(shown, QItemSelectionModel::Current);
    list_->scrollToItem(shown, QAbstractItemView::PositionAtTop);
  } else if (list_->count() > 0) {
    list_->setCurrentRow(0, QItemSelectionModel::Current);
  }
}

// The flags follow the row order, one for each row, selected or not. The outcome is stored before
// accept, so it is ready when the caller regains control; after Cancel it keeps its initial value.
void TDeletePlotDlg::DeleteClick() {
  std::vector<bool> selected;
  for (int i = 0; i < list_->count(); ++i) selected.push_back(list_->item(i)->isSelected());
  outcome_ = DeleteSelectedPlots(selected, recorder_);
  accept();
}

TSkipStrLabelDlg::TSkipStrLabelDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TSkipStrLabelDlg"));
  setWindowTitle(QStringLiteral("String Label Setup"));
  label1_ = new QLabel(this);
  label1_->setObjectName(QStringLiteral("Label1"));
  label1_->setWordWrap(true);
  auto* label3 = new QLabel(QStringLiteral("that is displayed.  Enter the number of labels to be skipped."), this);
  label3->setObjectName(QStringLiteral("Label3"));
  label3->setWordWrap(true);
  edit_ = new QSpinBox(this);
  edit_->setObjectName(QStringLiteral("SkipEdit"));
  edit_->setRange(0, kMaxSkipLabels);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("BitBtn1"));
  // accept is virtual, so OK reaches the override below, which reads the spin box first.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label1_);
  layout->addWidget(label3);
  layout->addWidget(edit_);
  layout->addWidget(buttons);
  SetSkipCount(0);
  setMinimumWidth(380);
}

// The spin box limits the value to 0..kMaxSkipLabels, while skip_ and the caption take the count
// as given. The caption does not follow later edits, and after Cancel SkipCount still returns the
// proposed count.
void TSkipStrLabelDlg::SetSkipCount(int32_t count) {
  skip_ = count;
  label1_->setText(QString::fromStdString(SkipLabelsCaption(count)));
  edit_->setValue(count);
}

void TSkipStrLabelDlg::accept() {
  // Makes text still being typed count as the value before it is read.
  edit_->interpretText();
  skip_ = edit_->value();
  QDialog::accept();
}

}  // namespace voq
