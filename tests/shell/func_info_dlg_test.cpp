// The Function Information dialog on screen: the property list with Water
// (grabbed to a picture), the library and external outlines, the solid and
// liquid property list that is missing, Paste into the Equations window
// and Auto Load, with the real message boxes.
#include "shell/func_info_dlg.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/program_flags.h"
#include "documents/library_manager.h"
#include "documents/user_libraries.h"
#include "model/document_settings.h"
#include "model/external_routines.h"
#include "model/model_state.h"
#include "model/routines.h"
#include "platform/dynamic_library.h"
#include "platform/qt/qt_platform.h"
#include "qt_app.h"
#include "shell/equations_form.h"
#include "shell/library_menus.h"
#include "shell/main_window.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

// Each test gets a main window of its own, created on a new temporary folder, and drives the
// Function Information dialog that the window's library menus hold. The tests set ListMode or
// press the dialog's buttons, then read its widgets back. Model, document and locale state lives
// outside the fixture, so a test sets the values it depends on.
class FuncInfoDlgTest : public ::testing::Test {
 protected:
  // The application has to exist before any widget is made, and the host services go in before
  // FormCreate runs. The dialog is fetched last because it comes from the library menus, which are
  // checked for null once the window is up.
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = testing::MakeTempFolder("voq_funcinfo_dlg");
    // Taken before the window is made, so that TearDown can go back to the directory the run
    // started in.
    saved_ = CurrentDirectoryPath();
    window_ = std::make_unique<TVOQ_D>();
    window_->InstallHostServices(platform_);
    window_->FormCreate(dir_);
    window_->show();
    window_->ShowAndFocus(kEquationsWindow);
    ASSERT_NE(LibraryMenus(), nullptr);
    dialog_ = LibraryMenus()->FuncInfo();
    ASSERT_NE(dialog_, nullptr);
  }
  // The order matters: the dialog is closed while its window still exists, the window goes before
  // the host is restored, and the working directory is put back before the temporary folder is
  // deleted.
  void TearDown() override {
    if (dialog_->isVisible()) dialog_->reject();
    window_.reset();
    RestoreInstalledHost();
    SetCurrentDirectoryPath(saved_);
    fs::remove_all(dir_);
  }
  // Binary mode keeps each \r\n of the text as given. Missing parent folders are made, and an
  // existing file of that name is replaced. The stream is a temporary that closes at the end of
  // its statement, so the file is complete when the path is returned.
  std::string Write(const std::string& name, const std::string& text) {
    const fs::path path = fs::path(dir_) / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  // Shows the dialog without a modal loop, in the mode given.
  void ShowIn(int32_t mode) {
    // Using show() instead of exec() returns at once, so the test can go on to click and read. The
    // mode is set first so that the dialog comes up in it.
    dialog_->ListMode = mode;
    dialog_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_));
  }
  // The whole text must match, unit included, and the first match wins. The result is -1 when
  // there is none, which setCurrentRow would take as no selection.
  static int Row(QListWidget* list, const char* text) {
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text() == QLatin1String(text)) return i;
    return -1;
  }
  // Searches the first column at every depth for the exact text, so "Area" does not find "Area2".
  // Returns null when nothing matches.
  static QTreeWidgetItem* Item(QTreeWidget* tree, const char* text) {
    const QList<QTreeWidgetItem*> found = tree->findItems(QLatin1String(text), Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
  }
  // Pixels clearly darker than a list's background inside widget's area.
  static int DarkPixels(const QImage& image, const QWidget* widget, const QWidget* top) {
    // The widget's rectangle is moved into the coordinates of top, the widget the image was
    // grabbed from; this takes one image pixel per widget pixel.
    const QRect r(widget->mapTo(top, QPoint(0, 0)), widget->size());
    int dark = 0;
    // QRect's bottom and right are the last row and column inside it, hence the inclusive loops.
    // Lightness runs from 0 to 255: black text (0) counts, while mid grey (128) and pure blue
    // (127) do not.
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (image.valid(x, y) && image.pixelColor(x, y).lightness() < 100) ++dark;
    return dark;
  }

  std::string dir_;
  std::string saved_;
  // Declared before window_, so it is destroyed after it.
  QtPlatform platform_;
  std::unique_ptr<TVOQ_D> window_;
  // Borrowed from the library menus and not deleted here.
  TFuncInfoDlg* dialog_ = nullptr;
};

