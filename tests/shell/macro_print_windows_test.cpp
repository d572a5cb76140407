// The print, clipboard, window and word-processor macro commands against
// the program's real windows on the offscreen platform: PRINT into a PDF
// read back with poppler, COPY and PASTE through the system clipboard,
// SHOW on the Windows menu's states, and a report assembled in the
// word-processor document and read back from its ODF and HTML files.
#include "shell/macro_print_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../pdf_text.h"
#include "core/calc_state.h"
#include "core/file_replace.h"
#include "core/help_text.h"
#include "core/message_ids.h"
#include "core/program_flags.h"
#include "diagram/diagram_model.h"
#include "language/export_after_run.h"
#include "language/language_state.h"
#include "macros/macro_interpreter.h"
#include "macros/macro_window.h"
#include "macros/macro_word_commands.h"
#include "macros/qt/macro_form.h"
#include "macros/qt/word_document.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "output/output_state.h"
#include "output/print_engine.h"
#include "platform/qt/qt_platform.h"
#include "platform/scripted_platform.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"
#include "plots/qt/plot_form.h"
#include "qt_app.h"
#include "kept_record.h"
#include "shell/diagram_window.h"
#include "shell/macro_host_shell.h"
#include "shell/main_window.h"
#include "shell/plot_window.h"
#include "shell/print_dlg.h"
#include "shell/print_surfaces.h"
#include "documents/documents_state.h"
#include "documents/print_setup.h"
#include "shell/shell_state.h"
#include "shell/table_windows.h"
#include "tables/qt/table_window.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

class PdfDevices : public PrintDevices {
 public:
  explicit PdfDevices(std::string path) : path_(std::move(path)) {}
  PrintSurface* Printer() override {
    printer_ = std::make_unique<QtPrinterSurface>(path_);
    return printer_.get();
  }
  PrintSurface* Preview() override { return nullptr; }

 private:
  std::string path_;
  std::unique_ptr<QtPrinterSurface> printer_;
};

class OpenedFiles : public HelpLauncher {
 public:
  void OpenInBrowser(const std::string& target) override { opened.push_back(target); }
  std::vector<std::string> opened;
};

// Pixels darker than the paper.
int MacroInk(const QImage& image) {
  int ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ink += image.pixelColor(x, y).lightness() < 160 ? 1 : 0;
  return ink;
}

class MacroPrintWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = testing::MakeTempFolder("voq_macroprint");
    CoreState.ProgramDirectory = dir_;
    window_ = std::make_unique<TVOQ_D>();
    window_->InstallHostServices(platform_);
    window_->FormCreate(dir_);
    SetProgressView(&quietProgress_);
    window_->resize(1000, 700);
    window_->show();
    tables_ = std::make_unique<TTableWindows>(*window_);
    SetDocumentWindows(tables_.get());
    plots_ = std::make_unique<TPlotWindows>(*window_);
    diagram_ = std::make_unique<TDiagramWindows>(*window_);
    windows_ = dynamic_cast<TShellMacroPrintWindows*>(&MacroWindowsHost());
    ASSERT_NE(windows_, nullptr) << "the main window installs the macro windows";
    windows_->Launcher = &opened_;
    CoreState.MacroPlayingFromWindow = false;
    QGuiApplication::clipboard()->clear();
  }
  void TearDown() override {
    delete MacrosState.MacroWindow;
    SetPrintDevices(nullptr);
    diagram_.reset();
    plots_.reset();
    tables_->CloseTableWindows();
    SetDocumentWindows(nullptr);
    tables_.reset();
    window_.reset();
    RestoreInstalledHost();
    ResetPlotsState();
    ResetDiagramState();
    QGuiApplication::clipboard()->clear();
    std::filesystem::remove_all(dir_);
  }
  static std::string OutputPath(const std::string& name) {
    const std::string dir = voq::testing::TestOutputFolder("macro_print").string();
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
  }
  std::string WriteMacro(const std::string& text) const {
    const std::string path = dir_ + "/run.vmf";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    std::ifstream in(MacrosState.MacroLogPath);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Solves P = T^2/4 with T = 3 (P = 2.25 by hand) through the Calculate
  // menu, which makes the Solution window.
  void Solve() {
    window_->EquationForm()->SetText("\"Pump sizing\"\nP = T^2/4\nT = 3");
    window_->Action("Solve1")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return ModelState.SolutionAvailable; }, 10000));
  }
  // A Parametric table of T = 1..10 and P = T^2/4, and two plots of it.
  void TableAndPlots() {
    TProgramUnitRecord* saved = ModelState.CurrentProgramUnit;
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    TablesState.ParametricColumnOrder = {0, FindVariable("T"), FindVariable("P")};
    ModelState.CurrentProgramUnit = saved;
    TablesState.TableRowCounts[1] = 10;
    TablesState.TableColumnCounts[1] = 2;
    TTableForm* f = CreateTableForm(kParametricTableKind);
    f->TableName = "Table 1";
    f->MultipleTableRefresh();
    f->TabIndex = 0;
    LanguageState.FirstRun = 1;
    TablesState.LastRun = 10;
    for (int32_t r = 1; r <= 10; ++r) {
      f->SetmyCell(0, 1, Extended(r), r, 1, 1);
      f->SetmyCell(0, 1, Extended(r) * r / 4, r, 2, 0);
    }
    window_->Action("ParametricTable1")->trigger();
    for (const char* line : {"NEWPLOT TABLE PAR1 X=T Y=P", "NEWPLOT TABLE PAR1 X=P Y=T"}) {
      bool handled = false;
      CoreState.CalcErrorCode = 0;
      ExecuteMacroCommand(line, handled, true);
      ASSERT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
    }
    ASSERT_EQ(PlotsState.PlotList.size(), 2u);
  }
  static void DiagramText(const char* text) {
    TDiagramItemRecord* item = NewDiagramText(text, kDiagramTextItem, 0);
    item->Bounds = {40, 40, 9999, 9999};
    item->Pending = 0;
    item->FontSize = 16;
  }

  std::string dir_;
  QtPlatform platform_;
  ProgressView quietProgress_;
  OpenedFiles opened_;
  std::unique_ptr<TVOQ_D> window_;
  std::unique_ptr<TTableWindows> tables_;
  std::unique_ptr<TPlotWindows> plots_;
  std::unique_ptr<TDiagramWindows> diagram_;
  TShellMacroPrintWindows* windows_ = nullptr;
};

