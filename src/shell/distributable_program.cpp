#include "shell/distributable_program.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/calc_state.h"
#include "core/help_text.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "core/text_utils.h"
#include "core/window_registry.h"
#include "diagram/diagram_state.h"
#include "diagram/distributable_fit.h"
#include "documents/distributable_file.h"
#include "documents/distributable_options.h"
#include "documents/document_files.h"
#include "documents/documents_state.h"
#include "model/document_settings.h"
#include "platform/platform.h"
#include "platform/qt/qt_platform.h"
#include "qtbase/gform.h"
#include "qtbase/qt_text.h"
#include "shell/about_box.h"
#include "shell/add_help_dlg.h"
#include "shell/equations_form.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"

namespace voq {

namespace {

std::string ProgramBaseName() {
  return std::filesystem::path(DocumentsState.DistributableProgramFile).filename().string();
}

// Items this module put into the Help menu, removed before new ones go in.
constexpr int kHelpMenuKeptItems = 6;

}  // namespace

bool RecognizeRunningProgram(const std::string& programFile) {
  const int32_t result = RecognizeDistributableProgram(programFile);
  if (result == 0 || result == kNotDistributable) return true;
  ForgetDistributableProgram();
  QMessageBox::critical(nullptr, QStringLiteral("VOQ"), ToQt(GetMessageText(result)));
  return false;
}

void ApplyDistributableModel(TVOQ_D& window) {
  if (!CoreState.DistributableMode) return;
  window.FileName = DocumentsState.DistributableInfo.FileNames[ShellState.DistributableFileIndex];
  window.setCaption(window.FileName);
  ApplyDistributableModelOptions(DocumentsState.DistributableInfo, ShellState.DistributableFileIndex);
}

void ApplyDistributableModelOptions(const TDistributableInfo& info, int model) {
  if (!CoreState.DistributableMode) return;
  auto option = [&info, model](int j) { return ModelOption(info, model, j); };
  // The first paint of the maximised Diagram window fits its content.
  DiagramState.DistributableFitPending = option(kOptFitDiagramToScreen);
  TVOQ_D* window = MainWindow();
  if (window == nullptr) return;
  if (QMenu* tables = window->Menu("Tables1")) tables->menuAction()->setEnabled(option(kOptTableMenu));
  const bool plots = option(kOptPlotMenu);
  if (QMenu* plot = window->Menu("Plot1")) plot->menuAction()->setEnabled(plots);
  if (QAction* lookup = window->Action("LookupTable1")) lookup->setEnabled(option(kOptLookupTable));
  // The editor windows' menu items and tool buttons alike.
  for (const char* name : {"Equations1", "EqnWindowButton1"})
    if (QAction* eq = window->Action(name)) eq->setEnabled(option(kOptEquationsVisible));
  const TWindowRegistration& formatted = WindowRegistration(kFormattedEquationsWindow);
  for (const char* name : {formatted.MenuItem, formatted.Button})
    if (QAction* fe = window->Action(name)) fe->setEnabled(option(kOptFormattedVisible));
  // The plot option closes the Plot window, the lookup option the Lookup
  // table window (the model's link buttons close the same ones).
  if (!plots && ShellState.WindowList[kPlotWindow] != nullptr) ShellState.WindowList[kPlotWindow]->close();
  if (!option(kOptLookupTable) && ShellState.WindowList[kLookupTableWindow] != nullptr)
    ShellState.WindowList[kLookupTableWindow]->close();
  if (TEquationForm* equations = window->EquationForm()) {
    equations->Editor()->setReadOnly(option(kOptEquationsReadOnly));
    if (!option(kOptEquationsVisible)) equations->Hide();
  }
  AddDistributableMenuItems(*window);
}

void ShowStartupMessage(QWidget* parent) {
  if (!CoreState.DistributableMode || DocumentsState.DistributableInfo.ShowMessageFlag == 0) return;
  // Started with a macro, hidden or without a display, nobody would see
  // the box or close it: the message goes to stderr.
  if (Platform().NobodyAnswers()) {
    std::fprintf(stderr, "voq: %s\n", DocumentsState.DistributableInfo.StartupText.c_str());
    std::fflush(stderr);
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, ToQt(ProgramBaseName()),
                  ToQt(DocumentsState.DistributableInfo.StartupText), QMessageBox::Ok, parent);
  box.exec();
}

void AddDistributableMenuItems(TVOQ_D& window) {
  QMenu* help = window.Menu("Help1");
  if (help == nullptr) return;
  // Trimmed first, so that opening models again adds nothing twice.
  while (help->actions().size() > kHelpMenuKeptItems) {
    QAction* last = help->actions().back();
    help->removeAction(last);
    last->deleteLater();
  }
  QAction* before = nullptr;
  if (DocumentsState.DistributableInfo.ShowMessageFlag != 0) {
    QAction* message = new QAction(QStringLiteral("View startup message"), help);
    QObject::connect(message, &QAction::triggered, &window, [&window] { ShowStartupMessage(&window); });
    help->addAction(message);
    before = message;
  }
  const int n = ShellState.DistributableFileIndex;
  if (n >= 1 && n <= kDistributableSlots && !DocumentsState.DistributableInfo.HelpFiles[n].empty()) {
    std::string text = DocumentsState.DistributableInfo.MenuTexts[n];
    const size_t cut = text.find_last_of("\\/");
    if (cut != std::string::npos) text.erase(0, cut + 1);
    QAction* item = new QAction(ToQt("Help for " + text), help);
    QObject::connect(item, &QAction::triggered, &window, [&window] { ShowDistributableHelp(window); });
    help->insertAction(before, item);
  }
}

void ShowDistributableHelp(TVOQ_D& /*window*/) {
  const std::string programDir = std::filesystem::path(DocumentsState.DistributableProgramFile).parent_path().string();
  const std::string path =
      DistributableHelpPath(DocumentsState.DistributableInfo, ShellState.DistributableFileIndex, programDir);
  if (path.empty() || !std::filesystem::exists(path)) {
    SetMessageArg(1, path);
    ShowAlert(GetMessageText(374), kAlertWarningOk, true);
    return;
  }
  std::string ext = UpperCaseByLocale(std::filesystem::path(path).extension().string());
  if (ext == ".HLP") {
    ShowAlert("Help files of the .HLP form cannot be shown on this system: " + path, kAlertInfoOk, false);
    return;
  }
  DesktopHelpLauncher desktop;
  (ShellState.DistributableHelpLauncher != nullptr ? ShellState.DistributableHelpLauncher : &desktop)
      ->OpenInBrowser(path);
}

void NoteStartupDone() { ShellState.StartupDone = true; }

void InstallStartupGrab(TVOQ_D& window) {
  const char* target = std::getenv("VOQ_TEST_GRAB");
  if (target == nullptr || *target == 0) return;
  const std::string png = target;
  auto* poll = new QTimer(&window);
  QObject::connect(poll, &QTimer::timeout, &window, [&window, png, poll, alerts = std::string()]() mutable {
    // The splash box waits for a click and an alert for its answer: the
    // grab answers both, and lists the alerts it met.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || w == &window) continue;
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        alerts += box->text().toStdString() + "\n";
        box->accept();
      } else if (dynamic_cast<TAboutBox*>(w) != nullptr) {
        w->close();
      }
    }
    if (!ShellState.StartupDone) return;
    poll->stop();
    window.grab().save(QString::fromStdString(png));
    std::ofstream out(png + ".txt");
    out << "caption=" << window.windowTitle().toStdString() << "\n";
    if (QMenu* options = window.Menu("Options1")) out << "options=" << options->menuAction()->isEnabled() << "\n";
    if (QMenu* file = window.Menu("File1"))
      for (QAction* a : file->actions()) out << "file=" << a->text().toStdString() << "\n";
    if (QMenu* help = window.Menu("Help1"))
      for (QAction* a : help->actions()) out << "help=" << a->text().toStdString() << "\n";
    // The child window in front, by its window number, and whether it is
    // maximised (a model's options 4 and 5).
    if (auto* front = dynamic_cast<TGForm*>(window.MdiArea()->activeSubWindow()))
      out << "front=" << front->Tag << "\nmaximized=" << front->isMaximized() << "\n";
    out << "alerts=" << alerts;
    out.close();
    QApplication::exit(0);
  });
  poll->start(200);
}

}  // namespace voq
