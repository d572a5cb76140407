// The window layout a save writes is taken from the windows as they are:
// a moved Equations window and a newly shown Solution window read back
// where they were.
#include <gtest/gtest.h>

#include "shown_main_window.h"

#include <QMdiArea>
#include <QPlainTextEdit>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>

#include "core/program_flags.h"
#include "documents/document_bytes.h"
#include "documents/document_files.h"
#include "documents/document_image.h"
#include "documents/document_sections.h"
#include "documents/documents_state.h"
#include "model/model_state.h"
#include "model/store_state.h"
#include "platform/qt/qt_platform.h"
#include "qt_app.h"
#include "qtbase/gform.h"
#include "shell/equations_form.h"
#include "shell/file_menu.h"
#include "shell/main_window.h"

namespace voq {
namespace {

// Runs one round trip: solve a one-line document, place two windows at known rectangles, write the
// file, read it back and compare the planned placements and the raw layout entries with those
// rectangles. The windows must be placed before the write, since the layout is taken from them at
// that moment.
TEST(WindowLayoutSave, MovedAndNewlyShownWindowsReadBackWhereTheyWere) {
  testing::EnsureApplication();
  const std::string dir = testing::MakeTempFolder("voq_layout");
  {
    testing::ShownMainWindow program(dir, 1000, 700);
    ASSERT_TRUE(program.Exposed());
    TVOQ_D& window = program.window;
    // Declared after the main window it refers to, so it is destroyed first.
    TFileMenu files(window);
    window.EquationForm()->Editor()->setPlainText(QStringLiteral("x = 3"));
    window.Action("Solve1")->trigger();
    ASSERT_TRUE(ModelState.SolutionAvailable);
    window.ShowAndFocus(kEquationsWindow);
    // (10, 10)-(500, 400) in the client area.
    window.EquationForm()->setGeometry(10, 10, 490, 390);
    // Shown last on purpose: this puts the Solution window in front, which the stacking and
    // active-window checks below depend on.
    window.ShowAndFocus(kSolutionWindow);
    TGForm* solution = ShellState.WindowList[kSolutionWindow];
    ASSERT_NE(solution, nullptr);
    solution->setGeometry(200, 150, 400, 300);
    const std::string path = dir + "/layout.voq";
    ASSERT_TRUE(WriteDocumentBinary(path, "x = 3"));

    // Emptied so that the entries checked below can only have come from the file.
    DocumentsState.WindowLayoutEntries.clear();
    TDocumentReadResult read;
    ASSERT_TRUE(ReadDocumentBinary(path, read));
    ASSERT_GE(DocumentsState.WindowLayoutEntries.size(), 2u);
    const TWindowArrangement plan = PlanDocumentWindows(true, true);
    const TWindowPlacement& eq = plan.Placement[kEquationsWindow];
    EXPECT_TRUE(eq.Placed);
    EXPECT_EQ(eq.Left, 10);
    EXPECT_EQ(eq.Top, 10);
    // Checked as right and bottom edges: 10 + 490 = 500 and 10 + 390 = 400.
    EXPECT_EQ(eq.Left + eq.Width, 500);
    EXPECT_EQ(eq.Top + eq.Height, 400);
    const TWindowPlacement& so = plan.Placement[kSolutionWindow];
    EXPECT_TRUE(so.Placed);
    EXPECT_EQ(so.Left, 200);
    EXPECT_EQ(so.Top, 150);
    EXPECT_EQ(so.Width, 400);
    EXPECT_EQ(so.Height, 300);
    EXPECT_EQ(DocumentsState.WindowLayoutEntries[0][8], 1) << "the Equations window is shown";
    // A 0 here does not mean unplaced: the plan above still has Placed true for this window.
    EXPECT_EQ(DocumentsState.WindowLayoutEntries[1][8], 0) << "the Solution window's flag stays 0";
    // The Solution window was in front, the Equations window behind it.
    EXPECT_GT(docbytes::Get16(DocumentsState.WindowLayoutEntries[1].data() + 13), 0);
    // The 16-bit number at offset 13 grows towards the back, so the Equations window's must be the
    // larger.
    EXPECT_GT(docbytes::Get16(DocumentsState.WindowLayoutEntries[0].data() + 13),
              docbytes::Get16(DocumentsState.WindowLayoutEntries[1].data() + 13));
    EXPECT_EQ(DocumentsState.WindowLayoutActive, kSolutionWindow);
    // A window that does not exist is written as absent.
    EXPECT_EQ(docbytes::Get16(DocumentsState.WindowLayoutEntries[3].data()), 20);
    EXPECT_EQ(docbytes::Get16(DocumentsState.WindowLayoutEntries[3].data() + 4), 40);
  }
  // The inner block has closed, so the windows are gone before the host is restored and the folder
  // deleted.
  RestoreInstalledHost();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace voq