TEST_F(MacroPrintWindowsTest, PrintDiagramSolutionAndPlotTwoIntoOnePdfInThatOrder) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed: no PDF";
  ASSERT_TRUE(testing::HavePoppler()) << "pdftotext is missing: install poppler-utils";
  Solve();
  TableAndPlots();
  DiagramText("Centrifugal pump sketch");
  diagram_->ShowDiagramWindow();
  const std::string pdf = OutputPath("print_diag_sol_plot2.pdf");
  std::filesystem::remove(pdf);
  PdfDevices devices(pdf);
  SetPrintDevices(&devices);
  MacrosState.MacroFileName = dir_ + "/REPORT.VMF";
  RunMacro(WriteMacro("PRINT DIAG SOL PLOT2\n"), false);
  SetPrintDevices(nullptr);
  EXPECT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
  EXPECT_FALSE(OutputState.Printing);
  const auto log = Log();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[1], "Printing  DIAG SOL PLOT2");
  EXPECT_EQ(PlotsState.PlotWorkingCopy.ShownPlotNumber, 2) << "plot 2's tab stays selected";

  ASSERT_TRUE(std::filesystem::exists(pdf));
  const int pages = [&] {
    int n = 0;
    while (!testing::PdfPageText(pdf, n + 1).empty()) ++n;
    return n;
  }();
  ASSERT_GE(pages, 1);
  std::string all;
  for (int page = 1; page <= pages; ++page) {
    all += testing::PdfPageText(pdf, page);
    const std::string png =
        testing::RenderPdfPage(pdf, page, 60, OutputPath("print_diag_sol_plot2_page" + std::to_string(page)));
    const QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull()) << png;
    EXPECT_GT(MacroInk(image), 500) << "page " << page << " is blank";
  }
  const std::string text = testing::WithoutBlanks(all);
  // The diagram's item, then the Solution window's listing (P = 2.25 by
  // hand), then plot 2, whose axes are P (x) and T (y).
  const size_t diagram = text.find("Centrifugalpumpsketch");
  const size_t solution = text.find("P=2.25");
  // The header names the job: the (untitled) document from the macro file,
  // whose path begins the line (the page's width may end a long one).
  const size_t header = text.find("File:from" + testing::WithoutBlanks(MacrosState.MacroFileName).substr(0, 24));
  ASSERT_NE(diagram, std::string::npos) << all;
  ASSERT_NE(solution, std::string::npos) << all;
  ASSERT_NE(header, std::string::npos) << all;
  EXPECT_LT(header, diagram);
  EXPECT_LT(diagram, solution);
  // Right after the listing's last value (T = 3) comes plot 2, whose y
  // axis is T from 10 down to 0 with its title beside it; plot 1's would be
  // P up to 25. The title prints turned, as on screen, so where the text
  // reader puts it among the labels is its own affair.
  const size_t last = text.find("T=3", solution);
  ASSERT_NE(last, std::string::npos) << all;
  std::string axis = text.substr(last + 3, 13);
  const size_t title = axis.find('T');
  ASSERT_NE(title, std::string::npos) << all;
  axis.erase(title, 1);
  EXPECT_EQ(axis, "109876543210") << all;
  // One job: the header's page numbers count 1, 2, ... across the items.
  for (int page = 1; page <= pages; ++page)
    EXPECT_NE(testing::PdfPageText(pdf, page).find("Page " + std::to_string(page)), std::string::npos);
}

// PRINT into a PDF goes through the checked writer: a PDF that cannot be
// written (its folder missing, the disk full as the PDF replaces the old
// one) is named with the cause, the old PDF stays whole, no temporary is
// left, and the macro stops before its next line.
TEST_F(MacroPrintWindowsTest, APdfThatCannotBeWrittenIsNamedAndStopsTheMacro) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed: no PDF";
  Solve();
  struct Case {
    const char* What;
    std::string Pdf;
    int64_t Room;  // bytes the disk takes; -1: room enough
    std::string Text;
  };
  const std::string old = dir_ + "/doc.pdf";
  const Case cases[] = {
      {"no such folder", dir_ + "/none/doc.pdf", -1,
       "The file " + dir_ + "/none/doc.pdf could not be written: its folder does not exist."},
      {"a full disk", old, 100, "The file " + old + " could not be written: the disk is full."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    std::ofstream(old, std::ios::binary) << "%PDF the old one";
    const std::string after = dir_ + "/after.txt";
    PdfDevices devices(c.Pdf);
    SetPrintDevices(&devices);
    ScriptedPlatform scripted;
    ScopedPlatform scoped(scripted);
    CoreState.CalcErrorCode = 0;
    SetFileWriteLimit(c.Room);
    RunMacro(WriteMacro("PRINT SOL\nSAVESOL " + after + "\n"), false);
    SetFileWriteLimit(-1);
    SetPrintDevices(nullptr);
    EXPECT_FALSE(OutputState.Printing);
    ASSERT_EQ(scripted.alerts.size(), 1u);
    EXPECT_EQ(scripted.alerts[0].text, c.Text);
    EXPECT_FALSE(std::filesystem::exists(after)) << "the line after PRINT ran";
    std::ifstream in(old, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "%PDF the old one");
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_))
      EXPECT_NE(e.path().filename().string().rfind("~$", 0), 0u) << e.path();
  }
  // With room the PDF replaces the old one whole.
  PdfDevices devices(old);
  SetPrintDevices(&devices);
  CoreState.CalcErrorCode = 0;
  RunMacro(WriteMacro("PRINT SOL\n"), false);
  SetPrintDevices(nullptr);
  EXPECT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
  std::ifstream in(old, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
  EXPECT_NE(bytes.find("%%EOF"), std::string::npos);
}

