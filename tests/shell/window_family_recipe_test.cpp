// A window family added the way src/README.md says a new family is added,
// by this test alone: its entry beside the program's families, its Qt half
// beside theirs, and its commands object, which makes its form in its
// `WindowList` slot and answers its Windows menu item. From those alone it
// is in the Windows menu with its key, SHOW finds it, the Print dialog has
// its box and the run prints it, and the document reset reaches its form.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/program_flags.h"
#include "core/window_registry.h"
#include "documents/shell_commands.h"
#include "output/output_state.h"
#include "output/print_engine.h"
#include "pdf_devices.h"
#include "qt_app.h"
#include "qtbase/gform.h"
#include "session/document_reset.h"
#include "shell/main_window.h"
#include "shell/print_dlg.h"
#include "shell/shell_state.h"
#include "shell/window_parts.h"
#include "tables/tables_state.h"
#include "whole_program.h"

namespace voq {
namespace {

// The first number no family of the program has.
const int32_t kSketchWindow = static_cast<int32_t>(WindowSlotCount(ProgramWindowRegistrations()));

// What reached the fixture's Qt half.
struct TSketchCalls {
  std::vector<TGForm*> Resets;
  std::vector<int32_t> Printed;
  bool PrintedInAJob = false;
};
TSketchCalls& SketchCalls() {
  static TSketchCalls calls;
  return calls;
}

void ResetSketch(TGForm* form) {
  SketchCalls().Resets.push_back(form);
  if (form != nullptr) form->Hide();
}

void PrintSketch(int32_t item) {
  SketchCalls().Printed.push_back(item);
  SketchCalls().PrintedInAJob = OutputState.PrintState.JobRunning;
  PrintAdvanceLines(1);
}

TWindowRegistration SketchEntry() {
  return {.Number = kSketchWindow,
          .MenuItem = "SketchWindow1",
          .MenuCaption = "S&ketch Window",
          .MenuAfter = "DiagramWindow1",
          .Shortcut = "Ctrl+Shift+K",
          .HelpContext = 0,
          .MenuEnabled = nullptr,
          .Button = "",
          .ButtonHint = "",
          .ButtonIcon = "",
          .ButtonGlyph = "",
          .ButtonColour = 0,
          .ButtonAfter = "",
          .MacroLine = "Show Sketch",
          .ShowWord = "SKETCH",
          .PrintCaption = "Sketches",
          .PrintGrayable = false,
          .PrintAfter = kPlotWindow};
}

// The family's commands object: its form, hidden, in its slot, emptied
// when the form goes; its menu item shows it.
class TSketchWindows {
 public:
  explicit TSketchWindows(TVOQ_D& window) : window_(window), form_(new TGForm) {
    form_->Tag = kSketchWindow;
    form_->setWindowTitle("Sketch");
    window_.MdiArea()->addSubWindow(form_);
    form_->Hide();
    ShellState.WindowList[size_t(kSketchWindow)] = form_;
    TGForm* form = form_;
    QObject::connect(form, &QObject::destroyed, [form] {
      if (ShellState.WindowList[size_t(kSketchWindow)] == form) ShellState.WindowList[size_t(kSketchWindow)] = nullptr;
    });
    window_.SetHandler(WindowRegistration(kSketchWindow).MenuItem, [this] { window_.ShowAndFocus(kSketchWindow); });
  }
  ~TSketchWindows() { window_.SetHandler(WindowRegistration(kSketchWindow).MenuItem, nullptr); }
  TGForm* Form() const { return form_; }

