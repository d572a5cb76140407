// The program as a person meets it: the real QtPlatform (real message boxes,
// no scripted answers), the real event filter and the real progress window.
// Keys and clicks go to the boxes' native windows, the road the window
// system's input takes, so the application's event filter sees them first.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/program_flags.h"
#include "documents/document_files.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "platform/help_viewer.h"
#include "platform/qt/qt_platform.h"
#include "session/compile_driver.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "shell/equations_form.h"
#include "shell/file_menu.h"
#include "shell/main_window.h"
#include "shell/progress_view.h"
#include "shell/save_dialogs.h"
#include "shell/table_windows.h"
#include "tables/table_files.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"
#include "qt_app.h"

namespace voq {
namespace {

enum class Answer { Enter, Escape, Space, ClickDefault, ClickHelpThenEnter, ClickYes, ClickNo };

QAbstractButton* ButtonWithText(QMessageBox* box, const QString& text) {
  for (QAbstractButton* b : box->buttons()) {
    QString t = b->text();
    t.remove(QLatin1Char('&'));
    if (t == text) return b;
  }
  return nullptr;
}

// A click as the window system delivers it: to the box's native window at
// the button's place.
void ClickThroughWindow(QAbstractButton* button) {
  QWidget* top = button->window();
  const QPoint at = button->mapTo(top, button->rect().center());
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

void KeyThroughWindow(QWidget* top, Qt::Key key) { QTest::keyClick(top->windowHandle(), key); }

// Answers the message boxes as they come, one Answer per box (the last
// one repeats), and records their texts. The box is answered from a timer
// inside its own modal loop.
class BoxAnswerer {
 public:
  explicit BoxAnswerer(std::vector<Answer> answers) : answers_(std::move(answers)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(20);
  }
  std::vector<std::string> texts;
  std::vector<std::string> helpPagesOpened;
  int stillOpenAfterHelp = 0;

 private:
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible() || box->property("answered").toBool()) return;
    box->setProperty("answered", true);
    texts.push_back(box->text().toStdString());
    const Answer a = answers_[std::min(texts.size() - 1, answers_.size() - 1)];
    switch (a) {
      case Answer::Enter: KeyThroughWindow(box, Qt::Key_Return); break;
      case Answer::Escape: KeyThroughWindow(box, Qt::Key_Escape); break;
      case Answer::Space:
        box->defaultButton()->setFocus();
        KeyThroughWindow(box, Qt::Key_Space);
        break;
      case Answer::ClickDefault: ClickThroughWindow(box->defaultButton()); break;
      case Answer::ClickYes: ClickThroughWindow(ButtonWithText(box, QStringLiteral("Yes"))); break;
      case Answer::ClickNo: ClickThroughWindow(ButtonWithText(box, QStringLiteral("No"))); break;
      case Answer::ClickHelpThenEnter: {
        QAbstractButton* help = ButtonWithText(box, QStringLiteral("Help"));
        ASSERT_NE(help, nullptr) << "no Help button";
        ClickThroughWindow(help);
        if (box->isVisible()) ++stillOpenAfterHelp;
        KeyThroughWindow(box, Qt::Key_Return);
        break;
      }
    }
    // A box Enter or a click did not end stays up: answer it no more, the
    // test's time-out then tells.
  }
  QTimer timer_;
  std::vector<Answer> answers_;
};

class RealPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = testing::MakeTempFolder("voq_real");
    window_ = std::make_unique<TVOQ_D>();
    window_->InstallHostServices(platform_);
    window_->FormCreate(dir_);
    SetHelpViewer(&help_);
    window_->show();
    window_->ShowAndFocus(kEquationsWindow);
  }
  void TearDown() override {
    window_.reset();
    SetHelpViewer(nullptr);
    RestoreInstalledHost();
    std::filesystem::remove_all(dir_);
  }
  void SetEquations(const std::string& text) { window_->EquationForm()->SetText(text); }
  QPlainTextEdit* Editor() { return window_->EquationForm()->Editor(); }

  std::string dir_;
  QtPlatform platform_;
  ScriptedHelpViewer help_;
  std::unique_ptr<TVOQ_D> window_;
};

struct BoxCase {
  const char* Name;
  const char* Equations;
  const char* Command;
  const char* BoxText;  // a piece of the first box's text
  Answer How;
};

