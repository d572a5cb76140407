// The Insert/Modify Array dialog on the offscreen platform with the real
// QtPlatform: opened by the Edit menu's item after a compile, its grid of a
// 2 x 2 array and its picture, OK writing the block as one undo step, the
// counts clamped, and message 422 in a real message box.
#include "shell/insert_array_dlg.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/program_flags.h"
#include "model/model_state.h"
#include "model/store_state.h"
#include "platform/qt/qt_platform.h"
#include "session/compile_driver.h"
#include "session/session_state.h"
#include "shell/equations_form.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "shell/table_windows.h"
#include "qt_app.h"

namespace voq {
namespace {

// Runs action on the modal Insert Array dialog once it is up; gives up
// after about five seconds.
void WhenArrayDialog(std::function<void(TInsertArrayDlg*)> action, int tries = 0) {
  // The item's trigger does not return while the modal dialog is up, so the action has to be
  // queued beforehand; the timer then fires inside the dialog's own event loop. With no modal
  // widget, or one of another type, the cast gives null and a new 20 ms shot is queued, up to 250
  // retries.
  QTimer::singleShot(20, testing::TestScope(), [action, tries] {
    if (auto* d = dynamic_cast<TInsertArrayDlg*>(QApplication::activeModalWidget())) {
      action(d);
    } else if (tries < 250) {
      WhenArrayDialog(action, tries + 1);
    }
  });
}

// X has three elements and Y is 2 x 2. In the dialog's name list the prompt is index 0, X is 1 and
// Y is 2, which is why the tests choose index 2 for Y.
constexpr const char* kArrays = "X[1]=1\r\nX[2]=4\r\nX[3]=9\r\nY[1,1]=1.5\r\nY[1,2]=2\r\nY[2,1]=3\r\nY[2,2]=4.25\r\n";

class InsertArrayDlgTest : public ::testing::Test {
 protected:
  // The scripted OK covers only FormCreate. It goes back to 0 afterwards, so that the tests meet
  // real message boxes and answer them themselves. The separator is fixed at ';' because the
  // expected block text contains it.
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = testing::MakeTempFolder("voq_insarray");
    window_ = std::make_unique<TVOQ_D>();
    window_->InstallHostServices(platform_);
    platform_.SetScriptedAnswer(kResultOk);
    window_->FormCreate(dir_);
    platform_.SetScriptedAnswer(0);
    savedSeparator_ = CoreState.StatementSeparator;
    CoreState.StatementSeparator = ';';
  }
  // The window goes before the host is restored and before its folder is deleted, as it was set up
  // with both.
  void TearDown() override {
    CoreState.StatementSeparator = savedSeparator_;
    window_.reset();
    RestoreInstalledHost();
    std::filesystem::remove_all(dir_);
  }
  // Clearing EquationsCompiled first keeps EnsureCompiled from relying on an earlier compile. A
  // failed ASSERT here leaves only this helper, not the calling test, and then CurrentProgramUnit
  // is not set.
  void Compile(const std::string& text) {
    window_->EquationForm()->SetText(text);
    ModelState.EquationsCompiled = false;
    EnsureCompiled(true);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  }
  std::string dir_;
  QtPlatform platform_;
  // Declared after platform_, so it is destroyed first: the window holds host services from that
  // platform.
  std::unique_ptr<TVOQ_D> window_;
  char savedSeparator_ = ';';
};

TEST_F(InsertArrayDlgTest, EditMenuItemWritesTheBlockAsOneUndoStep) {
  window_->show();
  window_->EquationForm()->SetText(kArrays);
  window_->ShowAndFocus(kEquationsWindow);
  QStringList items;
  QStringList headings;
  WhenArrayDialog([&](TInsertArrayDlg* d) {
    for (int i = 0; i < d->ArrayNameList()->count(); ++i) items << d->ArrayNameList()->itemText(i);
    d->ArrayNameListChange(2);
    for (int c = 0; c < d->Grid()->columnCount(); ++c) headings << d->Grid()->horizontalHeaderItem(c)->text();
    // Only Y[1,1] changes, from 1.5 to 7; the other three cells must reach the block with their
    // computed values.
    d->Grid()->item(0, 0)->setText(QStringLiteral("7"));
    QTest::mouseClick(d->OKBtn(), Qt::LeftButton);
  });
  // Returns once the dialog has closed, so items and headings are filled by the time they are
  // checked.
  window_->Action("InsertModifyArray1")->trigger();
  EXPECT_EQ(items, (QStringList{"-> Enter Array Name", "X", "Y"}));
  EXPECT_EQ(headings, (QStringList{"Y[i,1]", "Y[i,2]"}));
  const std::string text = window_->EquationForm()->GetText();
  EXPECT_NE(text.find("{Array Y}\r\nY[1,1]=7;  Y[1,2]=2;  Y[2,1]=3;  Y[2,2]=4.25\r\n{Array Y end}"), std::string::npos)
      << text;
  // rfind from position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(text.rfind(kArrays, 0), 0u) << "the equations before the block are kept";
  EXPECT_FALSE(ModelState.EquationsCompiled);
  EXPECT_EQ(SessionState.LastArrayName, "Y");
  // A single undo must bring back the exact text; a block written in several edits would leave
  // part of itself behind.
  window_->EquationForm()->Editor()->undo();
  EXPECT_EQ(window_->EquationForm()->GetText(), kArrays);
  // The document reset forgets the array and the dialog's place.
  TTableWindows tables(*window_);
  tables.ResetOtherSettings();
  EXPECT_EQ(SessionState.LastArrayName, "");
  EXPECT_EQ(SessionState.InsertArrayDialogState.Width, 0);
}

TEST_F(InsertArrayDlgTest, PictureOfATwoByTwoGrid) {
  Compile(kArrays);
  TInsertArrayDlg dialog(window_.get(), ModelState.CurrentProgramUnit, window_->EquationForm());
  dialog.ArrayNameListChange(2);
  ASSERT_EQ(dialog.Grid()->rowCount(), 2);
  ASSERT_EQ(dialog.Grid()->columnCount(), 2);
  // The model's headings count from 1 with entry 0 in front, so two data columns give three
  // entries, and entry 2 is the grid's column 1.
  EXPECT_EQ(dialog.Model().ColumnHeadings.size(), 3u);
  EXPECT_NE(dialog.Model().ColumnHeadings[2].find("Y[i,2]"), std::string::npos);
  EXPECT_EQ(dialog.Model().RowHeadings[1], "  Row 1");
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // Exposure alone does not prove the layout is done; the cell rectangles are taken only after the
  // viewport has a real width.
  ASSERT_TRUE(QTest::qWaitFor([&dialog] { return dialog.Grid()->viewport()->width() > 100; }, 3000));
  const QImage image = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
  testing::SaveTestPicture(image, "insert_array_dialog.png");
  // Each of the four data cells shows its value.
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 2; ++c) {
      const QRect cell = dialog.Grid()->visualItemRect(dialog.Grid()->item(r, c));
      // visualItemRect is relative to the viewport, while the picture is of the whole dialog,
      // hence the mapping.
      const QRect area(dialog.Grid()->viewport()->mapTo(&dialog, cell.topLeft()), cell.size());
      int dark = 0;
      const QRect inside = area.intersected(image.rect());
      for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) dark += qGray(image.pixel(x, y)) < 110 ? 1 : 0;
      EXPECT_GT(dark, 5) << "cell " << r << "," << c;
    }
  }
  dialog.hide();
}

