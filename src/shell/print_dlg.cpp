/*
 * Shows the modal Print dialog and turns its ticked boxes into one print or preview job. On
 * showing, the dialog reads window state and per-item print flags through a PrintDialogWindows
 * object, lets the print-order rules set the boxes, and writes the flags back. Clicks on grayable
 * boxes change those shared flags at once, so a later run reads them afresh. Print and Preview
 * both go through PrintOrPreview, which checks the page range, installs the print devices, runs
 * the plan and then restores the earlier devices. Much of the state lives in the global
 * OutputState, so one run at a time is accepted.
 */
#include "shell/print_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <limits>

#include "core/calc_state.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "core/window_registry.h"
#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"
#include "documents/distributable_file.h"
#include "documents/distributable_options.h"
#include "documents/print_setup.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "output/equation_print.h"
#include "output/output_state.h"
#include "output/print_engine.h"
#include "output/residual_print.h"
#include "output/solution_listing.h"
#include "output/solution_print.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "platform/qt/qt_platform.h"
#include "qtbase/gform.h"
#include "qtbase/qt_text.h"
#include "session/program_start.h"
#include "shell/diagram_print.h"
#include "shell/equations_form.h"
#include "shell/main_window.h"
#include "shell/plot_print.h"
#include "shell/print_preview_dlg.h"
#include "shell/print_select_dlg.h"
#include "shell/window_parts.h"
#include "shell/print_surfaces.h"
#include "shell/shell_state.h"
#include "tables/table_print.h"
#include "tables/tables_state.h"

namespace voq {

// A check box whose user clicks can be handed to the dialog. With OnClick empty it behaves as an
// ordinary QCheckBox, which is how the boxes that are not grayable work.
class TPrintBox : public QCheckBox {
 public:
  TPrintBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {}
  // A grayable box does not cycle its states itself: the dialog decides.
  std::function<void()> OnClick;

 protected:
  // Qt calls this for a user's click, not for setCheckState. The dialog can therefore set a box's
  // state from inside OnClick without coming back here.
  void nextCheckState() override {
    if (OnClick) {
      OnClick();
    } else {
      QCheckBox::nextCheckState();
    }
  }
};

namespace {

int64_t NowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// BoxState below is the inverse. A value other than Checked or Grayed shows as unchecked.
Qt::CheckState QtState(TPrintBoxState state) {
  switch (state) {
    case TPrintBoxState::Checked: return Qt::Checked;
    case TPrintBoxState::Grayed: return Qt::PartiallyChecked;
    default: return Qt::Unchecked;
  }
}

QString PdfEntry(const std::string& path) { return QStringLiteral("PDF file: ") + ToQt(path); }

// Gives 0 for a window that is not one of the four table windows. GrayableClick relies on this
// when it passes the kind for the diagram, solution and plot boxes too.
int32_t TableKindOf(int32_t window) {
  switch (window) {
    case kPrintParametric: return kParametricTableKind;
    case kPrintLookup: return kLookupTableKind;
    case kPrintArrays: return kArraysTableKind;
    case kPrintIntegral: return kIntegralTableKind;
    default: return 0;
  }
}

// The program's windows as the Print dialog sees them.
class ShellPrintWindows : public PrintDialogWindows {
 public:
  // The active child window is noted at construction, before the dialog takes the focus, so that
  // RunEnded can bring the same window back to the front.
  explicit ShellPrintWindows(TVOQ_D& window) : window_(window), active_(CoreState.ActiveChildWindow) {}