// PRINT of an untitled document with a person there: the printout's name
// is asked in a real file dialog. Esc there says the print was cancelled
// (not "Printer initialization failed"), writes nothing and stops the
// macro before its next line.
TEST_F(MacroPrintWindowsTest, EscInThePrintoutsNameDialogSaysThePrintWasCancelled) {
  if (!PrintGoesToPdfFile()) GTEST_SKIP() << "a printer is installed: the job would go to it";
  window_->FileName.clear();
  window_->EquationForm()->SetText("x = 3");
  const std::string after = dir_ + "/after.vmf";
  bool asked = false;
  QStringList boxes;
  auto* poll = new QTimer(testing::TestScope());
  QObject::connect(poll, &QTimer::timeout, poll, [&asked, &boxes, poll, tries = 0]() mutable {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      boxes << box->text();
      QTest::keyClick(box, Qt::Key_Return);
    } else if (modal != nullptr && modal->inherits("QFileDialog")) {
      asked = true;
      QTest::keyClick(modal, Qt::Key_Escape);
    } else if (++tries > 500) {
      poll->stop();
    }
  });
  poll->start(10);
  const TMacroRunResult run = RunMacro(WriteMacro("PRINT EQU\nSAVE " + after + "\n"), false);
  poll->stop();
  EXPECT_TRUE(asked);
  EXPECT_EQ(boxes, QStringList{"The print was cancelled."});
  EXPECT_TRUE(run.Stopped);
  EXPECT_EQ(run.Message, "The print was cancelled.");
  EXPECT_FALSE(OutputState.Printing);
  EXPECT_FALSE(std::filesystem::exists(after)) << "the line after PRINT ran";
}

// PRINT stopped by an item's error (SOL before any solve: error 367) writes
// nothing, after the equations' page was begun: the PDF of before stays as
// it was and no draft is left; the macro stops before its next line. A
// whole PRINT afterwards writes the PDF, and its page header names the
// document alone when no Macro window's file gives a macro name (never a
// bare "from"). Boxes are answered by keys of the real platform.
TEST_F(MacroPrintWindowsTest, APrintStoppedByAnItemsErrorWritesNothing) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed: no PDF";
  ASSERT_TRUE(testing::HavePoppler()) << "pdftotext is missing: install poppler-utils";
  window_->EquationForm()->SetText("P = T^2/4\nT = 3");
  ASSERT_FALSE(ModelState.SolutionAvailable);
  const std::string pdf = dir_ + "/doc.pdf";
  const std::string after = dir_ + "/after.txt";
  std::ofstream(pdf, std::ios::binary) << "%PDF the old one";
  PdfDevices devices(pdf);
  SetPrintDevices(&devices);
  MacrosState.MacroFileName.clear();
  CoreState.CalcErrorCode = 0;
  std::string said;
  QPointer<QTimer> answer = testing::AnswerNextMessageBox(QMessageBox::Ok, &said);
  RunMacro(WriteMacro("PRINT EQU SOL\nSAVESOL " + after + "\n"), false);
  delete answer.data();
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgPrintError);
  EXPECT_FALSE(OutputState.Printing);
  EXPECT_FALSE(std::filesystem::exists(after)) << "the line after PRINT ran";
  {
    std::ifstream in(pdf, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "%PDF the old one");
  }
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir_))
    EXPECT_NE(e.path().filename().string().rfind("~$", 0), 0u) << e.path();

  Solve();
  CoreState.CalcErrorCode = 0;
  RunMacro(WriteMacro("PRINT EQU SOL\n"), false);
  SetPrintDevices(nullptr);
  EXPECT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
  const std::string page = testing::PdfPageText(pdf, 1);
  EXPECT_NE(testing::WithoutBlanks(page).find("P=T^2/4"), std::string::npos) << page;
  const size_t header = page.find("File:");
  ASSERT_NE(header, std::string::npos) << page;
  const std::string headerLine = page.substr(header, page.find('\n', header) - header);
  EXPECT_EQ(headerLine.find(" from"), std::string::npos) << headerLine;
}

