#pragma once
// TPrintDlg, "Print": the ten window boxes in print order (five of them
// grayable, their items chosen in the selection dialog), the printer (a PDF
// file is always offered, named, as the job goes there when no printer is
// installed), copies, colour, page breaks and the page range; Print and
// Preview run the chosen windows as one job (print_run.h). The boxes'
// rules are print_order.h's; the windows are reached through
// PrintDialogWindows, which the program implements over its windows
// (MakeShellPrintWindows) and tests fake.
#include <QDialog>
#include <QStringList>
#include <vector>
#include <functional>
#include <memory>
#include <string>

#include "output/print_surface.h"
#include "output/print_order.h"
#include "output/print_run.h"
#include "shell/shell_state.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace voq {

class TPreviewDlg;
class TPrintProgressDlg;
class TVOQ_D;

class PrintDialogWindows : public PrintRunWindows {
 public:
  // What the boxes start from.
  virtual TPrintSetupInput SetupInput() = 0;
  // The windows' per-item print flags, and writing them back.
  virtual TPrintFlags ReadFlags() = 0;
  virtual void WriteFlags(const TPrintFlags& flags) = 0;
  // The open document's file name ("" untitled).
  virtual std::string DocumentName() = 0;
  // The run is over: the windows lay themselves out for the screen again
  // and the window active before comes to the front.
  virtual void RunEnded() {}
};

// The program's windows (the main window's document and child windows).
std::unique_ptr<PrintDialogWindows> MakeShellPrintWindows(TVOQ_D& window);

// A box of the dialog that may be grayed: its clicks go to the dialog.
class TPrintBox;

class TPrintDlg : public QDialog {
 public:
  TPrintDlg(PrintDialogWindows& windows, QWidget* parent = nullptr);
  ~TPrintDlg() override;

  // Printer list, range and, when NeedsSetUp, the boxes (done when shown).
  void FormActivate();
  void OKBtnClick();
  void PreviewButtonClick();
  void CancelBtnClick();
  // A click on a grayable box (Diagram, Solution, tables, Plots) at nowMs.
  void GrayableClick(int32_t window, int64_t nowMs);
  void PageRangeEditEnter();

  QCheckBox* Box(int32_t window) const;
  QComboBox* PrinterListBox() const { return printerList_; }
  QSpinBox* SpinCopy() const { return spinCopy_; }
  QCheckBox* PrintColorCB() const { return printColor_; }
  QCheckBox* PageB() const { return pageB_; }
  QRadioButton* AllRB() const { return allRB_; }
  QRadioButton* PagesRB() const { return pagesRB_; }
  QLineEdit* PageRangeEdit() const { return pageRangeEdit_; }
  QPushButton* OKBtn() const { return okBtn_; }
  QPushButton* PreviewButton() const { return previewButton_; }
  QPushButton* CancelBtn() const { return cancelBtn_; }
  TPrintProgressDlg* Progress() const { return progress_; }
  // The preview window while a preview runs (nullptr otherwise).
  TPreviewDlg* Preview() const { return preview_.get(); }
  // Where the job goes when the PDF entry is chosen.
  const std::string& PdfPath() const { return pdfPath_; }
  // The devices a run installs: the printer chosen (or the PDF file) and
  // the preview window. A test may set its own.
  PrintDevices* Devices = nullptr;
  // Called at every page the preview shows, once it waits (tests answer it).
  std::function<void(TPreviewDlg&)> OnPreviewPage;

  bool Initialising = false;
  bool NeedsSetUp = true;
  bool Cancelled = false;
  int64_t LastClickTick = 0;
  // The last run's outcome.
  const TPrintRunResult& LastRun() const { return lastRun_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  class RunWindows;
  class Devices_;
  bool PrintOrPreview(bool preview);
  void SetUpBoxes();
  void SetBoxState(int32_t window, TPrintBoxState state);
  TPrintBoxState BoxState(int32_t window) const;

  PrintDialogWindows& windows_;
  std::vector<TPrintBox*> boxes_;  // by window number
  std::vector<TPrintBoxSetup> setup_;
  std::unique_ptr<Devices_> devices_;
  std::unique_ptr<TPreviewDlg> preview_;
  TPrintProgressDlg* progress_;
  TPrintRunResult lastRun_;
  std::string pdfPath_;
  bool keepOpen_ = false;
  bool previewRan_ = false;
  QComboBox* printerList_;
  QSpinBox* spinCopy_;
  QCheckBox* printColor_;
  QCheckBox* pageB_;
  QRadioButton* allRB_;
  QRadioButton* pagesRB_;
  QLineEdit* pageRangeEdit_;
  QPushButton* okBtn_;
  QPushButton* previewButton_;
  QPushButton* cancelBtn_;
};

// File > Print and the Print tool button: the Print dialog over the
// program's windows; nothing while a run is going on.
void PrintDialogCommand(TVOQ_D& window);

}  // namespace voq
