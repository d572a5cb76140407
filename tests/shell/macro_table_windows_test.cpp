// The macro commands of tables in the program: the tables a macro makes and
// fills come up in their own windows, drawn with the values set, and a row
// beyond the table stops a run from the Macro window with a real message box
// before any cell changes.
#include "shell/macro_table_windows.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "core/calc_state.h"
#include "core/program_flags.h"
#include "macros/macro_interpreter.h"
#include "macros/macro_window.h"
#include "macros/qt/macro_form.h"
#include "platform/qt/qt_platform.h"
#include "qt_app.h"
#include "shell/macro_host_shell.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "shell/table_windows.h"
#include "tables/qt/table_window.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

class MacroTableWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = testing::MakeTempFolder("voq_macrotables");
    window_ = std::make_unique<TVOQ_D>();
    window_->InstallHostServices(platform_);
    window_->FormCreate(dir_);
    window_->resize(900, 640);
    window_->show();
    tables_ = std::make_unique<TTableWindows>(*window_);
    SetDocumentWindows(tables_.get());
    host_ = new TShellMacroHost(*window_);
    CoreState.ProgramDirectory = dir_;
  }
  void TearDown() override {
    delete MacrosState.MacroWindow;
    delete host_;
    tables_->CloseTableWindows();
    SetDocumentWindows(nullptr);
    tables_.reset();
    window_.reset();
    RestoreInstalledHost();
    std::filesystem::remove_all(dir_);
  }
  static TTableWindow* Window(int32_t kind) {
    return dynamic_cast<TTableWindow*>(ShellState.WindowList[size_t(TableKindToWindowTag(kind))]);
  }
  void RunFile(const std::string& text) {
    const std::string path = dir_ + "/tables.vmf";
    std::ofstream(path, std::ios::binary) << text;
    RunMacro(path, false);
  }
  // Pixels of the picture darker than mid-grey within the rectangle.
  static int DarkPixels(const QImage& image, const QRect& area) {
    int dark = 0;
    for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y)
      for (int x = area.left(); x <= area.right() && x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 128) ++dark;
    return dark;
  }

  std::string dir_;
  QtPlatform platform_;
  std::unique_ptr<TVOQ_D> window_;
  std::unique_ptr<TTableWindows> tables_;
  TShellMacroHost* host_ = nullptr;
};

// A macro file makes a Parametric and a Lookup table, fills them, and the
// windows come up showing what it set.
TEST_F(MacroTableWindowsTest, TablesAMacroMakesComeUpInTheirWindowsWithTheirValues) {
  Equations().SetText("Y = 2*X");
  RunFile(
      "NEWTABLE 'My Table' 10 X Y\r\n"
      "ALTERVAL 'My Table' X ROWS=1..10 FIRST=100 LAST=1000\r\n"
      "PARAMETRIC['My Table',3,2]=42\r\n"
      "NEWLOOK 'Steam' ROWS 4 COLS 3\r\n"
      "LOOKUP['Steam',2,2]=0.5\r\n");
  ASSERT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;

  TTableWindow* parametric = Window(kParametricTableKind);
  TTableWindow* lookup = Window(kLookupTableKind);
  ASSERT_NE(parametric, nullptr);
  ASSERT_NE(lookup, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return parametric->isVisible() && lookup->isVisible(); }, 5000));
  EXPECT_EQ(parametric->TabControl()->tabText(0), QStringLiteral("MY TABLE"));
  EXPECT_EQ(lookup->TabControl()->tabText(0), QStringLiteral("STEAM"));
  // The grids show the values the macro set (columns and rows from 1).
  EXPECT_EQ(parametric->Grid().GridGetEditText(1, 1), "100");
  EXPECT_EQ(parametric->Grid().GridGetEditText(1, 10), "1000");
  EXPECT_EQ(parametric->Grid().GridGetEditText(2, 3), "42");
  EXPECT_EQ(lookup->Grid().GridGetEditText(2, 2), "0.5");

  // The Lookup window came up last, in front of the Parametric window.
  window_->ShowAndFocus(TableKindToWindowTag(kParametricTableKind));
  QTest::qWait(50);
  const QImage picture = parametric->grab().toImage();
  testing::SaveTestPicture(picture, "macro_table_parametric.png");
  const QImage lookupPicture = lookup->grab().toImage();
  testing::SaveTestPicture(lookupPicture, "macro_table_lookup.png");
  // Text is drawn in the cells below the header row and the tabs.
  const QRect cells = parametric->View()->geometry();
  EXPECT_GT(DarkPixels(picture, cells), 200) << "the values are drawn";
  EXPECT_GT(DarkPixels(lookupPicture, lookup->View()->geometry()), 50);
}

// From the Macro window, ALTERVAL over rows the table does not have stops
// the run with a real message box; no cell changes and the next line does
// not run.
TEST_F(MacroTableWindowsTest, RowsBeyondTheTableStopAMacroWindowRunWithAMessage) {
  Equations().SetText("Y = 2*X");
  RunFile("NEWTABLE 'Table 1' 10 X Y\r\n");
  ASSERT_NE(Window(kParametricTableKind), nullptr);
  MacrosState.MacroFileName = dir_ + "/alter.vmf";
  CreateMacroWindow(*window_);
  ASSERT_NE(MacrosState.MacroWindow, nullptr);
  MacrosState.MacroWindow->SetLines(
      {"ALTERVAL 'Table 1' X ROWS=1..99 FIRST=1 INC=1", "ALTERVAL 'Table 1' X ROWS=1..2 FIRST=5 INC=1"});
  std::string shown;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &shown);
  QTest::mouseClick(MacrosState.MacroWindow->PlayB(), Qt::LeftButton);
  EXPECT_EQ(shown, "Row 99 is outside the range of the Parametric table.");
  TTableWindow* table = Window(kParametricTableKind);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Grid().GridGetEditText(1, 1), "");
  EXPECT_EQ(table->Grid().GridGetEditText(1, 2), "");
}

}  // namespace
}  // namespace voq