// Every box a solve or a check raises is answered by its keys and buttons,
// and the program takes input afterwards.
TEST_F(RealPlatformTest, BoxesRaisedInsideACalculationAreAnswered) {
  const BoxCase cases[] = {
      {"syntax error, Enter", "z = 3*/2 + s", "Solve1", "", Answer::Enter},
      {"syntax error, Esc", "z = 3*/2 + s", "Solve1", "", Answer::Escape},
      {"syntax error, Space", "z = 3*/2 + s", "Solve1", "", Answer::Space},
      {"syntax error, click", "z = 3*/2 + s", "Solve1", "", Answer::ClickDefault},
      {"check result, Enter", "x = 3", "ChecKFormat1", "", Answer::Enter},
      {"check result, click", "x = 3", "ChecKFormat1", "", Answer::ClickDefault},
      {"underspecified, Esc", "x + y = 1", "Solve1", "", Answer::Escape},
      {"underspecified, Enter", "x + y = 1", "Solve1", "", Answer::Enter},
      {"underspecified, No", "x + y = 1", "Solve1", "", Answer::ClickNo},
      {"no convergence, No", "x^2 + y^2 = -1\nx - y = 0.5", "Solve1", "", Answer::ClickNo},
      {"no convergence, Esc", "x^2 + y^2 = -1\nx - y = 0.5", "Solve1", "", Answer::Escape},
      {"help button", "x = -1\ny = ln(x)", "Solve1", "", Answer::ClickHelpThenEnter},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetEquations(c.Equations);
    BoxAnswerer answerer({c.How});
    QElapsedTimer clock;
    clock.start();
    window_->Action(c.Command)->trigger();
    EXPECT_LT(clock.elapsed(), 20000);
    ASSERT_FALSE(answerer.texts.empty()) << "no box shown";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a box is still up";
    if (c.How == Answer::ClickHelpThenEnter) {
      EXPECT_EQ(answerer.stillOpenAfterHelp, 1);
      EXPECT_EQ(help_.Shown.size(), 1u);
      help_.Shown.clear();
    }
    window_->Calculating = false;
    // The program answers: a key typed into the Equations window arrives.
    Editor()->setFocus();
    Editor()->moveCursor(QTextCursor::End);
    QTest::keyClick(window_->windowHandle(), Qt::Key_Q);
    EXPECT_TRUE(Editor()->toPlainText().endsWith(QLatin1Char('q'))) << Editor()->toPlainText().toStdString();
  }
}

