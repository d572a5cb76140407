// The report dialog over the program's document: its captions for a solved
// document with two plots (grabbed to a picture), Create refused without a
// report name, message 659 without a typesetter, Create without a PDF,
// the typesetter run on the bundled example (pdflatex of Debian
// texlive-latex-base, the PDF read back with poppler-utils), and the main
// window's command showing the dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/calculation_deadline.h"
#include "core/core_state.h"
#include "core/help_text.h"
#include "core/messages.h"
#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"
#include "latex/qt/latex_report_dlg.h"
#include "model/model_state.h"
#include "model/solve_session.h"
#include "output/solution_listing.h"
#include "model/store_state.h"
#include "pdf_text.h"
#include "plot_windows_fixture.h"
#include "plots/plot_records.h"
#include "plots/plots_state.h"
#include "qt_app.h"
#include "kept_record.h"
#include "session/command_context.h"
#include "session/compile_driver.h"
#include "shell/latex_report_command.h"
#include "shell/latex_report_pictures.h"
#include "shell/main_window_commands.h"

namespace voq {
namespace latex_dialog_program_test {

namespace fs = std::filesystem;

class PdfOpenRecorder : public HelpLauncher {
 public:
  void OpenInBrowser(const std::string& target) override { opened.push_back(target); }
  std::vector<std::string> opened;
};

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class LatexReportDialogProgram : public testing::PlotWindowsTest {
 protected:
  LatexReportDialogProgram() : PlotWindowsTest("voq_latexdialog", {900, 640}) {}
  // The report dialog a test installs goes back to what was there.
  testing::KeptRecord<std::function<void(TVOQ_D&)>> keptReport_{LatexReportDialog()};
  void SetUp() override {
    PlotWindowsTest::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    out_ = voq::testing::TestOutputFolder("shell") / "latex_dialog" / info->name();
    fs::remove_all(out_);
    fs::create_directories(out_ / "empty_path");
    settings_ = (out_ / "VOQ_TEX.ini").string();
  }
  void TearDown() override {
    dialog_.reset();
    model_.reset();
    document_.reset();
    pictures_.reset();
    DiagramState.MainDiagram.ItemList.clear();
    DiagramState.MainDiagram.ObjectList.clear();
    ModelState.SolutionAvailable = false;
    PlotWindowsTest::TearDown();
  }

  // The bundled example, solved for one launch angle, named as a
  // document in the test's folder.
  void OpenExample() {
    std::ifstream in(std::string(VOQ_EXAMPLES_DIR) + "/projectile.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string equations;
    for (const char c : text.str()) {
      if (c == '\n') equations.push_back('\r');
      equations.push_back(c);
    }
    // The launch angle, which the example takes from a table's runs.
    Equations().SetText(equations + "theta = 30\r\n");
    ModelState.EquationsCompiled = false;
    ModelState.CheckOnlyMode = false;
    CompileEquations(false, true);
    ASSERT_LE(CoreState.CalcErrorCode, 0);
    ActivateSolution(SolutionState(), 0);
    CoreState.CalcErrorCode = 0;
    ModelState.SolutionAvailable = true;
    window_->FileName = (out_ / "projectile.VOQ").string();
  }

  // The dialog as the command makes it, shown, with the PATH of an empty
  // folder unless a test gives the real one.
  TMakeLatexDlg& ShowDialog() {
    document_ = std::make_unique<TProgramLatexDocument>(*window_);
    model_ = std::make_unique<TMakeLatexModel>(*document_);
    pictures_ = std::make_unique<TLatexReportPictures>(PlotWindow(), nullptr);
    dialog_ = std::make_unique<TMakeLatexDlg>(*model_, *pictures_, settings_, window_.get());
    dialog_->SearchPath = (out_ / "empty_path").string();
    dialog_->OpenPdf = [this](const std::string& pdf) { launcher_.OpenInBrowser(pdf); };
    dialog_->FormActivate();
    dialog_->show();
    // Shown when the window system says so: a loaded machine may take
    // seconds (Qt's own ceiling, 5 s, was once too short).
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog_.get(), int(testing::kModalAnswerMilliseconds)));
    return *dialog_;
  }

