// The LaTeX report of the bundled projectile example in the program: its
// Equations, Solution, a Parametric table of four launch angles, a plot of
// the range and a diagram, the pictures saved through the Plot and Diagram
// windows, typeset by pdflatex (Debian texlive-latex-base with
// texlive-fonts-recommended) and read back with poppler's pdftotext and
// pdftoppm.
#include <gtest/gtest.h>

#include <QImage>
#include <QTabBar>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "core/calc_state.h"
#include "core/file_replace.h"
#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"
#include "language/export_after_run.h"
#include "diagram/qt/diagram_form.h"
#include "language/language_state.h"
#include "latex/latex_report.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "pdf_text.h"
#include "platform/scripted_platform.h"
#include "plot_windows_fixture.h"
#include "plots/plot_records.h"
#include "plots/plots_state.h"
#include "plots/qt/plot_form.h"
#include "qt_app.h"
#include "session/compile_driver.h"
#include "shell/diagram_window.h"
#include "shell/latex_report_pictures.h"
#include "tables/table_model.h"
#include "tables/table_runs.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

class LatexReportProgram : public testing::PlotWindowsTest {
 protected:
  LatexReportProgram() : PlotWindowsTest("voq_latexreport", {900, 640}) {}
  void TearDown() override {
    DiagramState.MainDiagram.ItemList.clear();
    DiagramState.MainDiagram.ObjectList.clear();
    PlotWindowsTest::TearDown();
  }

  // The example's text with the editor's CR LF line ends, compiled (its
  // launch angle comes from the table's runs).
  void CompileExample() {
    std::ifstream in(std::string(VOQ_EXAMPLES_DIR) + "/projectile.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string equations;
    for (const char c : text.str()) {
      if (c == '\n') equations.push_back('\r');
      equations.push_back(c);
    }
    Equations().SetText(equations);
    ModelState.EquationsCompiled = false;
    ModelState.CheckOnlyMode = true;
    CompileEquations(false, false);
    ModelState.CheckOnlyMode = false;
    ASSERT_LE(CoreState.CalcErrorCode, 0);
  }
  static int32_t MainIndex(const char* name) {
    TProgramUnitRecord* saved = ModelState.CurrentProgramUnit;
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    const int32_t i = FindVariable(name);
    ModelState.CurrentProgramUnit = saved;
    return i;
  }
  // The runs of examples/projectile_runs.csv: theta -10, 15, 30, 45.
  TTableForm* RunTable() {
    TablesState.ParametricColumnOrder = {0, MainIndex("theta"), MainIndex("R"), MainIndex("t_f"), MainIndex("H")};
    TablesState.TableRowCounts[1] = 4;
    TablesState.TableColumnCounts[1] = 4;
    TTableForm* f = CreateTableForm(kParametricTableKind);
    f->TableName = "Launch angles";
    f->TabCaptions = {"Launch angles"};
    f->TabIndex = 0;
    f->MultipleTableRefresh();
    LanguageState.FirstRun = 1;
    TablesState.LastRun = 4;
    const double angles[] = {-10, 15, 30, 45};
    for (int32_t r = 1; r <= 4; ++r) f->SetmyCell(0, 1, angles[r - 1], r, 1, 1);
    RunSolveTable();
    return f;
  }
};

// A plot's picture for the report replaces the picture of an earlier
// report only once it is whole: on a full disk the old one stays, the
// window names the file, and the report is told it failed.
TEST_F(LatexReportProgram, APlotPictureOnAFullDiskKeepsTheOldPicture) {
  TPlotRecord* plot = AddSamplePlot();
  ASSERT_NE(plot, nullptr);
  PlotsState.CurrentPlotNumber = 1;
  OpenDocumentPlotWindow();
  ASSERT_NE(PlotWindow(), nullptr);
  TDiagramWindows diagrams(*window_);
  TLatexReportPictures pictures(PlotWindow(), diagrams.Form());
  const std::string path = dir_ + "/report_P1.jpg";
  std::ofstream(path, std::ios::binary) << "the old picture";
  ScriptedPlatform scripted;
  {
    ScopedPlatform scoped(scripted);
    SetFileWriteLimit(0);
    EXPECT_FALSE(pictures.SavePlotJpeg(path, 75));
    SetFileWriteLimit(-1);
  }
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the old picture");
  ASSERT_EQ(scripted.alerts.size(), 1u);
  EXPECT_NE(scripted.alerts[0].text.find(path), std::string::npos) << scripted.alerts[0].text;
  // With room, the new picture takes its place.
  EXPECT_TRUE(pictures.SavePlotJpeg(path, 75));
  EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull());
}