  // Takes a fresh snapshot on each call. Slot 0 of the window list is skipped, and the loop stops
  // at the shorter of the two lists. The later steps then correct single entries, so they must
  // follow the loop.
  TPrintSetupInput SetupInput() override {
    TPrintSetupInput in;
    for (size_t n = 1; n < ShellState.WindowList.size() && n < in.Windows.size(); ++n) {
      TGForm* form = ShellState.WindowList[n];
      in.Windows[n].Exists = form != nullptr;
      in.Windows[n].Shown = form != nullptr && form->isVisible();
    }
    // The Solution and Residuals pages are printed from the solution the
    // model keeps, not from their windows, which are made on first use: a
    // solve makes them printable whether or not they were ever opened.
    for (int32_t w : {kPrintSolution, kPrintResiduals}) in.Windows[size_t(w)].Exists = true;
    // The Equations window is the main window's own.
    in.Windows[kPrintEquations].Exists = window_.EquationForm() != nullptr;
    in.Windows[kPrintEquations].Shown = window_.EquationForm() != nullptr && window_.EquationForm()->isVisible();
    // A table window counts as existing only when both its slot in the window list and its table
    // form are there. A TabIndex of -1, no tab chosen, becomes item 0.
    for (int32_t w : {kPrintParametric, kPrintLookup, kPrintArrays, kPrintIntegral}) {
      const TTableForm* form = TablesState.TableForms[size_t(TableKindOf(w))].get();
      in.Windows[size_t(w)].Exists = in.Windows[size_t(w)].Exists && form != nullptr;
      if (form != nullptr) in.Windows[size_t(w)].ShownItem = std::max(form->TabIndex, 0);
    }
    // The run number is filled in only when the integral window has more than one tab. For
    // example, TabIndex 2 with an IntegralRunOffset of 1 gives run 3; with a single tab the field
    // keeps its initial value.
    if (const TTableForm* integral = TablesState.TableForms[size_t(kIntegralTableKind)].get()) {
      if (integral->TabCaptions.size() > 1)
        in.IntegralRun = std::max(integral->TabIndex, 0) + integral->IntegralRunOffset;
    }
    in.DiagramHasItems = DiagramPrintable();
    in.DiagramRedrawPending = DiagramState.DiagramRedrawPending;
    in.Windows[kPrintPlots].ShownItem = ShownPlotIndex();
    // A solve that has started counts as a solution as well as a finished one. GrayableClick tests
    // this same field before it lets the Solution box change.
    in.SolutionAvailable = ModelState.SolutionAvailable || ModelState.SolutionStarted;
    in.SolutionTabsVisible = SolutionState().TabsShown && !SolutionState().Tabs.empty();
    in.Distributable = CoreState.DistributableMode;
    // The open model's options say whether its equations may be printed.
    if (CoreState.DistributableMode) {
      in.DistributableShowsEquations =
          ModelOption(DocumentsState.DistributableInfo, ShellState.DistributableFileIndex, kOptEquationsVisible);
      in.DistributableShowsFormatted =
          ModelOption(DocumentsState.DistributableInfo, ShellState.DistributableFileIndex, kOptFormattedVisible);
    }
    return in;
  }

  // Builds the flags by position: entry i belongs to the tab or table at index i now. A missing
  // table list leaves its vector empty.
  TPrintFlags ReadFlags() override {
    TPrintFlags flags;
    const TSolutionState& solution = SolutionState();
    // At least one solution flag is read even when there are no tabs, so that a solution without
    // tabs still has an entry 0 for GrayableClick to toggle.
    const size_t tabs = std::max<size_t>(solution.Tabs.size(), 1);
    for (size_t i = 0; i < tabs; ++i) flags.SolutionTabs.push_back(SolutionTabPrints(solution, i));
    for (int32_t kind : {kParametricTableKind, kLookupTableKind}) {
      std::vector<bool>& out = kind == kParametricTableKind ? flags.ParametricTables : flags.LookupTables;
      if (const auto* tables = TablesState.TableLists[size_t(kind)].get()) {
        for (const auto& header : *tables) out.push_back(header->PrintSelected != 0);
      }
    }
    if (ShellState.WindowList[kPlotWindow] != nullptr) flags.Plots = PlotPrintFlags();
    ReadWindowPartsPrintFlags(flags);
    return flags;
  }