// The non-convergence question answered Yes continues the solve, which
// asks again; No at the second question ends it.
TEST_F(RealPlatformTest, NonConvergenceAnsweredYesContinues) {
  SetEquations("x^2 + y^2 = -1\nx - y = 0.5");
  BoxAnswerer answerer({Answer::ClickYes, Answer::ClickNo, Answer::Enter});
  window_->Action("Solve1")->trigger();
  ASSERT_GE(answerer.texts.size(), 2u);
  EXPECT_NE(answerer.texts[0].find("continue"), std::string::npos) << answerer.texts[0];
  EXPECT_EQ(answerer.texts[0], answerer.texts[1]);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The list of characters a name may hold reads as the user types them: a
// single "&", not a label's doubled one.
TEST_F(RealPlatformTest, IllegalNameBoxListsTheAmpersandOnce) {
  SetEquations("x = ?3");
  BoxAnswerer answerer({Answer::Enter});
  window_->Action("Solve1")->trigger();
  ASSERT_EQ(answerer.texts.size(), 1u);
  EXPECT_NE(answerer.texts[0].find("characters ! $ % & ~ _ # . @"), std::string::npos) << answerer.texts[0];
  EXPECT_EQ(answerer.texts[0].find("&&"), std::string::npos) << answerer.texts[0];
}

// The syntax error's box answered, the error's text is selected in the
// Equations window.
TEST_F(RealPlatformTest, TheErrorIsSelectedAfterItsBox) {
  SetEquations("x = 2\nz = 3*/2 + s");
  BoxAnswerer answerer({Answer::Enter});
  window_->Action("Solve1")->trigger();
  ASSERT_EQ(answerer.texts.size(), 1u);
  EXPECT_TRUE(Editor()->textCursor().hasSelection());
  EXPECT_GE(Editor()->textCursor().selectionStart(), 6);
  // The keys are back in the editor: what the user types next replaces the
  // selected error.
  EXPECT_EQ(window_->focusWidget(), Editor());
  for (char c : std::string("z = 1")) QTest::keyClick(window_->windowHandle(), c);
  EXPECT_EQ(Editor()->toPlainText().toStdString(), "x = 2\nz = 1");
}

// A picture renamed as a document: the real box names the file and is
// answered with Enter; the open document, its caption and text are kept.
// A file that is no document (a picture renamed .VOQ) or a document cut
// short (an interrupted copy): one box names the file, and the open
// document keeps its text, its name and its changes, so Save writes it to
// its own file and never over the damaged one.
TEST_F(RealPlatformTest, OpeningANonDocumentKeepsTheOpenOne) {
  const std::string picture = dir_ + "/x.VOQ";
  {
    std::ofstream out(picture, std::ios::binary);
    out << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << std::string(400, '\x20');
  }
  const std::string cut = dir_ + "/cut.VOQ";
  SetEquations("other = 5");
  ASSERT_TRUE(SaveDocumentFile(cut, false, false, false));
  std::string whole;
  {
    std::ifstream in(cut, std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string damaged = whole.substr(0, whole.size() / 2);
  {
    std::ofstream out(cut, std::ios::binary | std::ios::trunc);
    out << damaged;
  }
  for (const std::string& bad : {picture, cut}) {
    SCOPED_TRACE(bad);
    SetEquations("a = 1");
    window_->FileName = dir_ + "/mine.VOQ";
    window_->setCaption(window_->FileName);
    MarkDocumentChanged();
    const QString caption = window_->windowTitle();
    TFileMenu menu(*window_);
    BoxAnswerer answerer({Answer::Enter});
    menu.OpenFileName(bad);
    ASSERT_EQ(answerer.texts.size(), 1u);
    // Named by its file name at least: a long path (the test's folder may
    // be deep) is told by its name.
    EXPECT_NE(answerer.texts[0].find(std::filesystem::path(bad).filename().string()), std::string::npos)
        << answerer.texts[0];
    EXPECT_EQ(Editor()->toPlainText().toStdString(), "a = 1");
    EXPECT_EQ(window_->windowTitle(), caption);
    EXPECT_EQ(window_->FileName, dir_ + "/mine.VOQ");
    EXPECT_FALSE(SessionState.DocumentUnchanged);
    ASSERT_TRUE(menu.Save1Click());
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/mine.VOQ"));
    std::filesystem::remove(dir_ + "/mine.VOQ");
  }
  std::ifstream in(cut, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
}

// A document whose stop criteria no solve could end with (a NaN
// tolerance, 1.6e9 iterations): the real box names the file and each value
// reset, and is taken with Enter; the document opens with the defaults in
// their place. A document that is not there gives one box, not two.
TEST_F(RealPlatformTest, OpeningTellsOfResetStopCriteriaAndOfAMissingFileOnce) {
  const std::string text = "x^3 + x = 10";
  SetEquations(text);
  const std::string path = dir_ + "/nan.VOQ";
  ASSERT_TRUE(SaveDocumentFile(path, false, false, false));
  {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    char stop[24] = {};
    std::memcpy(stop, &nan, 10);
    std::memcpy(stop + 10, &nan, 10);
    const int32_t iterations = 1600000000;
    std::memcpy(stop + 20, &iterations, 4);
    file.seekp(std::streamoff(16 + 4 + text.size() + 1 + 32));
    file.write(stop, sizeof stop);
  }
  TFileMenu menu(*window_);
  {
    BoxAnswerer answerer({Answer::Enter});
    menu.OpenFileName(path);
    ASSERT_EQ(answerer.texts.size(), 1u);
    EXPECT_EQ(answerer.texts[0].rfind(path + " holds stop criteria or integration settings out of their range", 0), 0u)
        << answerer.texts[0];
    EXPECT_NE(answerer.texts[0].find("No. of Iterations > 1600000000 is now " +
                                     std::to_string(ModelState.StoredStopCriteria.MaxIterations)),
              std::string::npos)
        << answerer.texts[0];
  }
  EXPECT_EQ(ModelState.StopCriteria.MaxIterations, ModelState.StoredStopCriteria.MaxIterations);
  EXPECT_EQ(ModelState.StopCriteria.RelativeResidualTolerance, ModelState.StoredStopCriteria.RelativeResidualTolerance);
  EXPECT_EQ(Editor()->toPlainText().toStdString(), text);
  EXPECT_EQ(window_->FileName, path);

  BoxAnswerer answerer({Answer::Enter, Answer::Enter});
  menu.OpenFileName(dir_ + "/gone.VOQ");
  EXPECT_EQ(window_->FileName, path);
  ASSERT_EQ(answerer.texts.size(), 1u);
  EXPECT_NE(answerer.texts[0].find(dir_ + "/gone.VOQ"), std::string::npos) << answerer.texts[0];
}

// Open on a changed document, "Save?" answered Yes, and the save that
// should follow does not happen: Esc in the real Save As dialog of an
// untitled document, or a named document whose folder has gone (the
// writer's box taken with Enter). The Open stops there: no file dialog, the
// document keeps its text, its name and its changes.
TEST_F(RealPlatformTest, OpenStopsWhenTheSaveItAskedForDoesNotHappen) {
  struct Case {
    const char* Name;
    std::string FileName;
    int Boxes;  // the question, and the writer's report when it fails
  };
  const Case cases[] = {{"Esc in Save As", "", 1}, {"folder gone", dir_ + "/gone/mine.VOQ", 2}};
  TFileMenu menu(*window_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetEquations("a = 1");
    window_->FileName = c.FileName;
    MarkDocumentChanged();
    int openDialogs = 0;
    menu.RunOpenDialog = [&](const std::string&, const std::string&, std::string&) {
      ++openDialogs;
      return false;
    };
    // Esc, through its window, to the Save As dialog when it comes up.
    QTimer escape;
    int saveDialogs = 0;
    QObject::connect(&escape, &QTimer::timeout, [&] {
      auto* dialog = dynamic_cast<TMySaveDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || !dialog->isVisible() || dialog->property("answered").toBool()) return;
      dialog->setProperty("answered", true);
      ++saveDialogs;
      KeyThroughWindow(dialog, Qt::Key_Escape);
    });
    escape.start(20);
    BoxAnswerer answerer({Answer::ClickYes, Answer::Enter});
    window_->Action("Open1")->trigger();
    ASSERT_EQ(answerer.texts.size(), size_t(c.Boxes));
    EXPECT_NE(answerer.texts[0].find("Save?"), std::string::npos) << answerer.texts[0];
    EXPECT_EQ(saveDialogs, c.FileName.empty() ? 1 : 0);
    EXPECT_EQ(openDialogs, 0);
    EXPECT_EQ(Editor()->toPlainText().toStdString(), "a = 1");
    EXPECT_EQ(window_->FileName, c.FileName);
    EXPECT_FALSE(SessionState.DocumentUnchanged);
  }
}

// File > Open's real file dialog lists each kind of file once with its
// patterns, not a label's pattern and the dialog's again.
TEST_F(RealPlatformTest, TheOpenDialogNamesItsFilters) {
  TFileMenu menu(*window_);
  MarkDocumentUnchanged();
  QStringList filters;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible() || !filters.isEmpty()) return;
    filters = dialog->nameFilters();
    KeyThroughWindow(dialog, Qt::Key_Escape);
  });
  poll.start(20);
  window_->Action("Open1")->trigger();
  EXPECT_EQ(filters, (QStringList{"VOQ (*.VOQ *.voq)", "Text (*.TXT *.txt)", "Import (*.XPT *.xpt)",
                                  "Library files (*.LIB *.lib)", "All types (*)"}));
}

