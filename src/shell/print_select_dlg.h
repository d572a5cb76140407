#pragma once
// TPrintSelectDlg: the check list of one window's items that print (Solution
// tabs, parametric or lookup tables, diagram windows, plots, integral
// tables), or in mode 999 of the library files that load at start-up, with
// All and None. The items, flags and file are TPrintSelection's
// (print_select_flags.h); this class shows them and passes the clicks on.
// TPrintProgressDlg: "Printing in progress..." with its Abort button,
// polled between windows while the Print dialog prints.
#include <QDialog>
#include <cstdint>
#include <vector>

#include "documents/print_select_flags.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace voq {

class TPrintSelectDlg : public QDialog {
 public:
  explicit TPrintSelectDlg(QWidget* parent = nullptr);
  ~TPrintSelectDlg() override;

  // Set by the caller before the dialog is shown.
  int32_t Mode = 0;
  int32_t TableKind = 0;
  // Mode 999 over a list the caller read and writes (nullptr: the dialog
  // reads and rewrites "LibraryManager.txt" itself).
  std::vector<TLibraryListItem>* LibraryItems = nullptr;
  // Read by the caller after it closed.
  int32_t CheckedAtOpen = 0;
  uint8_t ResultState = 0;

  // Fills the list for Mode (done when the dialog is shown).
  void FormActivate();
  void OKBtnClick();
  void CancelBtnClick();
  void AllButtonClick();
  void NoneButtonClick();

  QListWidget* ListBox() const { return listBox_; }
  QPushButton* OKBtn() const { return okBtn_; }
  QPushButton* CancelBtn() const { return cancelBtn_; }
  QPushButton* AllButton() const { return allButton_; }
  QPushButton* NoneButton() const { return noneButton_; }
  // The list under the view (empty before FormActivate).
  const TPrintSelectList& List() const;

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowChecks();
  void ItemChanged(QListWidgetItem* item);
  void ItemClicked(QListWidgetItem* item);

  TPrintSelection* selection_ = nullptr;
  bool filling_ = false;
  bool closed_ = false;
  QListWidget* listBox_;
  QPushButton* okBtn_;
  QPushButton* cancelBtn_;
  QPushButton* allButton_;
  QPushButton* noneButton_;
};

// What a showing of the selection dialog gave.
struct TPrintSelectOutcome {
  bool Ok = false;             // closed with OK
  uint8_t ResultState = 0;     // 0 none checked, 1 all, 2 some
  int32_t CheckedAtOpen = 0;   // mode 10 after OK: the number checked
};

// Shows the selection dialog modally in `mode` (2, 4, 6, 7, 9, 10 or 999;
// tableKind for 4 and 6) and gives its outcome. Mode 999 edits the start-up
// library list "LibraryManager.txt" of the USERLIB folder.
TPrintSelectOutcome RunPrintSelectDialog(int32_t mode, int32_t tableKind, QWidget* parent);

// The library files of "LibraryManager.txt" as the caller read them, ticked in
// the selection dialog in mode 999; true when it was closed with OK (the
// ticks are then in items).
bool RunLibrarySelectDialog(std::vector<TLibraryListItem>& items, QWidget* parent);

class TPrintProgressDlg : public QDialog {
 public:
  explicit TPrintProgressDlg(QWidget* parent = nullptr);

  // Handles what is waiting for the dialog: true when the Abort button was
  // pressed (with a beep) or a key pressed while it had the focus since the
  // last call.
  bool Aborted();

  QPushButton* OKBtn() const { return okBtn_; }
  QLabel* Panel() const { return panel_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  QLabel* panel_;
  QPushButton* okBtn_;
  bool abortRequested_ = false;
};

}  // namespace voq
