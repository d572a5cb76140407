#include "shell/print_command.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QPrinterInfo>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "core/core_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "output/equation_print.h"
#include "output/formatted_page.h"
#include "output/output_state.h"
#include "output/print_engine.h"
#include "output/residual_print.h"
#include "output/solution_listing.h"
#include "output/solution_print.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "platform/qt/qt_platform.h"
#include "qtbase/qt_text.h"
#include "session/document_reset.h"
#include "shell/equations_form.h"
#include "shell/formatted_equations_window.h"
#include "shell/main_window.h"
#include "shell/print_dlg.h"
#include "output/print_run.h"
#include "shell/print_surfaces.h"
#include "shell/shell_state.h"
#include "tables/qt/table_window.h"

namespace voq {

namespace {

// The devices follow the open document, whose name gives the PDF's.
class ShellPrintDevices : public PrintDevices {
 public:
  explicit ShellPrintDevices(TVOQ_D& window) : window_(window) {}
  PrintSurface* Printer() override {
    std::string pdf = PrintPdfPath(window_.FileName);
    LastPdf.clear();
    if (PrintGoesToPdfFile()) {
      // An untitled document has no folder for its printout: the user names
      // the file. Where nobody can (no display) no file is made up in the
      // home folder; the job fails, and a client hears "ACK Error".
      if (window_.FileName.empty()) {
        pdf.clear();
        if (!Platform().AskSaveFileName("Save the printout as", "PDF files (*.pdf)|*.pdf", 1, pdf) || pdf.empty()) {
          NoPrintoutName();
          return nullptr;
        }
      }
      LastPdf = pdf;
    }
    printer_ = std::make_unique<QtPrinterSurface>(pdf);
    return printer_.get();
  }
  // The PDF file the last job went to ("" when it went to a printer).
  std::string LastPdf;

  // No name for an untitled document's printout: nothing is printed, and
  // the print fails saying why (a macro stops, a client hears "ACK Error")
  // instead of the general "Printer initialization failed".
  static void NoPrintoutName() {
    const bool nobody = Platform().NobodyAnswers();
    const std::string text = nobody ? "Nothing was printed: the printout of an untitled document needs a file "
                                      "name, and nobody is there to give one. Save the document first."
                                    : "The print was cancelled.";
    ShowAlert(text, nobody ? kAlertErrorOk : kAlertInfoOk, true);
    CoreState.MessageText = text.substr(0, kMessageTextLength);
    CoreState.CalcErrorCode = kMsgPreparedText;
  }
  PrintSurface* Preview() override {
    preview_ = std::make_unique<QtPreviewSurface>();
    return preview_.get();
  }

