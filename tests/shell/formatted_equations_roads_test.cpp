// The Formatted Equations window after each road that brings a document's
// statements in: what the screen shows is the whole page, never the part a
// repaint in the middle of the read drew. The program made as it starts
// (every window family, the File commands, the macro host, the real
// QtPlatform), on a display that repaints the window while the statements
// are read, as a slow display does.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "core/calc_state.h"
#include "core/program_flags.h"
#include "documents/document_files.h"
#include "documents/shell_commands.h"
#include "model/model_state.h"
#include "platform/host.h"
#include "ink_rows.h"
#include "platform/qt/qt_platform.h"
#include "qt_app.h"
#include "results/formatted_equations_form.h"
#include "shell/arrays_window.h"
#include "shell/dde_server.h"
#include "shell/diagram_window.h"
#include "shell/equations_form.h"
#include "shell/file_menu.h"
#include "shell/main_window.h"
#include "shell/main_window_commands.h"
#include "shell/plot_window.h"
#include "shell/shell_state.h"
#include "shell/table_windows.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

// The real platform on a display whose exposure of a window comes late:
// the Formatted Equations window, when shown, is asked once to repaint
// after a read of the statements began (when the clock is first read
// within it), and the clock moves 300 ms at every look, so that the next
// poll of the calculation for Esc lets the event loop run, and with it that
// repaint.
class TLateExposurePlatform : public QtPlatform {
 public:
  int32_t TickCount() override {
    auto* form = dynamic_cast<TFormattedEquationsForm*>(ShellState.WindowList[kFormattedEquationsWindow]);
    const bool reading = ModelState.CompileStartTicks > ModelState.CompileEndTicks;
    if (form != nullptr && form->isVisible() && reading && exposedRead_ != ModelState.CompileStartTicks) {
      exposedRead_ = ModelState.CompileStartTicks;
      form->View()->viewport()->update();
    }
    return ticks_ += 300;
  }

 private:
  int32_t ticks_ = 0;
  int32_t exposedRead_ = -1;
};

// x1 = 1 and x(k) = 2*x(k-1) after it: each statement after the first is
// solved while it is read, which polls for Esc.
std::string Doubling(int statements) {
  std::string text = "x1 = 1";
  for (int k = 2; k <= statements; ++k) text += "\r\nx" + std::to_string(k) + " = 2*x" + std::to_string(k - 1);
  return text;
}

class FormattedEquationsRoadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = testing::MakeTempFolder("voq_fmt_roads");
    window_ = std::make_unique<TVOQ_D>();
    tables_ = std::make_unique<TTableWindows>(*window_);
    plots_ = std::make_unique<TPlotWindows>(*window_);
    diagrams_ = std::make_unique<TDiagramWindows>(*window_);
    SetDocumentWindows(tables_.get());
    SetDirectiveWindows(tables_.get());
    arrays_ = std::make_unique<TArraysWindow>(*tables_, window_.get());
    window_->InstallHostServices(platform_);
    menu_ = std::make_unique<TFileMenu>(*window_);
    tables_->FollowDocumentFiles(*menu_);
    window_->FormCreate(dir_);
    InstallMainWindowCommands(*window_);
    SetProgressView(&quiet_);
    CoreState.ProgramDirectory = dir_;
    window_->resize(1000, 700);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    window_->ShowAndFocus(kEquationsWindow);
  }
  void TearDown() override {
    CoreState.PlayingMacroFile = false;
    tables_->CloseTableWindows();
    SetDocumentWindows(nullptr);
    SetDirectiveWindows(nullptr);
    menu_.reset();
    arrays_.reset();
    diagrams_.reset();
    plots_.reset();
    tables_.reset();
    window_.reset();
    RestoreInstalledHost();
    fs::remove_all(dir_);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  QPlainTextEdit* Editor() const { return window_->EquationForm()->Editor(); }
  static TFormattedEquationsForm* Form() {
    return dynamic_cast<TFormattedEquationsForm*>(ShellState.WindowList[kFormattedEquationsWindow]);
  }
  // The Formatted Equations window on the left, the Equations window to its
  // right, and the Solution window's place below that: nothing covers the
  // page.
  void PlaceWindows() {
    Form()->setGeometry(0, 0, 540, 600);
    window_->EquationForm()->setGeometry(550, 0, 430, 330);
  }
  // The document of the text saved with the Formatted Equations window in
  // front.
  std::string SaveDocument(const std::string& name, const std::string& text) {
    Equations().SetText(text);
    window_->Action("FormattedEquations1")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([] { return Form() != nullptr && Form()->isVisible(); }, 5000));
    PlaceWindows();
    window_->ShowAndFocus(kFormattedEquationsWindow);
    const std::string path = Path(name);
    EXPECT_TRUE(SaveDocumentFile(path, false, false, false));
    return path;
  }
  // What the screen shows of the widget now (the window's backing store,
  // not a fresh paint) and what a paint of it gives.
  QImage OnScreen(QWidget* widget) const {
    const QPoint at = widget->mapTo(window_.get(), QPoint(0, 0));
    return window_->screen()
        ->grabWindow(window_->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }
  static QImage Painted(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // The statements the window shows, after the events of the screen have
  // run: the screen must hold what a paint of the page gives.
  int ShownStatements(const std::string& picture) {
    QTest::qWait(50);
    QWidget* page = Form()->View()->viewport();
    const QImage shown = OnScreen(page);
    testing::SaveTestPicture(shown, picture);
    EXPECT_TRUE(shown == Painted(page)) << "the screen shows another page than the window paints";
    return testing::InkBands(shown);
  }

  std::string dir_;
  TLateExposurePlatform platform_;
  ProgressView quiet_;
  std::unique_ptr<TVOQ_D> window_;
  std::unique_ptr<TTableWindows> tables_;
  std::unique_ptr<TPlotWindows> plots_;
  std::unique_ptr<TDiagramWindows> diagrams_;
  std::unique_ptr<TArraysWindow> arrays_;
  std::unique_ptr<TFileMenu> menu_;
};

// Two and three statements fit the window; forty need its scroll bar.
// Every road that opens a saved document shows all the short ones, and of
// the long one a full window from the first statement and, scrolled to the
// end, the last. (Each showed only the statements read before the first
// poll of the read, 2 to 6 of 9, and nothing drew the rest: a long page got
// the missing repaint from its scroll bar's change.)
TEST_F(FormattedEquationsRoadsTest, EveryRoadOfOpenShowsEveryStatement) {
  const struct {
    const char* name;
    int statements;
  } documents[] = {{"two.VOQ", 2}, {"three.VOQ", 3}, {"nine.VOQ", 9}, {"forty.VOQ", 40}};
  TDdeServer server(*window_);
  for (const auto& d : documents) {
    const std::string document = SaveDocument(d.name, Doubling(d.statements));
    std::ofstream(Path("open.vmf"), std::ios::binary) << "OPEN " << document << "\r\n";
    menu_->RunOpenDialog = [document](const std::string&, const std::string&, std::string& name) {
      name = document;
      return true;
    };
    // The File menu's item of the document, as a list of recent files
    // kept from an earlier run gives it.
    auto recent = [this, document] {
      ModelState.Preferences.RecentFileCount = 8;
      window_->RecentFiles = {document};
      menu_->FixFileNameList();
      for (QAction* a : window_->Menu("File1")->actions()) {
        if (a->text().toStdString() == "1. " + document) {
          a->trigger();
          return;
        }
      }
      ADD_FAILURE() << "no recent file item for " << document;
    };
    const struct {
      const char* road;
      std::function<void()> open;
    } roads[] = {
        {"File > Open", [&] { window_->Action("Open1")->trigger(); }},
        {"a recent file of the File menu", recent},
        {"a macro's OPEN", [&] { ShellCommands().RunMacro(Path("open.vmf"), false); }},
        {"a client's [OPEN]", [&] { EXPECT_EQ(server.Execute("[OPEN " + document + "]"), "ACK CalcsDone"); }},
    };
    for (const auto& r : roads) {
      SCOPED_TRACE(std::string(r.road) + ", " + d.name);
      window_->Action("New1")->trigger();
      ASSERT_FALSE(Form()->isVisible());
      r.open();
      ASSERT_LE(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
      ASSERT_TRUE(QTest::qWaitFor([] { return Form()->isVisible(); }, 5000));
      const std::string picture = std::string("formatted_roads_") + d.name + "_" + std::to_string(&r - roads);
      const int shown = ShownStatements(picture + ".png");
      if (d.statements <= 9) {
        EXPECT_EQ(shown, d.statements);
        continue;
      }
      // A 560-pixel page holds well over fifteen lines.
      EXPECT_GE(shown, 15);
      EXPECT_LT(shown, d.statements);
      QScrollBar* bar = Form()->View()->verticalScrollBar();
      ASSERT_GT(bar->maximum(), 0) << "no scroll bar";
      bar->setValue(bar->maximum());
      EXPECT_GE(ShownStatements(picture + "_end.png"), 15);
      const TEquationRecord* last = ModelState.MainProgramUnit->FirstEquation;
      while (last != nullptr && last->Next != nullptr) last = last->Next;
      ASSERT_NE(last, nullptr);
      EXPECT_GT(last->DisplayRect.Bottom, last->DisplayRect.Top) << "the last statement was not laid out";
    }
  }
}

// A new document typed with the window open: the Solve that reads the
// typed statements shows them all.
TEST_F(FormattedEquationsRoadsTest, TypedStatementsAreShownOnceSolved) {
  for (const int statements : {2, 3}) {
    SCOPED_TRACE(statements);
    // The typed document is dropped unsaved.
    testing::AnswerNextMessageBox(QMessageBox::No);
    window_->Action("New1")->trigger();
    window_->Action("FormattedEquations1")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return Form() != nullptr && Form()->isVisible(); }, 5000));
    PlaceWindows();
    window_->ShowAndFocus(kEquationsWindow);
    std::string text = Doubling(statements);
    for (size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r')) text.erase(at, 1);
    size_t start = 0;
    for (size_t end = text.find('\n');; end = text.find('\n', start)) {
      QTest::keyClicks(Editor(), QString::fromStdString(text.substr(start, end - start)));
      if (end == std::string::npos) break;
      QTest::keyClick(Editor(), Qt::Key_Return);
      start = end + 1;
    }
    QTest::keyClick(Editor(), Qt::Key_F2);
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
    ASSERT_TRUE(Form()->isVisible());
    EXPECT_EQ(ShownStatements("formatted_roads_typed_" + std::to_string(statements) + ".png"), statements);
  }
}

}  // namespace
}  // namespace voq