TEST_F(FuncInfoDlgTest, PropertyModeWithWaterIsGrabbed) {
  // The row looked for below carries its unit in its text, so the unit settings are fixed before
  // the dialog is shown instead of being left to what ran earlier.
  ModelState.DocumentSettings.UnitSystem = 0;
  ModelState.DocumentSettings.MolarBasis = 0;
  ModelState.DocumentSettings.AbsoluteTemperature = 0;
  ModelState.DocumentSettings.PressureUnit = 0;
  ShowIn(kFuncInfoProperties);
  EXPECT_TRUE(dialog_->ThermoFunctions()->isChecked());
  EXPECT_EQ(dialog_->windowTitle().toStdString(), "Function Information");
  const int enthalpy = Row(dialog_->ListBox1(), "Enthalpy [kJ/kg]");
  const int water = Row(dialog_->ListBox2(), "Water");
  ASSERT_GE(enthalpy, 0);
  ASSERT_GE(water, 0);
  dialog_->ListBox1()->setCurrentRow(enthalpy);
  dialog_->ListBox2()->setCurrentRow(water);
  EXPECT_EQ(dialog_->Example()->text().toStdString(), "Enthalpy(Water,T=T1,P=P1)");
  EXPECT_EQ(dialog_->FluidInfo()->text().toStdString(), "Fluid Info");
  EXPECT_FALSE(dialog_->AutoLoadBtn()->isVisible());
  EXPECT_FALSE(dialog_->View()->isVisible());
  // The selections are kept for the next showing.
  EXPECT_EQ(dialog_->SelectedItems[kFuncInfoProperties], enthalpy);
  EXPECT_EQ(dialog_->SelectedSubstance, water);
  dialog_->ListBox2()->scrollToItem(dialog_->ListBox2()->item(water));
  // Runs the event loop briefly so that the scroll and the selections are settled before the grab.
  QTest::qWait(50);
  const QImage image = dialog_->grab().toImage();
  const std::string path = testing::SaveTestPicture(image, "function_information_water.png");
  // The limits are low floors that tell drawn text from an empty box, not expected counts; the
  // one-line example has the smaller one.
  EXPECT_GT(DarkPixels(image, dialog_->ListBox1(), dialog_), 200) << path;
  EXPECT_GT(DarkPixels(image, dialog_->ListBox2(), dialog_), 200) << path;
  EXPECT_GT(DarkPixels(image, dialog_->Example(), dialog_), 50) << path;

  // Shown again, the list and its selections come back.
  dialog_->hide();
  dialog_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_));
  EXPECT_EQ(dialog_->ListBox1()->currentRow(), enthalpy);
  EXPECT_EQ(dialog_->Example()->text().toStdString(), "Enthalpy(Water,T=T1,P=P1)");
  // A decimal comma: the argument separator is a semicolon.
  SetDecimalSeparator(',');
  // Selecting the row that is already current signals no change, so another row is chosen first:
  // row 1 if Water is row 0, otherwise row 0. Going back to Water then builds the example anew
  // with the comma in force.
  dialog_->ListBox2()->setCurrentRow(water == 0 ? 1 : 0);
  dialog_->ListBox2()->setCurrentRow(water);
  // The separator is shared by the whole process, so it is put back at once; the example text has
  // already been built and keeps its semicolons.
  SetDecimalSeparator('.');
  EXPECT_EQ(dialog_->Example()->text().toStdString(), "Enthalpy(Water;T=T1;P=P1)");
}

