// A distributable program's model options as the user meets them in the
// main window: the Diagram window in front and maximised with its content
// fitted to the screen, the editor windows the model hides left closed, and
// the Help menu's "Display Startup Message" before a model is open.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>

#include "core/calc_state.h"
#include "core/program_flags.h"
#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"
#include "diagram/distributable_fit.h"
#include "diagram/qt/diagram_form.h"
#include "documents/distributable_file.h"
#include "documents/document_files.h"
#include "documents/document_image.h"
#include "documents/documents_state.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "qt_app.h"
#include "results/formatted_equations_form.h"
#include "shell/diagram_window.h"
#include "shell/distributable_program.h"
#include "shell/equations_form.h"
#include "shell/file_menu.h"
#include "shell/main_window.h"
#include "shell/print_dlg.h"
#include "output/print_order.h"
#include "shell/shell_state.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

class DistributableOptionsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = testing::MakeTempFolder("voq_distopts");
    // Model 1 carries a diagram: one text item 200 pixels from the corner.
    TDiagramItemRecord* title = NewDiagramText("Heat loss through a wall", kDiagramTextItem, 0);
    title->Pending = 0;
    title->Bounds = {200, 150, 9999, 9999};
    ASSERT_TRUE(WriteDocumentBinary(dir_ + "/Diagram.VOQ", "x = 2"));
    DisposeDiagramText(DiagramState.MainDiagram.ItemList);
    ASSERT_TRUE(WriteDocumentBinary(dir_ + "/Plain.VOQ", "y = 3"));
    std::ofstream(dir_ + "/stand-in", std::ios::binary) << std::string(777, 'p');
    TDistributableSetup setup;
    setup.ExeName = dir_ + "/Prog.EXE";
    setup.ShowMessage = true;
    setup.StartupText = "Read me first";
    for (int p = 1; p <= 5; ++p) setup.Pages[p].Options = DefaultDistributableOptions();
    setup.Pages[1].FileName = dir_ + "/Diagram.VOQ";
    setup.Pages[1].MenuText = "Diagram";
    // Only the diagram: no editor windows, in front, maximised, fitted.
    for (int j : {kOptEquationsVisible, kOptEquationsReadOnly, kOptFormattedVisible}) setup.Pages[1].Options[j] = false;
    for (int j : {kOptDiagramForemost, kOptMaximizeWindows, kOptFitDiagramToScreen}) setup.Pages[1].Options[j] = true;
    setup.Pages[2].FileName = dir_ + "/Plain.VOQ";
    setup.Pages[2].MenuText = "Plain";
    TDistributableInfo info;
    ASSERT_EQ(BuildDistributableProgram(setup, dir_ + "/stand-in", info), 0);
    ASSERT_EQ(RecognizeDistributableProgram(setup.ExeName), 0);
    window_ = std::make_unique<TVOQ_D>();
    window_->InstallHostServices(platform_);
    window_->FormCreate(dir_);
    window_->resize(900, 650);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    diagrams_ = std::make_unique<TDiagramWindows>(*window_);
    menu_ = std::make_unique<TFileMenu>(*window_);
  }
  void TearDown() override {
    DocumentFormatHooks().DistributableModelOffset = nullptr;
    ForgetDistributableProgram();
    ShellState.DistributableFileIndex = 1;
    DiagramState.DistributableFitPending = false;
    menu_.reset();
    diagrams_.reset();
    window_.reset();
    DisposeDiagramText(DiagramState.MainDiagram.ItemList);
    RestoreInstalledHost();
    fs::remove_all(dir_);
  }
  QStringList HelpItems() const {
    QStringList items;
    for (QAction* a : window_->Menu("Help1")->actions()) items << (a->isSeparator() ? QString("-") : a->text());
    return items;
  }
  std::string dir_;
  QtPlatform platform_;
  std::unique_ptr<TVOQ_D> window_;
  std::unique_ptr<TDiagramWindows> diagrams_;
  std::unique_ptr<TFileMenu> menu_;
};