  fs::path out_;
  std::string settings_;
  PdfOpenRecorder launcher_;
  std::unique_ptr<TProgramLatexDocument> document_;
  std::unique_ptr<TMakeLatexModel> model_;
  std::unique_ptr<TLatexReportPictures> pictures_;
  std::unique_ptr<TMakeLatexDlg> dialog_;
};

// The darkest grey level among the pixels of a group box's caption line.
int DarkestInCaption(const QImage& image, QWidget* dialog, QGroupBox* box) {
  const QPoint at = box->mapTo(dialog, QPoint(0, 0));
  const int width = box->fontMetrics().horizontalAdvance(box->title()) + 20;
  int darkest = 255;
  for (int y = at.y(); y < at.y() + box->fontMetrics().height() && y < image.height(); ++y)
    for (int x = at.x(); x < at.x() + width && x < image.width(); ++x)
      darkest = std::min(darkest, qGray(image.pixel(x, y)));
  return darkest;
}

TEST_F(LatexReportDialogProgram, SolvedDocumentWithTwoPlotsAndNoDiagram) {
  OpenExample();
  for (int i = 0; i < 2; ++i) {
    TPlotRecord* plot = AddSamplePlot();
    ASSERT_NE(plot, nullptr);
    plot->PrintSelectedSaved = true;
  }
  TMakeLatexDlg& dialog = ShowDialog();
  EXPECT_EQ(dialog.windowTitle(), "Create LaTeX/PDF Report");
  EXPECT_EQ(dialog.LatexFNE->text().toStdString(), (out_ / "projectile_report.tex").string());
  EXPECT_TRUE(dialog.TitleE->text().startsWith(QString::fromStdString(window_->FileName) + "   "));
  EXPECT_EQ(dialog.EquationsBox->title(), "[X] Equations");
  EXPECT_EQ(dialog.SolutionBox->title(), "[X] Solution");
  EXPECT_EQ(dialog.PlotsBox->title(), "[2] Plots");
  EXPECT_EQ(dialog.DiagramBox->title(), "[ ] Diagram");
  EXPECT_FALSE(dialog.DiagramBox->isEnabled());
  EXPECT_TRUE(dialog.EquationsBox->isEnabled());
  EXPECT_FALSE(dialog.ParTableBox->isEnabled());

  const QImage image = dialog.grab().toImage();
  testing::SaveTestPicture(image, "latex_report_dialog.png");
  // The gray caption has no black in it; an enabled one has.
  EXPECT_GT(DarkestInCaption(image, &dialog, dialog.DiagramBox), 90);
  EXPECT_LT(DarkestInCaption(image, &dialog, dialog.EquationsBox), 60);
  // Nothing is cut off: every control lies inside the dialog.
  for (QWidget* w : dialog.findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    const QRect r(w->mapTo(&dialog, QPoint(0, 0)), w->size());
    EXPECT_TRUE(dialog.rect().contains(r)) << w->metaObject()->className();
  }
}

TEST_F(LatexReportDialogProgram, UnnamedDocumentCannotBeCreated) {
  TMakeLatexDlg& dialog = ShowDialog();
  EXPECT_EQ(dialog.LatexFNE->text(), "");
  QTest::mouseClick(dialog.CreateB, Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), 0);
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return dialog.focusWidget() == dialog.LatexFNE; }, int(testing::kModalAnswerMilliseconds)));
  EXPECT_FALSE(fs::exists(settings_));
}

// A short settings file is read as far as it goes and left exactly as it
// was; the report itself is written and stays.
TEST_F(LatexReportDialogProgram, NoTypesetterShowsMessage659AndStaysOpen) {
  OpenExample();
  const std::string before = "1   //Version number: do not change\r\n\r\nother.tex\r\nOld title\r\n";
  std::ofstream(settings_, std::ios::binary) << before;
  // The file is short: its reading stops with a message, the dialog opens.
  std::string readError;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &readError);
  TMakeLatexDlg& dialog = ShowDialog();
  EXPECT_EQ(readError, "List index out of bounds (4)");
  std::string text;
  EXPECT_EQ(dialog.TitleE->text().left(window_->FileName.size()).toStdString(), window_->FileName)
      << "a settings file of another report keeps the fresh title";
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text);
  QTest::mouseClick(dialog.CreateB, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !text.empty(); }, int(testing::kModalAnswerMilliseconds)));
  // It names the command looked for on this system, not another system's
  // file ("PDFLaTeX.exe").
  EXPECT_EQ(text,
            "Click the Setup button to set the location of the pdflatex application. Click the Help button for "
            "information relating to installation of a LaTeX compiler.");
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(FileBytes(settings_), before);
  EXPECT_TRUE(fs::exists(out_ / "projectile_report.tex"));
  EXPECT_TRUE(launcher_.opened.empty());
}