TEST_F(LatexReportProgram, BundledExampleTypesets) {
  if (std::system("pdflatex --version > /dev/null 2>&1") != 0 || !testing::HavePoppler())
    GTEST_SKIP() << "pdflatex (texlive-latex-base) or poppler-utils missing";
  CompileExample();
  TTableForm* table = RunTable();
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  (*TablesState.TableLists[1])[0]->PrintSelected = 1;
  // Two plots: the range over the launch angle (chosen) and a sample (not
  // chosen), the second one shown.
  TPlotRecord* range = AddSamplePlot();
  ASSERT_NE(range, nullptr);
  range->PlotName = "Range over launch angle";
  TPlotLineRecord* curve = range->Axes.FirstCurve;
  curve->XValues.clear();
  curve->YValues.clear();
  for (int32_t r = 1; r <= 4; ++r) {
    curve->XValues.push_back(FindColumn(table->Columns, 1)->Cell(r));
    curve->YValues.push_back(FindColumn(table->Columns, 2)->Cell(r));
  }
  curve->NPoints = 4;
  curve->XMin = -10;
  curve->XMax = 50;
  curve->YMax = 50;
  range->PrintSelected = true;
  TPlotRecord* other = AddSamplePlot();
  ASSERT_NE(other, nullptr);
  other->PlotName = "Other";
  PlotsState.CurrentPlotNumber = 2;
  OpenDocumentPlotWindow();
  TPlotForm* plot = PlotWindow();
  ASSERT_NE(plot, nullptr);
  ASSERT_EQ(plot->PlotTabControl()->currentIndex(), 1);

  TDiagramWindows diagrams(*window_);
  TDiagramItemRecord* item = NewDiagramText("Projectile launcher", kDiagramTextItem, 0);
  item->Bounds = {40, 30, 9999, 9999};
  item->Pending = 0;
  item->FontSize = 14;
  TGraphicObjectRecord box;
  box.ObjectKind = 1;
  box.ObjectRect = {30, 20, 260, 80};
  DiagramState.MainDiagram.ObjectList.push_back(box);
  // The Diagram window is never shown: the report still pictures its items.

  const std::filesystem::path out = voq::testing::TestOutputFolder("shell") / "latex_report";
  std::filesystem::remove_all(out);
  std::filesystem::create_directories(out);
  TLatexReportOptions options;
  options.ReportPath = (out / "projectile-report.tex").string();
  options.Title = "Projectile report";
  options.PlotWidth = "4.0";
  options.DiagramWidth = "3.0";
  TLatexReportPictures pictures(plot, diagrams.Form());
  ASSERT_TRUE(WriteLatexReport(options, pictures));

  // The pictures beside the report, each a readable JPEG.
  EXPECT_EQ(options.PictureFiles,
            (std::vector<std::string>{"projectilereport_D.jpg", "projectilereport_P1.jpg"}));
  const auto ink = [](const QImage& image) {
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return dark;
  };
  for (const std::string& name : options.PictureFiles) {
    QImage image(QString::fromStdString((out / name).string()));
    ASSERT_FALSE(image.isNull()) << name;
    // The diagram at three times its size: the box (230 x 60) and the label.
    EXPECT_GT(image.width(), 3 * 230) << name;
    EXPECT_GT(ink(image), 1000) << name;
    image.save(QString::fromStdString((out / (name + ".png")).string()), "PNG");
  }
  // The plot window shows the plot it showed before.
  EXPECT_EQ(PlotsState.CurrentPlotNumber, 2);
  EXPECT_EQ(plot->PlotTabControl()->currentIndex(), 1);
  EXPECT_EQ(table->TabIndex, 0);

  const std::string command =
      "cd '" + out.string() +
      "' && pdflatex -interaction=nonstopmode -halt-on-error projectile-report.tex > run.log 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream log(out / "projectile-report.log");
  std::string errors;
  for (std::string line; std::getline(log, line);)
    if (line.rfind("! ", 0) == 0) errors += line + "\n";
  EXPECT_EQ(status, 0) << errors;
  EXPECT_EQ(errors, "");
  const std::string pdf = (out / "projectile-report.pdf").string();
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string first = testing::PdfPageText(pdf, 1);
  EXPECT_NE(first.find("Projectile report"), std::string::npos) << first;
  EXPECT_NE(first.find("Equations"), std::string::npos) << first;

  const std::string png = testing::RenderPdfPage(pdf, 1, 60, (out / "latex_report_page1").string());
  QImage page(QString::fromStdString(png));
  ASSERT_FALSE(page.isNull());
  testing::SaveTestPicture(page, "latex_report_page1.png");
  // 8.5 x 11 in at 60 dpi, with ink on it: the title, the diagram picture
  // and the first equations.
  EXPECT_EQ(page.width(), 510);
  EXPECT_EQ(page.height(), 660);
  EXPECT_GT(ink(page), 2000);
}

}  // namespace
}  // namespace voq