TEST_F(DistributableOptionsWindowTest, ModelOpensOnItsFittedDiagramAlone) {
  testing::AnswerNextMessageBox(QMessageBox::Ok);  // the start-up message
  StartDistributableProgram(*window_, *menu_, {});
  ASSERT_EQ(ShellState.DistributableFileIndex, 1);
  TDiagramForm* diagram = diagrams_->Form();
  ASSERT_NE(diagram, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return diagram->isVisible(); }, 5000));
  EXPECT_TRUE(diagram->isMaximized());
  EXPECT_EQ(window_->MdiArea()->activeSubWindow(), diagram);
  EXPECT_FALSE(window_->EquationForm()->isVisible());
  // Neither the menu items nor the tool buttons reach the hidden windows.
  for (const char* name : {"Equations1", "EqnWindowButton1", "FormattedEquations1", "FmtEqnsWindowButton1"})
    EXPECT_FALSE(window_->Action(name)->isEnabled()) << name;
  // Nor once the Windows menu has dropped down: it reads the model's options
  // (the Formatted Equations item through its registration's MenuEnabled).
  emit window_->Menu("Window1")->aboutToShow();
  for (const char* name : {"Equations1", "EqnWindowButton1", "FormattedEquations1", "FmtEqnsWindowButton1"})
    EXPECT_FALSE(window_->Action(name)->isEnabled()) << name << " after the Windows menu";
  if (ShellState.WindowList[kFormattedEquationsWindow] != nullptr) {
    EXPECT_FALSE(ShellState.WindowList[kFormattedEquationsWindow]->isVisible());
  }

  // The first paint with the item drawn takes the request and scales the
  // content to the client area: the 12-point text grows, and its left edge
  // moves to the corner (the extent's left is subtracted).
  ASSERT_TRUE(QTest::qWaitFor([] { return !DiagramState.DistributableFitPending; }, 5000));
  ASSERT_EQ(DiagramState.MainDiagram.ItemList.size(), 1u);
  const TDiagramItemRecord& title = *DiagramState.MainDiagram.ItemList[0];
  ASSERT_TRUE(QTest::qWaitFor([&] { return title.FontSize > 12; }, 5000)) << title.FontSize;
  EXPECT_LT(title.Bounds.Left, 200);

  const fs::path out = voq::testing::TestOutputFolder("distributable");
  fs::create_directories(out);
  QTest::qWait(50);
  const QImage picture = window_->grab().toImage();
  picture.save(QString::fromStdString((out / "model_diagram_fitted.png").string()));
  // The maximised diagram fills the client area: white across its middle.
  const QPoint middle = window_->MdiArea()->mapTo(window_.get(), window_->MdiArea()->rect().center());
  EXPECT_EQ(picture.pixelColor(middle.x() + 200, middle.y() - 150), QColor(Qt::white));

  // The plain model keeps its saved layout: no request, nothing maximised
  // by the model, the editor visible.
  menu_->OpenFileItem(1);
  ASSERT_EQ(ShellState.DistributableFileIndex, 2);
  EXPECT_FALSE(DiagramState.DistributableFitPending);
  for (const char* name : {"Equations1", "EqnWindowButton1", "FormattedEquations1", "FmtEqnsWindowButton1"})
    EXPECT_TRUE(window_->Action(name)->isEnabled()) << name;
  emit window_->Menu("Window1")->aboutToShow();
  for (const char* name : {"Equations1", "EqnWindowButton1", "FormattedEquations1", "FmtEqnsWindowButton1"})
    EXPECT_TRUE(window_->Action(name)->isEnabled()) << name << " after the Windows menu";
}

// The Print dialog offers the Equations and Formatted Equations windows of a
// model that shows them, and keeps them unticked and disabled for one that
// hides them.
TEST_F(DistributableOptionsWindowTest, PrintDialogOffersTheEquationsTheModelShows) {
  testing::AnswerNextMessageBox(QMessageBox::Ok);  // the start-up message
  StartDistributableProgram(*window_, *menu_, {});
  ASSERT_NE(EnsureFormattedEquationsForm(), nullptr);
  struct Case {
    int model;
    bool shown;
  };
  for (const Case c : {Case{1, false}, Case{2, true}}) {
    SCOPED_TRACE(c.model);
    if (c.model != ShellState.DistributableFileIndex) menu_->OpenFileItem(c.model - 1);
    ASSERT_EQ(ShellState.DistributableFileIndex, c.model);
    std::unique_ptr<PrintDialogWindows> windows = MakeShellPrintWindows(*window_);
    TPrintDlg dialog(*windows, window_.get());
    dialog.show();
    for (int32_t box : {kPrintEquations, kPrintFormatted}) {
      EXPECT_EQ(dialog.Box(box)->isEnabled(), c.shown) << box;
      if (!c.shown) {
        EXPECT_FALSE(dialog.Box(box)->isChecked()) << box;
      }
    }
    dialog.reject();
  }
}

TEST_F(DistributableOptionsWindowTest, DisplayStartupMessageUntilAModelIsOpen) {
  // A program whose models cannot be listed opens none: the Help menu
  // offers the start-up message after a separator.
  const int16_t models = DocumentsState.DistributableInfo.FileCount;
  DocumentsState.DistributableInfo.FileCount = 0;
  const QStringList before = HelpItems();
  std::string text;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text);
  StartDistributableProgram(*window_, *menu_, {});
  EXPECT_EQ(text, "Read me first");
  QStringList items = HelpItems();
  ASSERT_EQ(items.size(), before.size() + 2);
  EXPECT_EQ(items[items.size() - 2], "-");
  EXPECT_EQ(items.back(), "Display Startup Message");

  text.clear();
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text);
  window_->Menu("Help1")->actions().back()->trigger();
  EXPECT_EQ(text, "Read me first");

  // Once a model is open its own items take the place: the message item and
  // no help file, so one item after the six.
  DocumentsState.DistributableInfo.FileCount = models;
  ASSERT_TRUE(menu_->ReadaFile("Plain.VOQ"));
  items = HelpItems();
  EXPECT_EQ(items.size(), 7);
  EXPECT_FALSE(items.contains("Display Startup Message"));
  EXPECT_EQ(items.back(), "View startup message");
}

}  // namespace
}  // namespace voq