// A typesetter file that may not be run: message 635 with the system's
// error number (13, EACCES) and the command line; the dialog stays open and
// no settings file is written.
TEST_F(LatexReportDialogProgram, TypesetterThatCannotStartShows635) {
  OpenExample();
  const fs::path fake = out_ / "pdflatex";
  std::ofstream(fake) << "not a program";
  fs::permissions(fake, fs::perms::owner_read | fs::perms::owner_write);
  TMakeLatexDlg& dialog = ShowDialog();
  model_->TypesetterPath = fake.string();
  std::string text;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text);
  QTest::mouseClick(dialog.CreateB, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !text.empty(); }, int(testing::kModalAnswerMilliseconds)));
  // The command line is the message's second argument, cut to the
  // argument length (120) when the test folder's path is long.
  const std::string command =
      (fake.string() + " -interaction=nonstopmode -no-shell-escape projectile_report.tex").substr(0, 120);
  EXPECT_EQ(text, "Error 13 encountered while trying to call " + command +
                      ".  Please check to ensure that the program exists.");
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(fs::exists(settings_));
  EXPECT_TRUE(launcher_.opened.empty());
}

// The typesetter's end taken in by a window message's own event loop
// while the run is waited for (here a handler that waits past the end):
// the wait ends with it and the report is made. A wait that missed the
// end would poll for ever; the calculation deadline stops it instead.
TEST_F(LatexReportDialogProgram, ATypesetterEndTakenInByAnotherLoopEndsTheWait) {
  OpenExample();
  const fs::path fake = out_ / "pdflatex";
  std::ofstream(fake) << "#!/bin/sh\n/bin/sleep 0.3\necho '%PDF-1.4' > projectile_report.pdf\n";
  fs::permissions(fake, fs::perms::owner_all);
  TMakeLatexDlg& dialog = ShowDialog();
  model_->TypesetterPath = fake.string();
  QTimer::singleShot(0, testing::TestScope(), [] { QTest::qWait(2000); });
  bool stopped = false;
  {
    TCommandContext context;
    context.Deadline = DeadlineAfterSeconds(30);
    const TCommandScope command(context);
    QTest::mouseClick(dialog.CreateB, Qt::LeftButton);
    stopped = CalculationDeadlineReached();
  }
  EXPECT_FALSE(stopped);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(fs::exists(out_ / "projectile_report.pdf"));
}

// A request to stop the calculation (here the calculation deadline's)
// stops a typesetter that runs on: the dialog stays, no PDF is left, and
// the next calculation is not asked to stop.
TEST_F(LatexReportDialogProgram, AStopRequestEndsATypesetterThatRunsOn) {
  OpenExample();
  const fs::path fake = out_ / "pdflatex";
  std::ofstream(fake) << "#!/bin/sh\necho '%PDF-1.4' > projectile_report.pdf\nexec /bin/sleep 60\n";
  fs::permissions(fake, fs::perms::owner_all);
  TMakeLatexDlg& dialog = ShowDialog();
  model_->TypesetterPath = fake.string();
  QElapsedTimer clock;
  qint64 took = 0;
  {
    TCommandContext context;
    context.Deadline = DeadlineAfterSeconds(1);
    const TCommandScope command(context);
    clock.start();
    QTest::mouseClick(dialog.CreateB, Qt::LeftButton);
    took = clock.elapsed();
  }
  EXPECT_LT(took, 30000);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(fs::exists(out_ / "projectile_report.pdf"));
  EXPECT_FALSE(CoreState.AbortRequested);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_TRUE(launcher_.opened.empty());
}