TEST_F(FuncInfoDlgTest, MathModeAndTheButtonsOfEachMode) {
  // Shown with no mode chosen, the dialog comes up with the mathematical functions.
  ShowIn(kFuncInfoNone);
  EXPECT_TRUE(dialog_->Mathfunctions()->isChecked());
  EXPECT_EQ(dialog_->ListBox1()->count(), 85);
  EXPECT_FALSE(dialog_->ListBox2()->isVisible());
  dialog_->ListBox1()->setCurrentRow(Row(dialog_->ListBox1(), "ABS"));
  EXPECT_EQ(dialog_->Example()->text().toStdString(), "abs(Value)");
  // Nothing loaded: no library and no external routines to choose.
  EXPECT_FALSE(dialog_->Userlibrary()->isEnabled());
  EXPECT_FALSE(dialog_->Externalfunctions()->isEnabled());
  EXPECT_FALSE(dialog_->SolidLiquidRB()->isEnabled()) << "no SOLID-LIQUID_PROPS folder";
  EXPECT_FALSE(dialog_->FluidInfo()->isEnabled());
  EXPECT_TRUE(dialog_->OKBtn()->isDefault());
  EXPECT_EQ(dialog_->OKBtn()->text().toStdString(), "Paste");
  EXPECT_EQ(dialog_->CancelBtn()->text().toStdString(), "Done");
}

TEST_F(FuncInfoDlgTest, LibraryAndExternalOutlines) {
  const std::string lib = Write("libs/geo.LIB",
                                "FUNCTION Area2(w, h)\r\n  Area2 := w*h\r\nEND\r\n"
                                "PROCEDURE Split(x : a, b)\r\n  a := x/2\r\n  b := x/2\r\nEND\r\n");
  // Everything is loaded before the dialog is shown, because the two radio buttons are disabled
  // when there is nothing to list.
  LoadLibraryFile(lib, false);
  SortLibraryRoutines(1, ModelState.FunctionCount);
  LoadRoutineLibrary(VOQ_TEST_LIBRARY_DIR, "SHAPES.DLL");
  RegisterExternalFunction(VOQ_TEST_LIBRARY_DIR, "TWICE.DLF", "", true, nullptr, "");
  ShowIn(kFuncInfoNone);
  ASSERT_TRUE(dialog_->Userlibrary()->isEnabled());
  ASSERT_TRUE(dialog_->Externalfunctions()->isEnabled());
  QTest::mouseClick(dialog_->Userlibrary(), Qt::LeftButton);
  EXPECT_EQ(dialog_->ListMode, kFuncInfoLibrary);
  EXPECT_TRUE(dialog_->Outline1()->isVisible());
  EXPECT_TRUE(dialog_->AutoLoadBtn()->isVisible());
  // Fatal on failure, since the next lines dereference the first top-level item.
  ASSERT_EQ(dialog_->Outline1()->topLevelItemCount(), 1);
  EXPECT_EQ(dialog_->Outline1()->topLevelItem(0)->text(0).toStdString(), "geo.LIB");
  EXPECT_EQ(dialog_->Outline1()->topLevelItem(0)->childCount(), 2);
  // The group first: no help file, so neither Function Info nor View Code.
  EXPECT_EQ(dialog_->Example()->text().toStdString(), "");
  EXPECT_FALSE(dialog_->HelpBtn()->isEnabled());
  EXPECT_TRUE(dialog_->View()->isVisible());
  EXPECT_FALSE(dialog_->View()->isEnabled());
  dialog_->Outline1()->setCurrentItem(Item(dialog_->Outline1(), "Split"));
  // A procedure's example is its header with CALL in front, the colon between inputs and outputs
  // kept.
  EXPECT_EQ(dialog_->Example()->text().toStdString(), "CALL Split(x : a, b)");
  EXPECT_EQ(dialog_->CodeFileName, lib);
  EXPECT_TRUE(dialog_->View()->isEnabled());
  EXPECT_TRUE(dialog_->HelpBtn()->isEnabled());

  QTest::mouseClick(dialog_->Externalfunctions(), Qt::LeftButton);
  EXPECT_EQ(dialog_->ListMode, kFuncInfoExternal);
  EXPECT_FALSE(dialog_->View()->isVisible());
  EXPECT_EQ(dialog_->SelectedItems[0], 3);
  QTreeWidgetItem* group = Item(dialog_->Outline1(), "SHAPES.DLL");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->childCount(), 2);
  ASSERT_NE(Item(dialog_->Outline1(), "TWICE"), nullptr);
  // No parent means a top-level item: a single external function stands by itself, while the
  // routines of SHAPES.DLL are grouped under their file.
  EXPECT_EQ(Item(dialog_->Outline1(), "TWICE")->parent(), nullptr);
  dialog_->Outline1()->setCurrentItem(Item(dialog_->Outline1(), "Area"));
  EXPECT_EQ(dialog_->Example()->text().toStdString(), "no example available");
  dialog_->Outline1()->setCurrentItem(Item(dialog_->Outline1(), "TWICE"));
  EXPECT_EQ(dialog_->Example()->text().toStdString(), "Y = TWICE(X)");
  const QImage image = dialog_->grab().toImage();
  const std::string path = testing::SaveTestPicture(image, "function_information_external.png");
  EXPECT_GT(DarkPixels(image, dialog_->Outline1(), dialog_), 100) << path;
}