  // The counterpart of ReadFlags, matching items by index. Callers read, change and write back
  // without letting the lists change in between, or a flag would land on another item.
  void WriteFlags(const TPrintFlags& flags) override {
    for (size_t i = 0; i < flags.SolutionTabs.size(); ++i)
      SetSolutionTabPrints(SolutionState(), i, flags.SolutionTabs[i]);
    for (int32_t kind : {kParametricTableKind, kLookupTableKind}) {
      const std::vector<bool>& in = kind == kParametricTableKind ? flags.ParametricTables : flags.LookupTables;
      if (auto* tables = TablesState.TableLists[size_t(kind)].get()) {
        // Stops at the shorter of the flags and the table list, so a table beyond the end of the
        // flags keeps its own setting.
        for (size_t i = 0; i < in.size() && i < tables->size(); ++i) (*tables)[i]->PrintSelected = in[i] ? 1 : 0;
      }
    }
    SetPlotPrintFlags(flags.Plots);
    WriteWindowPartsPrintFlags(flags);
  }

  std::string DocumentName() override { return window_.FileName; }

  void PrintEquations() override {
    const std::string text = window_.EquationForm() != nullptr ? window_.EquationForm()->GetText() : "";
    PrintEquationsText(text, Fonts().ScreenPixelsPerInch());
  }
  void PrintSolutionTab(int32_t tab) override { PrintSolution(tab); }
  void PrintResiduals() override {
    // Ctrl is read from the keyboard when the residuals come up in the run, not when the Print
    // button was pressed. Holding it passes true for black.
    PrintResiduals((QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0);
  }
  void PrintTable(int32_t window, int32_t table) override {
    TTableForm* form = TablesState.TableForms[size_t(TableKindOf(window))].get();
    // The voq:: is needed: inside the class the plain name finds the member function, which hides
    // the free function of the same name. A table window without a form prints nothing.
    if (form != nullptr) voq::PrintTable(*form, table, false);
  }
  void PrintPlot(int32_t plot) override { PrintPlotOfWindow(plot); }
  void PrintRegistered(int32_t window, int32_t item) override { PrintWindowParts(window, item); }
  static void PrintResiduals(bool black) { voq::PrintResiduals(black); }

  void RunEnded() override {
    // The windows laid their content out for paper: they lay it out again.
    for (TGForm* form : ShellState.WindowList) {
      if (form == nullptr) continue;
      for (QWidget* child : form->findChildren<QWidget*>()) child->update();
    }
    // Index 0 and an index past the end of the list mean there is no child window to bring back. A
    // window that is hidden stays hidden.
    if (active_ >= 1 && active_ < int(ShellState.WindowList.size()) &&
        ShellState.WindowList[size_t(active_)] != nullptr) {
      TGForm* form = ShellState.WindowList[size_t(active_)];
      if (form->isVisible()) {
        form->raise();
        form->setFocus();
      }
    }
  }

 private:
  TVOQ_D& window_;
  int active_;
};

}  // namespace

// The object keeps a reference to the main window, which must outlive it.
std::unique_ptr<PrintDialogWindows> MakeShellPrintWindows(TVOQ_D& window) {
  return std::make_unique<ShellPrintWindows>(window);
}

// The dialog's own devices: the printer chosen or the PDF file, and the
// preview shown in the dialog's preview window.
class TPrintDlg::Devices_ : public PrintDevices {
 public:
  explicit Devices_(TPrintDlg& dialog) : dialog_(dialog) {}
  PrintSurface* Printer() override {
    // The PDF entry is always the last in the list, so its index alone identifies it. With two
    // printers the entries are 0 and 1 for the printers and 2 for the PDF file.
    const bool toPdf = dialog_.printerList_->currentIndex() == dialog_.printerList_->count() - 1;
    // Each call replaces the surface made before, so a pointer from an earlier call is no longer
    // valid. The devices object keeps ownership.
    printer_ = std::make_unique<QtPrinterSurface>(dialog_.pdfPath_, 300, toPdf);
    return printer_.get();
  }
  // The preview window must exist before this is called, as its pointer is copied into the surface
  // here. PrintOrPreview creates it before it starts the run.
  PrintSurface* Preview() override {
    preview_ = std::make_unique<QtPreviewSurface>();
    preview_->View = dialog_.preview_.get();
    return preview_.get();
  }
  // Null until a first preview has been made. PrintOrPreview uses it to detach the surface from
  // its window.
  QtPreviewSurface* LastPreview() const { return preview_.get(); }

