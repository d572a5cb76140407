#pragma once
// The program's main window with its table and plot windows, for tests that
// reach the Plot window through the program's menus with the real
// QtPlatform. The table windows stand as the document windows; the
// document settings and the macro state a test changes are given back.
// Taken down in the program's order: plot windows, table windows, document
// windows, then the main window and host, then plot state, settings and
// macro state.
#include <memory>
#include <string>

#include <QSize>

#include "main_window_fixture.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "plots/plot_list.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"
#include "shell/plot_window.h"
#include "platform/host.h"
#include "shell/table_windows.h"
#include "tables/tables_state.h"

namespace voq::testing {

class PlotWindowsTest : public MainWindowTest {
 protected:
  PlotWindowsTest(std::string folderStem, QSize size) : MainWindowTest(std::move(folderStem), size) {}

  void SetUp() override {
    MainWindowTest::SetUp();
    tables_ = std::make_unique<TTableWindows>(*window_);
    SetDocumentWindows(tables_.get());
    plots_ = std::make_unique<TPlotWindows>(*window_);
    savedSettings_ = ModelState.DocumentSettings;
    TablesState.MacroRecording = false;
    TablesState.MacroText.clear();
  }
  void TearDown() override {
    plots_.reset();
    tables_->CloseTableWindows();
    SetDocumentWindows(nullptr);
    tables_.reset();
    MainWindowTest::TearDown();
    ResetPlotsState();
    ModelState.DocumentSettings = savedSettings_;
    TablesState.MacroRecording = false;
    TablesState.MacroText.clear();
  }

  // A new plot framed at (60, 40)-(564, 376) with one curve of y = x² over
  // x = 0, 1, 2 from the Parametric table; nullptr when no plot can be made.
  static TPlotRecord* AddSamplePlot() {
    TPlotRecord* r = CreateMPRPtr();
    if (r == nullptr) return nullptr;
    r->Axes.FrameRect = {60, 40, 564, 376};
    r->FrameLeft = 60;
    r->FrameTop = 40;
    r->FrameRight = 564;
    r->FrameBottom = 376;
    auto* c = new TPlotLineRecord;
    c->TableKind = 1;
    c->XName = "x";
    c->YName = "y";
    c->XValues = {0, 1, 2};
    c->YValues = {0, 1, 4};
    c->NPoints = 3;
    c->XMax = 2;
    c->YMax = 4;
    c->LineType = 1;
    r->Axes.FirstCurve = c;
    return r;
  }

  std::unique_ptr<TTableWindows> tables_;
  std::unique_ptr<TPlotWindows> plots_;
  TDocumentSettingsRecord savedSettings_;
};

}  // namespace voq::testing