TEST_F(FuncInfoDlgTest, MissingSolidLiquidListSays374AndFallsBackToFluids) {
  // The folder alone, without its list file, is enough to enable the button. FormCreate is run
  // again because SetUp ran it before the folder existed.
  fs::create_directories(fs::path(dir_) / "USERLIB" / "SOLID-LIQUID_PROPS");
  dialog_->FormCreate();
  ShowIn(kFuncInfoNone);
  ASSERT_TRUE(dialog_->SolidLiquidRB()->isEnabled());
  std::string shown;
  // The answer is arranged before the click, because the click does not return until the modal box
  // is closed.
  testing::AnswerNextMessageBox(QMessageBox::Ok, &shown);
  QTest::mouseClick(dialog_->SolidLiquidRB(), Qt::LeftButton);
  // A message's argument keeps its first characters only: the test's
  // folder may be deep.
  EXPECT_EQ(shown,
            "File " + SolidLiquidListFile(CoreState.ProgramDirectory).substr(0, kMessageArgLength) + " was not found.");
  EXPECT_FALSE(dialog_->SolidLiquidRB()->isEnabled());
  EXPECT_TRUE(dialog_->ThermoFunctions()->isChecked());
  EXPECT_EQ(dialog_->ListMode, kFuncInfoProperties);

  // With the list: the SI units, "Property Info", and no materials yet.
  Write("USERLIB/SOLID-LIQUID_PROPS/SOLID-LIQUID_PROPS.TXT", "Density [kg/m3] [lbm/ft3]\r\nEmissivity [-] [-]\r\n");
  // The failed attempt left the button disabled; running FormCreate again enables it.
  dialog_->FormCreate();
  ASSERT_TRUE(dialog_->SolidLiquidRB()->isEnabled());
  QTest::mouseClick(dialog_->SolidLiquidRB(), Qt::LeftButton);
  EXPECT_EQ(dialog_->ListMode, kFuncInfoSolidLiquid);
  ASSERT_EQ(dialog_->ListBox1()->count(), 2);
  EXPECT_EQ(dialog_->ListBox1()->item(0)->text().toStdString(), "Density [kg/m3]");
  EXPECT_EQ(dialog_->FluidInfo()->text().toStdString(), "Property Info");
  EXPECT_EQ(dialog_->Example()->text().toStdString(), "no example available");
}