 private:
  TPrintDlg& dialog_;
  std::unique_ptr<QtPrinterSurface> printer_;
  std::unique_ptr<QtPreviewSurface> preview_;
};

// The windows of a run, with the progress dialog's abort test and the
// preview's last page.
class TPrintDlg::RunWindows : public PrintRunWindows {
 public:
  explicit RunWindows(TPrintDlg& dialog) : dialog_(dialog), w_(dialog.windows_) {}
  void PrintRegistered(int32_t window, int32_t item) override { w_.PrintRegistered(window, item); }
  void PrintEquations() override { w_.PrintEquations(); }
  void PrintSolutionTab(int32_t tab) override { w_.PrintSolutionTab(tab); }
  void PrintResiduals() override { w_.PrintResiduals(); }
  void PrintTable(int32_t window, int32_t table) override { w_.PrintTable(window, table); }
  void PrintPlot(int32_t plot) override { w_.PrintPlot(plot); }
  // The progress dialog's abort is copied into Cancelled, which the preview's cancel also sets.
  // Once set, it keeps answering true until the next run clears it.
  bool Aborted() override {
    if (dialog_.progress_->Aborted()) dialog_.Cancelled = true;
    return dialog_.Cancelled || w_.Aborted();
  }
  bool LastPreviewPage() override {
    if (!dialog_.preview_) return false;
    dialog_.preview_->LastPage();
    return dialog_.preview_->Zoomed();
  }

