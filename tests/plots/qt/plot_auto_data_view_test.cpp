// The Plot window's automatic plot data: a curve linked to a lookup table
// follows the table when the window refreshes, with its axes rescaled, the
// undo copy discarded and the plot written back; a plot with nothing
// automatic keeps its undo copy and its record.
#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "../../shell/qt_app.h"
#include "kept_record.h"
#include "plotcalc/plot_auto_data.h"
#include "plots/plot_list.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"
#include "plots/qt/plot_form.h"
#include "plots/qt/plot_view_state.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

class AutoDataTabDialog : public PlotTabDialog {
 public:
  int32_t TabInfo(const std::string&, std::string&, int32_t&, int32_t) override { return 2; }
};

class PlotAutoDataViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    ResetPlotsState();
    ResetTablesState();
    TablesState.TableRowCounts[2] = 5;
    TablesState.TableColumnCounts[2] = 2;
    table_ = CreateTableForm(kLookupTableKind);
    ASSERT_NE(table_, nullptr);
    table_->MultipleTableRefresh();
    for (int32_t r = 1; r <= 5; ++r) {
      FindColumn(table_->Columns, 1)->SetCell(r, Extended(r - 1) * 7.3L / 4);
      FindColumn(table_->Columns, 2)->SetCell(r, 10.0L * r);
    }
    TPlotRecord* p = CreateMPRPtr();
    ASSERT_NE(p, nullptr);
    p->Axes.FrameRect = {100, 50, 400, 350};
    p->FrameLeft = 100;
    p->FrameTop = 50;
    p->FrameRight = 400;
    p->FrameBottom = 350;
    auto* c = new TPlotLineRecord;
    c->CurveNumber = 1;
    c->TableKind = kLookupTableKind;
    c->TableHeader = (*TablesState.TableLists[2])[0].get();
    c->XColumn = 1;
    c->YColumn = 2;
    c->FirstRow = 1;
    c->LastRow = 5;
    c->NPoints = 5;
    c->XValues.assign(5, 0);
    c->YValues.assign(5, 0);
    c->XMax = 1;
    c->YMax = 1;
    c->LineType = 1;
    p->Axes.FirstCurve = c;
    form_ = std::make_unique<TPlotForm>(dialog_);
    // The plot computations reach the window as the program installs them.
    PlotViewState.Seams.UpdateAutomaticData = [](TPlotAxesRecord& axes) {
      return UpdateAutomaticPlotData(axes).Changed;
    };
  }
  void TearDown() override {
    form_.reset();
    ResetPlotsState();
    ResetTablesState();
  }
  void Show() {
    ShowPlot(1);
    form_->SyncTabs();
    form_->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  }
  TTableForm* table_ = nullptr;
  // The Qt half's record lives for the process: the seam goes back to what
  // was there, after the window went.
  testing::KeptRecord<TPlotViewSeams> keptSeams_{PlotViewState.Seams};
  AutoDataTabDialog dialog_;
  std::unique_ptr<TPlotForm> form_;
};

TEST_F(PlotAutoDataViewTest, LinkedCurveFollowsItsTableAndIsWrittenBack) {
  TPlotLineRecord* c = PlotsState.PlotList[0]->Axes.FirstCurve;
  c->AutoUpdate = 1;
  PlotsState.PlotList[0]->Axes.AutoScale[1] = 1;
  Show();
  PlotsState.PlotWorkingCopy.MakeUndo(4);
  MarkDocumentUnchanged();
  form_->CheckHotWire();
  EXPECT_EQ(c->YValues[4], 50);
  EXPECT_EQ(PlotsState.PlotList[0]->Axes.FirstCurve->XMax, 8) << "the record has the new scale";
  EXPECT_EQ(PlotsState.PlotList[0]->Axes.FirstCurve->XIntervals, 8);
  EXPECT_FALSE(PlotsState.PlotWorkingCopy.UndoEnabled()) << "the undo copy is discarded";
  EXPECT_FALSE(SessionState.DocumentUnchanged);
}

TEST_F(PlotAutoDataViewTest, NothingAutomaticLeavesThePlotAlone) {
  Show();
  PlotsState.PlotWorkingCopy.MakeUndo(4);
  form_->CheckHotWire();
  TPlotLineRecord* c = PlotsState.PlotList[0]->Axes.FirstCurve;
  EXPECT_EQ(c->YValues[4], 0);
  EXPECT_EQ(c->XMax, 1);
  EXPECT_TRUE(PlotsState.PlotWorkingCopy.UndoEnabled()) << "no write-back, the undo copy stays";
  PlotsState.PlotWorkingCopy.ClearUndo();
}

}  // namespace
}  // namespace voq
