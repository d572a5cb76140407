// A formatted-text object in the program: Tab typed into its focused text
// stays in the text (the main window's key hook leaves it to the control
// instead of moving to the next input), and the object's formats and
// references survive a document save and reopen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <filesystem>
#include <string>

#include "../../shell/qt_app.h"
#include "core/calc_state.h"
#include "core/program_flags.h"
#include "diagram/diagram_inputs.h"
#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/diagram_form_editing.h"
#include "diagram/qt/rich_edit.h"
#include "documents/document_image.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "session/compile_driver.h"
#include "shell/diagram_window.h"
#include "shell/equations_form.h"
#include "shell/file_menu.h"
#include "shell/main_window.h"
#include "shell/table_windows.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

// Needs the real main window, not a lone diagram form, since the Tab key has to pass that window's
// key hook before it reaches the text.
TEST(FormattedTextInTheProgram, TabStaysInTheTextAndTheObjectSurvivesSaveAndReopen) {
  testing::EnsureApplication();
  const std::string dir = testing::MakeTempFolder("voq_formatted_text");
  QtPlatform platform;
  {
    // This inner block destroys the window, and the table, diagram and file objects built on it,
    // before the host is restored and the folder removed. Those objects are declared after the
    // window, so they go first.
    TVOQ_D window;
    window.InstallHostServices(platform);
    window.FormCreate(dir);
    window.resize(900, 650);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TTableWindows tables(window);
    TDiagramWindows diagrams(window);
    TFileMenu files(window);
    // These three calls store pointers to locals of this block in program-wide state, so each is
    // set back to null before the block ends.
    SetDocumentWindows(&tables);
    SetDiagramInputs(&diagrams.Form()->Inputs());
    SetProblemSummaryEnvironment(&diagrams.Form()->Summary());
    TDiagramForm* form = diagrams.Form();

    const std::string text = "y = 2*x\nDELTAP = 5";
    window.EquationForm()->Editor()->setPlainText(QString::fromStdString(text));
    ModelState.CheckOnlyMode = true;
    ModelState.EquationsCompiled = false;
    CompileEquations(false, false);
    ModelState.CheckOnlyMode = false;
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    // An input must exist for the Tab check to mean anything: with none on the diagram, Tab could
    // not move to one and EditItem would stay null anyway.
    TDiagramItemRecord* x = NewDiagramText("4", kDiagramInputItem, 0);
    x->VarIndex = int16_t(FindVariable("x"));
    x->Value = 4;
    x->Pending = 0;
    x->Bounds = {300, 300, 9999, 9999};
    diagrams.ShowDiagramWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000));
    window.MdiArea()->setActiveSubWindow(form);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.MdiArea()->activeSubWindow() == form; }, 5000));
    // The call toggles edit mode: on here, off again before the save.
    form->Editing().HideorShowToolBar();
    ASSERT_TRUE(form->Edit.EditMode);

    // "Drop" in bold, then the reference.
    const size_t index = CreateFormattedTextObject(*form);
    TmyRichEdit* edit = RichEditFor(*form, DiagramState.MainDiagram.ObjectList[index]);
    TRtfDocument written = PlainTextDocument("Drop #3DELTAP", "Arial", 20);
    // "Drop " is 5 characters, so run 0 covers offsets 0 to 4 and the next run starts at the "#".
    // Offsets 0 and 5, checked after reopening, therefore lie on either side of the bold boundary.
    written.SplitAt(5);
    written.Runs[0].Format.Bold = true;
    LoadRtfDocument(*edit->document(), written);
    DiagramState.MainDiagram.ObjectList[index].Selected = 1;
    form->View()->repaint();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->isVisible(); }, 5000));
    // Qt gives keyboard focus only inside the active window, so activation has to come before
    // setFocus.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return FocusedRichEdit() == edit; }, 5000))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "no focus");
    // textCursor returns a copy, so the move takes effect only through setTextCursor. At the end,
    // the typed tab lands after the reference.
    QTextCursor end = edit->textCursor();
    end.movePosition(QTextCursor::End);
    edit->setTextCursor(end);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(edit->document()->toPlainText(), QStringLiteral("Drop #3DELTAP\t"));
    EXPECT_EQ(DiagramState.MainDiagram.EditItem, nullptr) << "Tab did not go to the inputs";
    EXPECT_EQ(FocusedRichEdit(), edit);

    // Use mode stores the template; save, reopen.
    DiagramState.MainDiagram.ObjectList[index].Selected = 0;
    form->Editing().HideorShowToolBar();
    ASSERT_FALSE(form->Edit.EditMode);
    const std::string path = dir + "/drop.voq";
    ASSERT_TRUE(WriteDocumentBinary(path, text));
    // Empties the diagram in memory, so the one object counted after the read can only have come
    // from the file.
    ResetDiagramState();
    ASSERT_TRUE(files.ReadaFile(path));
    ASSERT_EQ(DiagramState.MainDiagram.ObjectList.size(), 1u);
    const TGraphicObjectRecord& read = DiagramState.MainDiagram.ObjectList[0];
    EXPECT_EQ(read.ObjectKind, kFormattedTextObjectKind);
    ASSERT_NE(read.RichText, nullptr);
    const TRtfDocument back = ReadRtf(std::string(read.RichText->Stream.begin(), read.RichText->Stream.end()));
    EXPECT_EQ(back.PlainText(), "Drop #3DELTAP\t");
    EXPECT_TRUE(back.FormatAt(0).Bold);
    EXPECT_FALSE(back.FormatAt(5).Bold);
    // FontIndex points into this document's own font table, so the name is compared and not the
    // index.
    EXPECT_EQ(back.Fonts[size_t(back.FormatAt(0).FontIndex)].Name, "Arial");
    EXPECT_EQ(back.FormatAt(0).SizeHalfPoints, 20);
    SetDocumentWindows(nullptr);
    SetDiagramInputs(nullptr);
    SetProblemSummaryEnvironment(nullptr);
  }
  // The platform is declared outside the block and is still alive here.
  RestoreInstalledHost();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace voq