TEST_F(InsertArrayDlgTest, CountsStayWithin1To200) {
  TInsertArrayDlg dialog(window_.get(), nullptr, nullptr);
  dialog.RowEdit()->setText(QStringLiteral("250"));
  // The edit's own text is corrected too, not just the grid: 250 becomes 200 as soon as it is set.
  EXPECT_EQ(dialog.RowEdit()->text(), QStringLiteral("200"));
  EXPECT_EQ(dialog.Grid()->rowCount(), 200);
  dialog.SpinRowUpClick();
  EXPECT_EQ(dialog.Grid()->rowCount(), 200);
  dialog.ColEdit()->setText(QStringLiteral("0"));
  EXPECT_EQ(dialog.Grid()->columnCount(), 1);
  // Counting goes on from the clamped 1, not from the typed 0, and gives 2.
  dialog.SpinColUpClick();
  EXPECT_EQ(dialog.Grid()->columnCount(), 2);
  EXPECT_EQ(dialog.ColEdit()->text(), QStringLiteral("2"));
}

TEST_F(InsertArrayDlgTest, PasteAndCopyGoThroughTheClipboard) {
  TInsertArrayDlg dialog(window_.get(), nullptr, nullptr);
  dialog.RowEdit()->setText(QStringLiteral("4"));
  dialog.ColEdit()->setText(QStringLiteral("2"));
  // Three columns pasted at row 1, column 0 of a two-column grid: 3 and 6 have no column to go to,
  // and 5 lands in row 2, column 1.
  ASSERT_TRUE(platform_.SetClipboardText("1\t2\t3\r\n4\t5\t6\r\n"));
  dialog.Grid()->setCurrentCell(1, 0);
  dialog.PasteButtonClick();
  ASSERT_NE(dialog.Grid()->item(2, 1), nullptr);
  EXPECT_EQ(dialog.Grid()->item(1, 0)->text(), QStringLiteral("1"));
  EXPECT_EQ(dialog.Grid()->item(1, 1)->text(), QStringLiteral("2"));
  EXPECT_EQ(dialog.Grid()->item(2, 1)->text(), QStringLiteral("5"));
  // Two cells selected: Copy is offered and puts them on the clipboard.
  dialog.Grid()->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 0), true);
  EXPECT_TRUE(dialog.CopyButton()->isEnabled());
  dialog.CopyButtonClick();
  std::string clip;
  ASSERT_TRUE(platform_.GetClipboardText(clip));
  // Rows are joined by CR LF, with none after the last.
  EXPECT_EQ(clip, "1\r\n4");
}

TEST_F(InsertArrayDlgTest, OkOnThePromptAsksForTheName) {
  TInsertArrayDlg dialog(window_.get(), nullptr, window_->EquationForm());
  EXPECT_EQ(dialog.ArrayNameList()->currentText().toStdString(), "-> Enter Array Name");
  std::string text;
  // The answer is arranged before the click because OKBtnClick waits on the modal box; each
  // further box needs its own.
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text);
  dialog.OKBtnClick();
  EXPECT_EQ(text, "Please enter the array name.");
  EXPECT_EQ(dialog.result(), 0);  // still open
  // A name with brackets.
  dialog.ArrayNameList()->setEditText(QStringLiteral("A[1]"));
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text);
  dialog.OKBtnClick();
  EXPECT_EQ(text, "Please enter a valid name (without brackets) for the array.");
  // Neither refused OK has written anything to the equations.
  EXPECT_EQ(window_->EquationForm()->GetText(), "");
}

}  // namespace
}  // namespace voq