TEST_F(MacroPrintWindowsTest, CopyPasteAndShowReachTheWindows) {
  // Before a solution the Residuals item is disabled: nothing is shown.
  RunMacro(WriteMacro("SHOW RESIDUALS\n"), false);
  EXPECT_TRUE(ShellState.WindowList[kResidualsWindow] == nullptr ||
              !ShellState.WindowList[kResidualsWindow]->isVisible());
  Solve();
  // With a solution the item is enabled and the window comes up.
  ASSERT_TRUE(ShellState.WindowList[kResidualsWindow] == nullptr ||
              !ShellState.WindowList[kResidualsWindow]->isVisible());
  RunMacro(WriteMacro("SHOW RESIDUALS\n"), false);
  ASSERT_NE(ShellState.WindowList[kResidualsWindow], nullptr);
  EXPECT_TRUE(QTest::qWaitFor([] { return ShellState.WindowList[kResidualsWindow]->isVisible(); }, 5000));
  TableAndPlots();
  RunMacro(WriteMacro("COPY SolutionWindow\n"), false);
  const QString solutionText = QGuiApplication::clipboard()->text();
  EXPECT_TRUE(solutionText.contains(QStringLiteral("P=2.25")) || solutionText.contains(QStringLiteral("P = 2.25")))
      << solutionText.toStdString();

  RunMacro(WriteMacro("Copy PlotWindow 2\n"), false);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasImage()) << "the whole plot as a picture";
  EXPECT_EQ(PlotsState.PlotWorkingCopy.ShownPlotNumber, 2);

  window_->EquationForm()->SetText("x = 1\ny = 2\nzeta = 3");
  RunMacro(WriteMacro("COPY EQUATION L2:L3C4\n"), false);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "y = 2\nzeta");
  EXPECT_EQ(window_->EquationForm()->Editor()->textCursor().selectedText().size(), 10);

  QGuiApplication::clipboard()->setText(QStringLiteral("7\r\n8"));
  RunMacro(WriteMacro("PASTE PARAMETRIC 'Table 1' R3 C1\n"), false);
  EXPECT_EQ(TablesState.TableForms[1]->Columns->Cell(3), 7);
  EXPECT_EQ(TablesState.TableForms[1]->Columns->Cell(4), 8);

  // PLOT 0 is the plot shown: the Plot window comes up on it.
  plots_->Form()->PlotTabControl()->setCurrentIndex(0);
  ASSERT_TRUE(QTest::qWaitFor([] { return PlotsState.PlotWorkingCopy.ShownPlotNumber == 1; }, 5000));
  RunMacro(WriteMacro("SHOW PLOT 0\n"), false);
  TPlotForm* form = plots_->Form();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000));
  EXPECT_EQ(form->PlotTabControl()->currentIndex(), 0);
  QTest::qWait(50);
  const QImage grab = window_->grab().toImage();
  testing::SaveTestPicture(grab, "macro_show_plot0.png");
  // The shown plot's window holds the curve: something besides the
  // background is drawn in it.
  const QImage plot = form->grab().toImage();
  EXPECT_GT(MacroInk(plot), 200);
}