// Browse and Setup take what their file dialogs give (a cancelled one
// changes nothing); the margin unit converts the margins, the plot width's
// unit only changes its label.
TEST_F(LatexReportDialogProgram, BrowseSetupAndUnitButtons) {
  OpenExample();
  ASSERT_NE(AddSamplePlot(), nullptr);  // the plot width belongs to an enabled box
  TMakeLatexDlg& dialog = ShowDialog();
  std::string chosen = (out_ / "other.tex").string();
  dialog.ChooseReportFile = [&chosen](const std::string&) { return chosen; };
  dialog.ChooseTypesetter = [&chosen]() { return chosen; };
  QTest::mouseClick(dialog.Browse, Qt::LeftButton);
  EXPECT_EQ(dialog.LatexFNE->text().toStdString(), chosen);
  chosen = "/opt/texlive/bin/pdflatex";
  QTest::mouseClick(dialog.ConfigureB, Qt::LeftButton);
  EXPECT_EQ(model_->TypesetterPath, chosen);
  chosen.clear();
  QTest::mouseClick(dialog.Browse, Qt::LeftButton);
  QTest::mouseClick(dialog.ConfigureB, Qt::LeftButton);
  EXPECT_EQ(dialog.LatexFNE->text().toStdString(), (out_ / "other.tex").string());
  EXPECT_EQ(model_->TypesetterPath, "/opt/texlive/bin/pdflatex");

  dialog.TopMarginE->setText("0.5");
  QTest::mouseClick(dialog.incmP, Qt::LeftButton);
  EXPECT_EQ(dialog.incmP->text(), "cm");
  EXPECT_EQ(dialog.TextWidthE->text(), "16.51");  // 6.5 x 2.54
  EXPECT_EQ(dialog.TopMarginE->text(), "1.27");    // 0.5 x 2.54
  QTest::mouseClick(dialog.incmPPlot, Qt::LeftButton);
  EXPECT_EQ(dialog.incmPPlot->text(), "cm");
  EXPECT_EQ(dialog.PlotWidthE->text(), "5.0");
  EXPECT_EQ(dialog.inCmPDiag->text(), "in");
  QTest::mouseClick(dialog.inCmPDiag, Qt::LeftButton);
  EXPECT_EQ(dialog.inCmPDiag->text(), "in") << "the diagram's box is disabled without a diagram";
}

TEST_F(LatexReportDialogProgram, WithoutAPdfCreateWritesReportAndSettingsOnly) {
  OpenExample();
  TMakeLatexDlg& dialog = ShowDialog();
  QTest::mouseClick(dialog.doPDFCB, Qt::LeftButton);
  EXPECT_FALSE(dialog.doPDFCB->isChecked());
  EXPECT_FALSE(dialog.ShowPDFCB->isEnabled());
  EXPECT_FALSE(dialog.ShowPDFCB->isChecked());
  dialog.TitleE->setText("Kept title");
  QTest::mouseClick(dialog.CreateB, Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(fs::exists(out_ / "projectile_report.tex"));
  EXPECT_FALSE(fs::exists(out_ / "projectile_report.pdf"));
  const std::vector<std::string> lines = ReadLatexSettings(settings_);
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[3], "Kept title");
  EXPECT_EQ(lines[14], "0 0 1 ");
  EXPECT_TRUE(launcher_.opened.empty());

  // The next showing for the same report restores the title and the switches.
  dialog_.reset();
  TMakeLatexDlg& again = ShowDialog();
  EXPECT_EQ(again.TitleE->text(), "Kept title");
  EXPECT_FALSE(again.doPDFCB->isChecked());
  EXPECT_FALSE(again.ShowPDFCB->isEnabled());
}