 private:
  TVOQ_D& window_;
  TGForm* form_;
};

class WindowFamilyRecipeTest : public testing::WholeProgramTest<> {
 protected:
  void SetUp() override {
    // The entry and the Qt half go in before the program makes its windows,
    // as the program's own are there before it starts.
    families_.assign(ProgramWindowRegistrations().begin(), ProgramWindowRegistrations().end());
    families_.push_back(SketchEntry());
    SetWindowRegistrations(families_);
    parts_.assign(WindowPartsTable().begin(), WindowPartsTable().end());
    parts_.push_back({.Number = kSketchWindow,
                      .Reset = ResetSketch,
                      .Print = PrintSketch,
                      .ReadPrintFlags = nullptr,
                      .WritePrintFlags = nullptr});
    SetWindowPartsTable(parts_);
    SketchCalls() = {};
    WholeProgramTest::SetUp();
    // Checked before the family takes its slot, so that a list too short
    // fails here rather than being written past.
    ASSERT_EQ(ShellState.WindowList.size(), size_t(kSketchWindow) + 1) << "the list has no slot for the new family";
    sketch_ = std::make_unique<TSketchWindows>(*window_);
  }
  void TearDown() override {
    sketch_.reset();  // nullptr when SetUp stopped before it
    WholeProgramTest::TearDown();
    SetWindowPartsTable({});
    SetWindowRegistrations({});
  }
  void RunMacro(const std::string& lines) {
    std::ofstream(Path("step.vmf"), std::ios::binary) << lines;
    ShellCommands().RunMacro(Path("step.vmf"), false);
  }
  // Opens the Sketch window by its key, pressed in the Equations window.
  void PressSketchKey() {
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    window_->ShowAndFocus(kEquationsWindow);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Editor()->hasFocus(); }, 5000));
    QTest::keyClick(Editor(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
  }

  std::vector<TWindowRegistration> families_;
  std::vector<TWindowParts> parts_;
  std::unique_ptr<TSketchWindows> sketch_;
};

TEST_F(WindowFamilyRecipeTest, AFamilyAddedByItsEntryReachesEveryList) {
  TGForm* sketch = sketch_->Form();
  ASSERT_EQ(ShellState.WindowList[size_t(kSketchWindow)], sketch);

  // The Windows menu: after the Diagram window's item, with its key.
  QMenu* windows = window_->Menu("Window1");
  ASSERT_NE(windows, nullptr);
  std::vector<std::string> items;
  for (QAction* action : windows->actions()) items.push_back(action->objectName().toStdString());
  const auto diagram = std::find(items.begin(), items.end(), "DiagramWindow1");
  ASSERT_NE(diagram, items.end());
  ASSERT_NE(diagram + 1, items.end());
  EXPECT_EQ(*(diagram + 1), "SketchWindow1");
  QAction* item = window_->Action("SketchWindow1");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), "S&ketch Window");
  EXPECT_EQ(item->shortcut(), QKeySequence("Ctrl+Shift+K"));

  // Its key opens it, and the command records its macro line.
  TablesState.MacroRecording = true;
  PressSketchKey();
  EXPECT_TRUE(QTest::qWaitFor([sketch] { return sketch->isVisible(); }, 5000)) << "the key did not open it";
  EXPECT_NE(TablesState.MacroText.find("Show Sketch"), std::string::npos) << TablesState.MacroText;
  TablesState.MacroRecording = false;

  // The document reset hands its form to its Qt half.
  ResetDocument();
  EXPECT_EQ(SketchCalls().Resets, std::vector<TGForm*>{sketch});
  EXPECT_FALSE(sketch->isVisible());

  // SHOW's word opens it.
  RunMacro("SHOW SKETCH\r\n");
  EXPECT_TRUE(QTest::qWaitFor([sketch] { return sketch->isVisible(); }, 5000)) << "SHOW SKETCH did not open it";

  // The Print dialog has its box after the Plots box, checked as its window
  // is shown; printed alone, its Qt half prints it in the job.
  testing::PdfDevices pdf(dir_ + "/sketch.pdf");
  bool boxSeen = false;
  testing::ActOnNextDialog("PrintDlg", [&](QDialog* d) {
    auto* dialog = static_cast<TPrintDlg*>(d);
    QCheckBox* box = dialog->Box(kSketchWindow);
    ASSERT_NE(box, nullptr);
    boxSeen = true;
    EXPECT_EQ(box->text(), "Sketches");
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(box->checkState(), Qt::Checked);
    for (int32_t w = 1; w < kSketchWindow; ++w) {
      if (QCheckBox* other = dialog->Box(w)) other->setCheckState(Qt::Unchecked);
    }
    dialog->Devices = &pdf;
    dialog->OKBtn()->click();
    if (dialog->isVisible()) dialog->reject();
  });
  const std::vector<TPrintBoxInfo> boxes = PrintBoxes();
  const auto plots =
      std::find_if(boxes.begin(), boxes.end(), [](const TPrintBoxInfo& b) { return b.Window == kPlotWindow; });
  ASSERT_NE(plots, boxes.end());
  ASSERT_NE(plots + 1, boxes.end());
  EXPECT_EQ((plots + 1)->Window, kSketchWindow);
  window_->FileName = Path("sketch.voq");
  window_->Action("Print1")->trigger();
  EXPECT_TRUE(boxSeen) << "no Print dialog came up";
  EXPECT_EQ(SketchCalls().Printed, std::vector<int32_t>{0});
  EXPECT_TRUE(SketchCalls().PrintedInAJob);
  ASSERT_GT(OutputState.PrintChoices.size(), size_t(kSketchWindow));
  EXPECT_EQ(OutputState.PrintChoices[size_t(kSketchWindow)], 1);
}

}  // namespace
}  // namespace voq