 private:
  TPrintDlg& dialog_;
  PrintDialogWindows& w_;
};

// The windows object is held by reference and must outlive the dialog. The boxes themselves are
// set up later, when the dialog is shown.
TPrintDlg::TPrintDlg(PrintDialogWindows& windows, QWidget* parent) : QDialog(parent), windows_(windows) {
  setObjectName(QStringLiteral("PrintDlg"));
  setWindowTitle(QStringLiteral("Print"));
  setModal(true);

  auto* boxGroup = new QGroupBox(QStringLiteral("Windows"), this);
  auto* boxGrid = new QGridLayout(boxGroup);
  const std::vector<TPrintBoxInfo> infos = PrintBoxes();
  // Indexed by window number, not by print order. Slots of windows that have no box stay null.
  boxes_.assign(WindowSlotCount(), nullptr);
  for (size_t i = 0; i < infos.size(); ++i) {
    auto* box = new TPrintBox(QString::fromLatin1(infos[i].Caption), boxGroup);
    const int32_t window = infos[i].Window;
    box->setProperty("tag", window);
    if (infos[i].Grayable) {
      box->setTristate(true);
      box->OnClick = [this, window] { GrayableClick(window, NowMs()); };
    }
    boxes_[size_t(window)] = box;
    // Print order runs down the first column, then the second.
    boxGrid->addWidget(box, int(i % 5), int(i / 5));
  }

  printerList_ = new QComboBox(this);
  printerList_->setMinimumWidth(320);
  spinCopy_ = new QSpinBox(this);
  spinCopy_->setRange(1, 999);
  printColor_ = new QCheckBox(QStringLiteral("Print in color"), this);
  pageB_ = new QCheckBox(QStringLiteral("Page breaks"), this);
  auto* rangeGroup = new QGroupBox(QStringLiteral("Page Range"), this);
  allRB_ = new QRadioButton(QStringLiteral("All"), rangeGroup);
  pagesRB_ = new QRadioButton(QStringLiteral("Pages"), rangeGroup);
  pageRangeEdit_ = new QLineEdit(QStringLiteral("1-99"), rangeGroup);
  auto* rangeLayout = new QGridLayout(rangeGroup);
  rangeLayout->addWidget(allRB_, 0, 0);
  rangeLayout->addWidget(pagesRB_, 1, 0);
  rangeLayout->addWidget(pageRangeEdit_, 1, 1);

  okBtn_ = new QPushButton(QStringLiteral("Print"), this);
  okBtn_->setDefault(true);
  previewButton_ = new QPushButton(QStringLiteral("Preview"), this);
  cancelBtn_ = new QPushButton(QStringLiteral("Cancel"), this);

  auto* printerRow = new QHBoxLayout;
  printerRow->addWidget(new QLabel(QStringLiteral("Printer:"), this));
  printerRow->addWidget(printerList_, 1);
  auto* optionsRow = new QHBoxLayout;
  optionsRow->addWidget(new QLabel(QStringLiteral("Copies:"), this));
  optionsRow->addWidget(spinCopy_);
  optionsRow->addSpacing(12);
  optionsRow->addWidget(printColor_);
  optionsRow->addWidget(pageB_);
  optionsRow->addStretch();
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(okBtn_);
  buttons->addWidget(previewButton_);
  buttons->addWidget(cancelBtn_);
  buttons->addStretch();
  auto* left = new QVBoxLayout;
  left->addWidget(boxGroup);
  left->addLayout(printerRow);
  left->addLayout(optionsRow);
  left->addWidget(rangeGroup);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(buttons);

  // A child widget of the dialog, so Qt deletes it with the dialog, while the devices are owned by
  // a smart pointer.
  progress_ = new TPrintProgressDlg(this);
  devices_ = std::make_unique<Devices_>(*this);

  connect(okBtn_, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(previewButton_, &QPushButton::clicked, this, [this] { PreviewButtonClick(); });
  connect(cancelBtn_, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  // textEdited is sent for the user's typing only. The setText in FormActivate therefore does not
  // switch the choice from All to Pages.
  connect(pageRangeEdit_, &QLineEdit::textEdited, this, [this] { PageRangeEditEnter(); });

  // Creation: page 1 selected, one copy, colour as the preference says.
  OutputState.PrintState.PageNumber = 0;
  OutputState.PrintPageSelected = true;
  spinCopy_->setValue(1);
  printColor_->setChecked(ModelState.Preferences.PrintInColor != 0);
  OutputState.PrintState.ZoomOnRestart = false;
}

TPrintDlg::~TPrintDlg() {
  // The preview's fonts outlive its jobs; they go with the dialog, and so
  // does the surface they were made on.
  if (!OutputState.PrintState.JobRunning) {
    // Runs before the members are destroyed, so the devices' surface still exists while the fonts
    // are freed. Without a preview there are none of this dialog's to free here, and during a
    // running job the shared state is left alone.
    if (previewRan_) FreePrinterFonts();
    OutputState.PrintState.DeviceContext = nullptr;
    OutputState.PrintState.Canvas = nullptr;
  }
}

// Null for a number out of range or a window without a box. BoxState and SetBoxState use the
// result directly, so they may be given only windows that have a box.
QCheckBox* TPrintDlg::Box(int32_t window) const {
  return window >= 0 && size_t(window) < boxes_.size() ? boxes_[size_t(window)] : nullptr;
}

void TPrintDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

void TPrintDlg::FormActivate() {
  OutputState.PrintState.PreviewTargetPage = 0;
  pageRangeEdit_->setText(OutputState.PrintPageRange.empty() ? QStringLiteral("1-99")
                                                             : ToQt(OutputState.PrintPageRange));
  (OutputState.PrintAllPages ? allRB_ : pagesRB_)->setChecked(true);

  // Must come before the printer list is filled, because the PDF entry shows this path.
  pdfPath_ = PrintPdfPath(windows_.DocumentName());
  const QStringList names =
      ShellState.Seams.PrinterNames ? ShellState.Seams.PrinterNames() : QPrinterInfo::availablePrinterNames();
  // The dialog can be shown more than once; without clearing, the printers would be listed twice.
  printerList_->clear();
  printerList_->addItems(names);
  // A PDF file is always offered; it is where the job goes without a printer.
  printerList_->addItem(PdfEntry(pdfPath_));
  // The choice falls from the remembered printer to the system's default, then to entry 0. With
  // printers A and B, a remembered C and a default of B, entry 1 is chosen. With no printers entry
  // 0 is the PDF file. A supplied name list skips the system default.
  int current = names.indexOf(ToQt(DocumentsState.PrintSetupPrinter));
  if (current < 0 && !ShellState.Seams.PrinterNames) current = names.indexOf(QPrinterInfo::defaultPrinterName());
  if (current < 0) current = names.isEmpty() ? int(names.size()) : 0;
  printerList_->setCurrentIndex(current);

  Initialising = true;
  OutputState.PrintState.PreviewMode = false;
  // After a preview without an error NeedsSetUp is false, and the boxes keep what the user ticked.
  if (NeedsSetUp) SetUpBoxes();
  Initialising = false;
}

void TPrintDlg::SetUpBoxes() {
  TPrintFlags flags = windows_.ReadFlags();
  // The flags are passed along with the choices and written back afterwards, so that what the
  // rules change in them reaches the windows before the boxes are shown.
  setup_ = SetUpPrintBoxes(windows_.SetupInput(), OutputState.PrintChoices, flags);
  windows_.WriteFlags(flags);
  for (const TPrintBoxSetup& box : setup_) {
    QCheckBox* check = Box(box.Window);
    check->setText(ToQt(box.Caption));
    check->setEnabled(box.Enabled);
    check->setCheckState(QtState(box.State));
  }
}

TPrintBoxState TPrintDlg::BoxState(int32_t window) const {
  switch (Box(window)->checkState()) {
    case Qt::Checked: return TPrintBoxState::Checked;
    case Qt::PartiallyChecked: return TPrintBoxState::Grayed;
    default: return TPrintBoxState::Unchecked;
  }
}

void TPrintDlg::SetBoxState(int32_t window, TPrintBoxState state) { Box(window)->setCheckState(QtState(state)); }

// Toggles the box directly when its window has a single item, and otherwise opens the selection
// dialog. A click that is refused leaves the box, the flags and LastClickTick as they were.
void TPrintDlg::GrayableClick(int32_t window, int64_t nowMs) {
  if (!PrintBoxClickAccepted(window, Initialising, nowMs, LastClickTick)) return;
  const TPrintSetupInput in = windows_.SetupInput();
  if (window == kPrintSolution && !in.SolutionAvailable) return;
  if ((window == kPrintParametric || window == kPrintLookup) && !in.Windows[size_t(window)].Exists) return;
  TPrintFlags flags = windows_.ReadFlags();
  std::vector<bool>* items = nullptr;
  bool single = false;
  switch (window) {
    case kPrintDiagram:
      // A diagram without children has only its main flag. That flag is toggled here while items
      // stays null, so the code after the switch just writes the flags.
      single = flags.DiagramChildren.empty();
      if (single) {
        flags.MainDiagram = !flags.MainDiagram;
        SetBoxState(window, flags.MainDiagram ? TPrintBoxState::Checked : TPrintBoxState::Unchecked);
      }
      break;
    case kPrintSolution:
      items = &flags.SolutionTabs;
      // Hidden tabs make the solution one item, whatever their number: entry 0 is then toggled and
      // stands for the whole window.
      single = !in.SolutionTabsVisible || items->size() <= 1;
      break;
    case kPrintParametric: items = &flags.ParametricTables; single = items->size() == 1; break;
    case kPrintLookup: items = &flags.LookupTables; single = items->size() == 1; break;
    case kPrintPlots: items = &flags.Plots; single = items->size() == 1; break;
    default: return;
  }
  // With one lookup table whose flag is true, a click makes the flag false, unchecks the box and
  // writes the flags back.
  if (single && items != nullptr && !items->empty()) {
    (*items)[0] = !(*items)[0];
    SetBoxState(window, (*items)[0] ? TPrintBoxState::Checked : TPrintBoxState::Unchecked);
    windows_.WriteFlags(flags);
  } else if (single) {
    windows_.WriteFlags(flags);
  } else {
    // The flags read above are not written on this path; the copy predates the selection dialog
    // and would overwrite what was changed there.
    const TPrintSelectOutcome outcome = RunPrintSelectDialog(PrintSelectionMode(window), TableKindOf(window), this);
    SetBoxState(window, outcome.ResultState == 0   ? TPrintBoxState::Unchecked
                        : outcome.ResultState == 1 ? TPrintBoxState::Checked
                                                   : TPrintBoxState::Grayed);
  }
  // The time is taken again instead of using nowMs, because the selection dialog may have stood
  // open for long. The next click is measured from its closing.
  LastClickTick = NowMs();
}

void TPrintDlg::PageRangeEditEnter() { pagesRB_->setChecked(true); }

bool TPrintDlg::PrintOrPreview(bool preview) {
  // Set first so that each early return below leaves the dialog open. It is replaced once the run
  // is certain to go ahead.
  keepOpen_ = true;
  const bool toPdf = printerList_->currentIndex() == printerList_->count() - 1;
  // Choosing the PDF entry leaves the remembered printer unchanged, so that printer is offered
  // again next time.
  if (!toPdf) DocumentsState.PrintSetupPrinter = FromQt(printerList_->currentText());
  // A run is already going on (this dialog's, or the PRINT command's).
  if (OutputState.Printing) return false;
  OutputState.PrintAllPages = allRB_->isChecked();
  // With All chosen the stored range becomes empty, and the next showing puts 1-99 back into the
  // edit.
  OutputState.PrintPageRange = pagesRB_->isChecked() ? FromQt(pageRangeEdit_->text()) : std::string();
  if (pagesRB_->isChecked()) {
    // Page 1 checks the range up to the token that holds it; a page no
    // token holds checks the rest, so a fault anywhere in the text is
    // told now rather than half way through the job.
    CoreState.CalcErrorCode = 0;
    // Only the error code matters here, not the answer. For the range 1-99 the first call stops at
    // that token, and the second, with page 2147483647, goes past it.
    PageInRange(1);
    if (CoreState.CalcErrorCode == 0) PageInRange(std::numeric_limits<int32_t>::max());
    OutputState.PrintPageSelected = true;
    if (CoreState.CalcErrorCode != 0) {
      OutputState.PrintState.PreviewMode = false;
      ShowAlert(CoreState.MessageText, kAlertErrorOk, true);
      return false;
    }
  }
  // The printout replaces a PDF file only when the user agrees.
  std::error_code error;
  // True only for a real print to the PDF entry through the dialog's own devices. It governs both
  // the question before replacing a file and the message at the end.
  const bool pdfJob = !preview && toPdf && Devices == nullptr;
  if (pdfJob && !ReplaceExistingFileAllowed(pdfPath_, "printout")) return false;
  // From here on Print closes the dialog even when the job fails to begin, while Preview keeps it
  // open.
  keepOpen_ = preview;
  progress_->show();
  const int16_t copies = preview ? 1 : int16_t(spinCopy_->value());
  // Stored in the preferences, also for a preview, so the next dialog starts with the same colour
  // choice.
  ModelState.Preferences.PrintInColor = printColor_->isChecked() ? 1 : 0;

  const std::vector<TPrintBoxInfo> infos = PrintBoxes();
  // Takes the states from the boxes again, since clicks may have changed them after SetUpBoxes.
  // The per-item flags are reread for the same reason.
  setup_.resize(infos.size());
  for (size_t i = 0; i < setup_.size(); ++i) {
    setup_[i].Window = infos[i].Window;
    setup_[i].State = BoxState(setup_[i].Window);
  }
  const std::vector<TPrintPlanBox> plan = PlanPrintRun(setup_, windows_.ReadFlags(), pageB_->isChecked());
  TPrintRunRequest request;
  request.Title = PrintJobTitle(windows_.DocumentName());
  request.Copies = copies;
  request.Preview = preview;

  if (preview) {
    previewRan_ = true;
    // A window of the modal Print dialog, itself modal while it stands:
    // in front of the dialog and taking the input, which a window of no
    // owner never gets while the dialog is open.
    preview_ = std::make_unique<TPreviewDlg>(this);
    preview_->setWindowModality(Qt::ApplicationModal);
    preview_->OnCancel = [this] { Cancelled = true; };
  }
  PrintDevices* previous = CurrentPrintDevices();
  SetPrintDevices(Devices != nullptr ? Devices : devices_.get());
  // Cleared just before the run; a cancel left over from an earlier preview would otherwise abort
  // this one at once.
  Cancelled = false;
  RunWindows run(*this);
  lastRun_ = RunPrintPlan(plan, request, run);
  SetPrintDevices(previous);
  // The macro line is added only for a job that began, so a failed attempt leaves no trace in the
  // recording.
  if (lastRun_.Begun && TablesState.MacroRecording) TablesState.MacroText += lastRun_.MacroLine + "\r\n";
  progress_->hide();
  // The surface lives on in the devices after the preview window is destroyed, so its pointer is
  // cleared before the reset and cannot dangle.
  if (QtPreviewSurface* surface = devices_->LastPreview()) surface->View = nullptr;
  preview_.reset();
  windows_.RunEnded();
  NeedsSetUp = true;
  // The exists call with an error code does not throw. A path that cannot be examined simply gives
  // no message.
  if (pdfJob && lastRun_.Begun && std::filesystem::exists(pdfPath_, error))
    Platform().ShowAlertBox("The printout was written to " + pdfPath_ + ".", kAlertInfoOk, 0);
  return lastRun_.Begun;
}

// Whether the dialog closes depends on keepOpen_, not on the returned result, which also is false
// for a job that could not begin.
void TPrintDlg::OKBtnClick() {
  CoreState.CalcErrorCode = 0;
  PrintOrPreview(false);
  // A bad page range, a PDF file the user keeps and a run already going on
  // leave the dialog open.
  if (!keepOpen_) accept();
}

void TPrintDlg::PreviewButtonClick() {
  // Tested before the error code is cleared, so that a click during a run does not wipe an error
  // of that run.
  if (OutputState.Printing) return;
  CoreState.CalcErrorCode = 0;
  PrintOrPreview(true);
  // The dialog stays open with the user's choices.
  if (CoreState.CalcErrorCode == 0) NeedsSetUp = false;
}

void TPrintDlg::CancelBtnClick() {
  // A dialog object that is shown again after Cancel sets its boxes up anew and drops the ticks
  // left from a preview.
  NeedsSetUp = true;
  reject();
}

// The windows object is declared before the dialog and so is destroyed after it, as the dialog's
// reference requires. It also notes the active window before the dialog opens; exec then returns
// when the dialog closes.
void PrintDialogCommand(TVOQ_D& window) {
  if (OutputState.Printing) return;
  std::unique_ptr<PrintDialogWindows> windows = MakeShellPrintWindows(window);
  TPrintDlg dialog(*windows, &window);
  dialog.exec();
}

}  // namespace voq