// A document named relative to the current folder (as on the command
// line) is known by its full name: the caption shows it as after File >
// Open, and the recent files keep it.
TEST_F(RealPlatformTest, ADocumentOpenedByARelativeNameIsKnownByItsFullName) {
  TFileMenu menu(*window_);
  SetEquations("a = 1");
  ASSERT_TRUE(SaveDocumentFile(dir_ + "/rel.VOQ", false, false, false));
  ModelState.Preferences.RecentFileCount = ModelState.StoredPreferences.RecentFileCount = 4;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  const bool read = menu.ReadaFile("rel.VOQ");
  std::filesystem::current_path(before);
  ASSERT_TRUE(read);
  const std::string full = (std::filesystem::canonical(dir_) / "rel.VOQ").string();
  EXPECT_EQ(window_->FileName, full);
  EXPECT_TRUE(window_->windowTitle().toStdString().ends_with(full)) << window_->windowTitle().toStdString();
  ASSERT_FALSE(window_->RecentFiles.empty());
  EXPECT_EQ(window_->RecentFiles.back(), full);
}

// Tables > Retrieve Parametic Table of a table stored from another
// document: the real question box, answered No (nothing read), then Yes.
TEST_F(RealPlatformTest, RetrievingATableOfAnotherDocumentAsksFirst) {
  SetEquations("y = 2*T");
  ModelState.EquationsCompiled = false;
  ModelState.CheckOnlyMode = true;
  CompileEquations(false, false);
  ModelState.CheckOnlyMode = false;
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  TablesState.ParametricColumnOrder = {0, 1, 2};
  TablesState.TableRowCounts[1] = 2;
  TablesState.TableColumnCounts[1] = 2;
  TTableForm* form = CreateTableForm(kParametricTableKind);
  ASSERT_NE(form, nullptr);
  form->Columns->SetCell(2, 8);
  const std::string file = dir_ + "/runs.par";
  ASSERT_TRUE(StoreTable(*form, file, "OTHER.VOQ"));
  DestroyTableForm(kParametricTableKind);
  TablesState.TableLists[1].reset();

  TTableWindows tables(*window_);
  tables.AskParametricTableFile = [&](const std::string&, std::string& path, bool) {
    path = file;
    return true;
  };
  window_->FileName = dir_ + "/mine.VOQ";
  {
    BoxAnswerer answerer({Answer::ClickNo});
    window_->Action("RetrieveParametricTable1")->trigger();
    ASSERT_EQ(answerer.texts.size(), 1u);
    EXPECT_NE(answerer.texts[0].find("different name"), std::string::npos) << answerer.texts[0];
    EXPECT_FALSE(TablesState.TableForms[1]);
  }
  {
    BoxAnswerer answerer({Answer::ClickYes});
    window_->Action("RetrieveParametricTable1")->trigger();
    ASSERT_EQ(answerer.texts.size(), 1u);
  }
  ASSERT_TRUE(TablesState.TableForms[1]);
  EXPECT_EQ(TablesState.TableForms[1]->TableName, "runs");
  EXPECT_EQ(TablesState.TableForms[1]->Columns->Cell(2), 8.0L);
  ASSERT_NE(ShellState.WindowList[kParametricTableWindow], nullptr);
  tables.CloseTableWindows();
}