TEST_F(FuncInfoDlgTest, PasteGoesToTheCaretFromTheMenuCommand) {
  QPlainTextEdit* editor = window_->EquationForm()->Editor();
  editor->setPlainText(QStringLiteral("x = \ny = 2"));
  QTextCursor cursor = editor->textCursor();
  // "x = " takes positions 0 to 3, so 4 is the end of the first line, just before the line break.
  // The cursor is a copy and moves the caret only through setTextCursor.
  cursor.setPosition(4);
  editor->setTextCursor(cursor);
  dialog_->ListMode = kFuncInfoMath;
  bool seen = false;
  // Arranged before the command is triggered, since the handler has to act while the dialog is
  // open. The flag proves that it ran.
  testing::ActOnNextDialog("FuncInfoDlg", [this, &seen](QDialog*) {
    seen = true;
    dialog_->ListBox1()->setCurrentRow(Row(dialog_->ListBox1(), "ABS"));
    QTest::mouseClick(dialog_->OKBtn(), Qt::LeftButton);
  });
  window_->Action("FunctionInfo1")->trigger();
  EXPECT_TRUE(seen);
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("x = abs(Value)\ny = 2"));
  // The tool button opens the same dialog, which Done closes.
  testing::ActOnNextDialog("FuncInfoDlg",
                           [this](QDialog*) { QTest::mouseClick(dialog_->CancelBtn(), Qt::LeftButton); });
  window_->Action("FunctionInfo")->trigger();
  EXPECT_FALSE(dialog_->isVisible());
  // The text is the same as after the paste, so Done inserts nothing.
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("x = abs(Value)\ny = 2"));
}

TEST_F(FuncInfoDlgTest, AutoLoadWithoutAnEditorSaysSoAndWithOneUnloads) {
  const std::string lib = Write("USERLIB/pair.LIB",
                                "FUNCTION PA(x)\r\n  PA := x\r\nEND\r\nFUNCTION PB(x)\r\n  PB := 2*x\r\nEND\r\n");
  LoadLibraryFile(lib, false);
  Write("USERLIB/LibraryManager.txt", lib + " Y\r\n");
  ShowIn(kFuncInfoLibrary);
  ASSERT_TRUE(dialog_->AutoLoadBtn()->isVisible());
  std::string shown;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &shown);
  QTest::mouseClick(dialog_->AutoLoadBtn(), Qt::LeftButton);
  EXPECT_NE(shown.find("Library Manager editor is not available"), std::string::npos) << shown;
  // Without an editor the library stays loaded; slots count from 1, and 0 means not found.
  EXPECT_GT(FindRoutineSlot("PA"), 0);

  // Takes the place of the interactive editor: it clears Load on each item in place and returns
  // true. The next click then unloads PA, and the file stays in the list with "~" added to its
  // path.
  SetLibraryManagerEditor([](std::vector<TLibraryListItem>& items) {
    for (TLibraryListItem& item : items) item.Load = false;
    return true;
  });
  QTest::mouseClick(dialog_->AutoLoadBtn(), Qt::LeftButton);
  EXPECT_EQ(FindRoutineSlot("PA"), 0);
  EXPECT_EQ(DocumentsState.LibraryFileList, (std::vector<std::string>{lib + "~"}));
  EXPECT_EQ(dialog_->ListMode, kFuncInfoLibrary);
  EXPECT_TRUE(dialog_->Userlibrary()->isChecked());
  // With its only library unloaded the dialog stays in library mode, showing an empty outline and
  // a message where the example would be.
  EXPECT_EQ(dialog_->Outline1()->topLevelItemCount(), 0);
  EXPECT_EQ(dialog_->Example()->text().toStdString(), "There are no VOQ library files.");
}

}  // namespace
}  // namespace voq
