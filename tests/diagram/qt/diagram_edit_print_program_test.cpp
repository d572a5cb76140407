// The Diagram window's clipboard and printing in the program, with the real
// QtPlatform: the Edit menu's Copy, Paste and Delete on the active Diagram
// window (Paste offered once the diagram's blocks are on the clipboard),
// and the Print dialog's Diagram entry: offered once the diagram holds
// something, its flag kept, and the window printed into the job.
#include <gtest/gtest.h>

#include "../../shell/shown_main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <memory>
#include <string>

#include "../../output/print_test_support.h"
#include "../../shell/qt_app.h"
#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/diagram_form_editing.h"
#include "output/print_engine.h"
#include "output/print_surface.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "plots/qt/plot_export_qt.h"
#include "shell/diagram_window.h"
#include "shell/main_window.h"
#include "shell/print_dlg.h"
#include "output/print_order.h"
#include "shell/table_windows.h"

namespace voq {
namespace {

TEST(DiagramEditAndPrintInTheProgram, EditMenuAndPrintDialogReachTheDiagram) {
  testing::EnsureApplication();
  const std::string dir = testing::MakeTempFolder("voq_diagram_edit");
  QApplication::clipboard()->clear();
  {
    testing::ShownMainWindow program(dir);
    ASSERT_TRUE(program.Exposed());
    TVOQ_D& window = program.window;
    TTableWindows tables(window);
    TDiagramWindows diagrams(window);
    SetDocumentWindows(&tables);
    TDiagramForm* form = diagrams.Form();
    std::unique_ptr<PrintDialogWindows> printWindows = MakeShellPrintWindows(window);
    EXPECT_FALSE(printWindows->SetupInput().DiagramHasItems) << "an empty diagram has nothing to print";

    TDiagramItemRecord* item = NewDiagramText("Pump", kDiagramTextItem, 0);
    item->Bounds = {40, 30, 9999, 9999};
    item->Pending = 0;
    diagrams.ShowDiagramWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000));
    window.MdiArea()->setActiveSubWindow(form);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.MdiArea()->activeSubWindow() == form; }, 5000));
    form->View()->repaint();
    // Paste is offered in edit mode only.
    form->Editing().HideorShowToolBar();
    ASSERT_TRUE(form->Edit.EditMode);
    item->Selected = 1;
    const auto menuShown = [&] { emit window.Menu("Edit1")->aboutToShow(); };

    menuShown();
    EXPECT_FALSE(window.Action("Paste1")->isEnabled());
    EXPECT_TRUE(window.Action("Copy1")->isEnabled());
    window.Action("Copy1")->trigger();
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(PlotBlockMimeType(769)));
    menuShown();
    EXPECT_TRUE(window.Action("Paste1")->isEnabled());
    window.Action("Paste1")->trigger();
    ASSERT_EQ(DiagramState.MainDiagram.ItemList.size(), 2u);
    EXPECT_EQ(DiagramState.MainDiagram.ItemList[1]->Bounds.Left, 50);
    EXPECT_EQ(DiagramState.MainDiagram.ItemList[1]->Selected, 1);
    // Delete takes the pasted copy and leaves the clipboard's block.
    menuShown();
    ASSERT_TRUE(window.Action("Clear1")->isEnabled());
    window.Action("Clear1")->trigger();
    ASSERT_EQ(DiagramState.MainDiagram.ItemList.size(), 1u);
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(PlotBlockMimeType(769)));

    // The Print dialog: the Diagram entry is offered, its flag kept.
    const TPrintSetupInput in = printWindows->SetupInput();
    EXPECT_TRUE(in.DiagramHasItems);
    TPrintFlags flags = printWindows->ReadFlags();
    flags.MainDiagram = true;
    printWindows->WriteFlags(flags);
    EXPECT_TRUE(printWindows->ReadFlags().MainDiagram);
    test::RecordingPrintDevices devices;
    devices.havePreview = false;
    SetPrintDevices(&devices);
    OutputState.PrintPageState = 0;
    OutputState.Printing = true;
    ASSERT_TRUE(BeginPrintJob("PUMP.VOQ", 1));
    printWindows->PrintRegistered(kDiagramWindow, 0);
    EndPrintJob();
    OutputState.Printing = false;
    SetPrintDevices(nullptr);
    bool printed = false;
    for (const auto& t : devices.printer.Texts) printed = printed || t.Text == "Pump";
    EXPECT_TRUE(printed);
    SetDocumentWindows(nullptr);
    form->ResetWindow();
  }
  RestoreInstalledHost();
  QApplication::clipboard()->clear();
  ResetDiagramState();
}

}  // namespace
}  // namespace voq