// A long solve: Abort in the progress window ends it within half a second
// as Esc does (error 58); the elapsed time grows meanwhile, and the
// window sits inside the main window.
std::string PlatformEndlessRing(int n) {
  std::ostringstream text;
  for (int i = 1; i <= n; ++i) text << "x" << i << "^2 + x" << (i % n + 1) << "^2 = -1\n";
  return text.str();
}

// 400 unknowns in one block without a real solution, each equation tied to
// all others through the sum.
const char* kLargeBlock =
    "DUPLICATE i=1,400\n"
    "  x[i]^2 + s = -1\n"
    "END\n"
    "s = SUM(x[j]^2, j=1,400)\n";

const char* kEndlessRepeat =
    "FUNCTION spin(a)\n"
    "  i := 0\n"
    "  REPEAT\n"
    "    i := i + 1\n"
    "  UNTIL (i < 0)\n"
    "  spin := a\n"
    "END\n"
    "y = spin(3)\n";

TEST_F(RealPlatformTest, AbortInTheProgressWindowEndsTheSolve) {
  struct Case {
    const char* Name;
    std::string Equations;
  };
  const Case cases[] = {
      {"ring", PlatformEndlessRing(41)}, {"400 unknowns", kLargeBlock}, {"endless REPEAT", kEndlessRepeat}};
  auto* progress = window_->ProgressForm();
  ASSERT_NE(progress, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetEquations(c.Equations);
    ModelState.StopCriteria.MaxIterations = 1000000000;
    ModelState.StopCriteria.ChangeTolerance = 0;
    ModelState.StopCriteria.MaxElapsedSeconds = 60;
    BoxAnswerer answerer({Answer::Enter});
    QElapsedTimer clock;
    qint64 clickedAt = -1;
    std::vector<std::string> seconds;
    QRect placed;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
      if (!progress->isVisible()) return;
      seconds.push_back(progress->seconds->text().toStdString());
      if (clickedAt < 0 && clock.elapsed() > 2500) {
        placed = progress->frameGeometry();
        clickedAt = clock.elapsed();
        ClickThroughWindow(progress->Abort);
      }
    });
    clock.start();
    sampler.start(100);
    window_->Action("Solve1")->trigger();
    const qint64 endedAt = clock.elapsed();
    sampler.stop();
    ASSERT_GE(clickedAt, 0) << "the progress window never showed; error " << CoreState.CalcErrorCode;
    EXPECT_LE(endedAt - clickedAt, 500) << "Abort at " << clickedAt << " ms, the solve ended at " << endedAt;
    // Error 58, "Calculations cancelled by user.", which the commands do not
    // show again, as for Esc.
    EXPECT_EQ(CoreState.CalcErrorCode, 58);
    EXPECT_TRUE(answerer.texts.empty());
    EXPECT_FALSE(window_->Calculating);
    // The elapsed time moved on while the solve ran ("2.3 sec" or so).
    ASSERT_GE(seconds.size(), 2u);
    EXPECT_NE(seconds.front(), seconds.back());
    std::string last = seconds.back();
    for (char& ch : last) ch = ch == ',' ? '.' : ch;
    EXPECT_GE(std::atof(last.c_str()), 1.0) << seconds.back();
    EXPECT_TRUE(window_->frameGeometry().contains(placed)) << "progress window outside the main window";
  }
}

}  // namespace
}  // namespace voq