 private:
  TVOQ_D& window_;
  std::unique_ptr<QtPrinterSurface> printer_;
  std::unique_ptr<QtPreviewSurface> preview_;
};

}  // namespace

bool PrintEquationsWindow(TVOQ_D& window) {
  OutputState.PrintPageState = kPageStateRunning;
  OutputState.PrintState.PreviewMode = false;
  OutputState.Printing = true;
  bool begun = BeginPrintJob(PrintJobTitle(window.FileName), 1);
  if (begun) {
    const std::string text = window.EquationForm() != nullptr ? window.EquationForm()->GetText() : "";
    PrintEquationsText(text, Fonts().ScreenPixelsPerInch());
    EndPrintJob();
  }
  OutputState.Printing = false;
  return begun;
}

bool PrintSolutionWindow(TVOQ_D& window) {
  OutputState.PrintPageState = kPageStateRunning;
  OutputState.PrintState.PreviewMode = false;
  OutputState.Printing = true;
  const bool begun = BeginPrintJob(PrintJobTitle(window.FileName), 1);
  if (begun) {
    PrintSolution(std::max(SolutionState().SelectedTab, 0));
    EndPrintJob();
  }
  OutputState.Printing = false;
  // The print laid the entries out for paper: the window lays them out
  // again, with the rectangles its clicks hit.
  if (TGForm* form = ShellState.WindowList[kSolutionWindow]) {
    for (QWidget* child : form->findChildren<QWidget*>()) child->update();
  }
  return begun;
}

bool PrintResidualsWindow(TVOQ_D& window) {
  OutputState.PrintPageState = kPageStateRunning;
  OutputState.PrintState.PreviewMode = false;
  OutputState.Printing = true;
  const bool begun = BeginPrintJob(PrintJobTitle(window.FileName), 1);
  if (begun) {
    // Holding Ctrl prints in black, as it paints the window in black.
    PrintResiduals((QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0);
    EndPrintJob();
  }
  OutputState.Printing = false;
  if (TGForm* form = ShellState.WindowList[kResidualsWindow]) {
    for (QWidget* child : form->findChildren<QWidget*>()) child->update();
  }
  return begun;
}

bool PrintFormattedEquationsWindow(TVOQ_D& window) {
  TFormattedEquations* page = FormattedEquationsPage();
  if (page == nullptr) return PrintEquationsWindow(window);
  OutputState.PrintPageState = kPageStateRunning;
  OutputState.PrintState.PreviewMode = false;
  OutputState.Printing = true;
  const bool begun = BeginPrintJob(PrintJobTitle(window.FileName), 1);
  if (begun) {
    page->Print();
    EndPrintJob();
  }
  OutputState.Printing = false;
  // The print laid the statements out for paper: the window lays them out
  // again for the screen.
  page->PaintedHeight = 0;
  if (TGForm* form = ShellState.WindowList[kFormattedEquationsWindow]) {
    for (QWidget* child : form->findChildren<QWidget*>()) child->update();
  }
  return begun;
}

bool PrintActiveWindow(TVOQ_D& window) {
  if (CoreState.ActiveChildWindow == kSolutionWindow && ShellState.WindowList[kSolutionWindow] != nullptr)
    return PrintSolutionWindow(window);
  if (CoreState.ActiveChildWindow == kResidualsWindow && ShellState.WindowList[kResidualsWindow] != nullptr)
    return PrintResidualsWindow(window);
  if (CoreState.ActiveChildWindow == kFormattedEquationsWindow &&
      ShellState.WindowList[kFormattedEquationsWindow] != nullptr) {
    return PrintFormattedEquationsWindow(window);
  }
  if (CoreState.ActiveChildWindow >= 1 && CoreState.ActiveChildWindow < int(ShellState.WindowList.size())) {
    if (auto* table = dynamic_cast<TTableWindow*>(ShellState.WindowList[size_t(CoreState.ActiveChildWindow)])) {
      return table->Print(PrintJobTitle(window.FileName));
    }
  }
  return PrintEquationsWindow(window);
}

namespace {

// With no printer installed a job becomes a PDF beside the document. No
// dialog names that file: an existing one is replaced only when the user
// agrees, and the user is told where the printout went.
bool PrintToPdfBesideDocument(const std::string& fileName, const std::function<bool()>& print) {
  const bool toPdf = QPrinterInfo::availablePrinters().isEmpty() || QPrinterInfo::defaultPrinter().isNull();
  std::string pdf = PrintPdfPath(fileName);
  // An untitled document's PDF is named in the save dialog, which asks
  // about an existing file itself.
  if (toPdf && !fileName.empty() && !ReplaceExistingFileAllowed(pdf, "printout")) return false;
  auto* devices = dynamic_cast<ShellPrintDevices*>(CurrentPrintDevices());
  if (devices != nullptr) devices->LastPdf.clear();
  const bool printed = print();
  if (fileName.empty()) pdf = devices != nullptr ? devices->LastPdf : std::string();
  std::error_code error;
  if (printed && toPdf && !pdf.empty() && std::filesystem::exists(pdf, error))
    Platform().ShowAlertBox("The printout was written to " + pdf + ".", kAlertInfoOk, 0);
  return printed;
}

}  // namespace

bool PrintFromMenu(TVOQ_D& window) {
  return PrintToPdfBesideDocument(window.FileName, [&window] { return PrintActiveWindow(window); });
}

void InstallPrintCommand(TVOQ_D& window) {
  // The devices live as long as the window's connection below, which ends
  // with the window; only the window installed last uninstalls them.
  auto devices = std::make_shared<ShellPrintDevices>(window);
  ShellState.Seams.PrintDevicesOwner = &window;
  SetPrintDevices(devices.get());
  SetPrintDistributableFileText([] {
    return QCoreApplication::applicationFilePath().toStdString() + " (" +
           std::to_string(ShellState.DistributableFileIndex) + ")";
  });
  // The devices name the window's document: they go with the window.
  QObject::connect(&window, &QObject::destroyed, [target = &window, devices]() mutable {
    if (ShellState.Seams.PrintDevicesOwner != target) return;
    SetPrintDevices(nullptr);
    devices.reset();
    ShellState.Seams.PrintDevicesOwner = nullptr;
  });
  // A new document starts with no print choices and all pages.
  RegisterDocumentDisposal(ResetPrintChoices);
  window.SetHandler("Print1", [&window] { PrintDialogCommand(window); });
  window.SetHandler("Printbutton1", [&window] { PrintDialogCommand(window); });
  if (TEquationForm* equations = window.EquationForm()) {
    equations->PrintSelection = [&window, equations] {
      PrintToPdfBesideDocument(window.FileName, [&window, equations] {
        return PrintEquationSelection(EquationSelectionText(*equations), window.FileName);
      });
    };
  }
}

std::string EquationSelectionText(const TEquationForm& form) {
  // Qt ends the selection's paragraphs with U+2029; the job reads the
  // program's own text: Windows-1252 with CR LF.
  QString selected = form.Editor()->textCursor().selectedText();
  selected.replace(QChar(0x2029), QLatin1Char('\n'));
  const std::string text = FromQt(selected);
  std::string out;
  for (char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

}  // namespace voq