TEST_F(MacroPrintWindowsTest, WordReportHoldsTheInsertedAndPastedTextInItsOdfFile) {
  Solve();
  const std::string odt = dir_ + "/r.odt";
  const std::string html = dir_ + "/r.htm";
  RunMacro(WriteMacro("WORD.INSERT('Result of run 1')\n"
                      "WORD.FILENEW\n"
                      "WORD.INSERT('Result of run 1')\n"
                      "COPY SolutionWindow\n"
                      "WORD.PASTE\n"
                      "WORD.FILESAVEAS('" + odt + "')\n"
                      "WORD.FILESAVEAS('" + html + "')\n"
                      "WORD.PASTESPECIAL(BITMAP)\n"
                      "WORD.SHOW\n"),
           false);
  // The one report is the INSERT before FILENEW; PASTESPECIAL(BITMAP)
  // finds the Solution window's picture beside its text.
  const auto log = Log();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1], kWordNotOpenText);
  EXPECT_EQ(opened_.opened, (std::vector<std::string>{html}));

  // The ODF file: a zip whose content.xml holds both texts.
  ASSERT_TRUE(std::filesystem::exists(odt));
  const std::string content = testing::CommandOutput("unzip -p '" + odt + "' content.xml");
  EXPECT_NE(content.find("Result of run 1"), std::string::npos) << content;
  EXPECT_NE(content.find("2.25"), std::string::npos) << content;
  // The HTML copy read back with QTextDocument.
  QFile file(QString::fromStdString(html));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QTextDocument back;
  back.setHtml(QString::fromUtf8(file.readAll()));
  const QString text = back.toPlainText();
  EXPECT_TRUE(text.startsWith(QStringLiteral("Result of run 1\n"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("2.25"))) << text.toStdString();
}

TEST_F(MacroPrintWindowsTest, PasteSpecialBitmapWithOnlyTextLogsTheLineAndTheRunGoesOn) {
  QGuiApplication::clipboard()->setText(QStringLiteral("only text"));
  RunMacro(WriteMacro("WORD.NEW\nWORD.PASTESPECIAL(BITMAP)\nWORD.PASTESPECIAL(TEXT)\n"), false);
  const auto log = Log();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1], kWordPasteTypeText);
  auto* document = dynamic_cast<TWordDocument*>(OpenWordProcessor());
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->Document().toPlainText().toStdString(), "only text\n");
}

// PRINTSETUP sets what File > Print Setup sets: the printer (the default
// one, "", when the name is not installed), the document's orientation and
// the copies.
TEST_F(MacroPrintWindowsTest, PrintSetupSetsThePrinterOrientationAndCopiesOfPrintSetup) {
  testing::KeptRecord kept(ShellState.Seams.PrinterNames);
  ShellState.Seams.PrinterNames = [] { return QStringList{QStringLiteral("Office Laser")}; };
  DocumentsState.PrintSetupPrinter = "Office Laser";
  RunMacro(WriteMacro("PRINTSETUP PRINTER 'NO SUCH PRINTER' ORIENTATION LANDSCAPE COPIES 2\n"), false);
  EXPECT_EQ(DocumentsState.PrintSetupPrinter, "");
  EXPECT_TRUE(DocumentsState.PrinterLandscape);
  EXPECT_EQ(DocumentsState.PrintSetupCopies, 2);
  RunMacro(WriteMacro("PRINTSETUP PRINTER 'office laser on usb1' ORIENTATION PORTRAIT COPIES 1\n"), false);
  EXPECT_EQ(DocumentsState.PrintSetupPrinter, "Office Laser");
  EXPECT_FALSE(DocumentsState.PrinterLandscape);
  EXPECT_EQ(DocumentsState.PrintSetupCopies, 1);
  EXPECT_EQ(Log().size(), 2u) << "nothing logged";
  DocumentsState.PrintSetupPrinter.clear();
}

// From the Macro window a WORD problem stops the run in a real message box.
TEST_F(MacroPrintWindowsTest, MacroWindowShowsTheMustBeOpenedTextInARealMessageBox) {
  MacrosState.MacroFileName = dir_ + "/word.vmf";
  CreateMacroWindow(*window_);
  ASSERT_NE(MacrosState.MacroWindow, nullptr);
  MacrosState.MacroWindow->SetLines({"WORD.INSERT('Result of run 1')", "WORD.FILENEW"});
  std::string shown;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &shown);
  QTest::mouseClick(MacrosState.MacroWindow->PlayB(), Qt::LeftButton);
  EXPECT_EQ(shown, kWordNotOpenText);
  EXPECT_EQ(OpenWordProcessor(), nullptr) << "the run stopped before FILENEW";
}

}  // namespace
}  // namespace voq