// A report of that name exists already (and the printout beside it keeps
// the document's name): Create asks first; No keeps the old report and
// the dialog, Yes writes the new one.
TEST_F(LatexReportDialogProgram, CreateAsksBeforeReplacingAnEarlierReport) {
  OpenExample();
  TMakeLatexDlg& dialog = ShowDialog();
  dialog.doPDFCB->setChecked(false);
  const fs::path report = out_ / "projectile_report.tex";
  ASSERT_EQ(dialog.LatexFNE->text().toStdString(), report.string());
  { std::ofstream(report, std::ios::binary) << "an earlier report"; }
  { std::ofstream(out_ / "projectile.pdf", std::ios::binary) << "the printout"; }
  std::string asked;
  testing::AnswerNextMessageBox(QMessageBox::No, &asked);
  QTest::mouseClick(dialog.CreateB, Qt::LeftButton);
  EXPECT_EQ(asked, "The file " + report.string() + " already exists.  Replace it with this report?");
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(FileBytes(report), "an earlier report");
  testing::AnswerNextMessageBox(QMessageBox::Yes);
  QTest::mouseClick(dialog.CreateB, Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_NE(FileBytes(report).find("\\begin{document}"), std::string::npos);
  EXPECT_EQ(FileBytes(out_ / "projectile.pdf"), "the printout");
}

TEST_F(LatexReportDialogProgram, CreateTypesetsTheExample) {
  if (std::system("pdflatex --version > /dev/null 2>&1") != 0 || !testing::HavePoppler())
    GTEST_SKIP() << "pdflatex (texlive-latex-base) or poppler-utils missing";
  OpenExample();
  TPlotRecord* plot = AddSamplePlot();
  ASSERT_NE(plot, nullptr);
  plot->PlotName = "Sample";
  plot->PrintSelectedSaved = true;
  OpenDocumentPlotWindow();
  ASSERT_NE(PlotWindow(), nullptr);
  const struct { bool display; bool remove; } cases[] = {{true, false}, {false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.remove ? "display off, delete on" : "display on, delete off");
    launcher_.opened.clear();
    TMakeLatexDlg& dialog = ShowDialog();
    dialog.SearchPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    dialog.TitleE->setText("Projectile report");
    dialog.ShowPDFCB->setChecked(c.display);
    dialog.DeleteTEXCB->setChecked(c.remove);
    // The second report replaces the first one's PDF when the user agrees.
    if (c.remove) testing::AnswerNextMessageBox(QMessageBox::Yes);
    QTest::mouseClick(dialog.CreateB, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const fs::path pdf = out_ / "projectile_report.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_FALSE(fs::exists(out_ / "projectile_report.aux"));
    EXPECT_FALSE(fs::exists(out_ / "projectile_report.log"));
    EXPECT_EQ(fs::exists(out_ / "projectile_report.tex"), !c.remove);
    EXPECT_EQ(fs::exists(out_ / "projectile_report_P1.jpg"), !c.remove);
    EXPECT_EQ(launcher_.opened, c.display ? std::vector<std::string>{pdf.string()} : std::vector<std::string>{});
    EXPECT_EQ(ReadLatexSettings(settings_).size(), 15u);

    const std::string first = testing::PdfPageText(pdf.string(), 1);
    EXPECT_NE(first.find("Projectile report"), std::string::npos) << first;
    if (c.remove) continue;
    const std::string png = testing::RenderPdfPage(pdf.string(), 1, 60, (out_ / "page1").string());
    QImage page(QString::fromStdString(png));
    ASSERT_FALSE(page.isNull());
    testing::SaveTestPicture(page, "latex_dialog_report_page1.png");
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 2000) << "the first page has the title, equations and the plot on it";
    dialog_.reset();
  }
}

// Through the File menu's command: the dialog comes up modally for the
// document; Cancel closes it and leaves the plots' choices as they were.
TEST_F(LatexReportDialogProgram, MenuCommandShowsTheDialogAndCancelKeepsChoices) {
  OpenExample();
  for (int i = 0; i < 2; ++i) {
    TPlotRecord* plot = AddSamplePlot();
    ASSERT_NE(plot, nullptr);
    plot->PrintSelected = plot->PrintSelectedSaved = (i == 0);
  }
  InstallMainWindowCommands(*window_);
  InstallLatexReportDialog();
  std::string plotsCaption;
  bool seen = false;
  auto* poll = new QTimer(testing::TestScope());
  int ticks = 0;
  QObject::connect(poll, &QTimer::timeout, [&, poll] {
    auto* dialog = dynamic_cast<TMakeLatexDlg*>(QApplication::activeModalWidget());
    if (++ticks > 500) poll->stop();
    if (!dialog || !dialog->isVisible()) return;
    poll->stop();
    seen = true;
    plotsCaption = dialog->PlotsBox->title().toStdString();
    PlotsState.PlotList[1]->PrintSelected = true;  // as a selection would
    QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton);
  });
  poll->start(10);
  ASSERT_NE(window_->Action("CreateLaTEXreport1"), nullptr);
  window_->Action("CreateLaTEXreport1")->trigger();
  EXPECT_TRUE(seen);
  EXPECT_EQ(plotsCaption, "[1] Plot");
  EXPECT_TRUE(PlotsState.PlotList[0]->PrintSelected);
  EXPECT_FALSE(PlotsState.PlotList[1]->PrintSelected);
  EXPECT_FALSE(fs::exists(fs::path(dir_) / "VOQ_TEX.ini"));
}

}  // namespace latex_dialog_program_test
}  // namespace voq
