// The "Modify Automatic Plot Data" dialog's engine half over real table
// windows, the re-read of a relinked curve, and the relink as the Modify
// Plot dialog keeps it until OK or Cancel.
#include "plotcalc/hot_wire_prop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../tables/table_fixture.h"
#include "core/message_ids.h"
#include "plots/plot_list.h"
#include "plots/plot_modify.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"
#include "session/engine.h"

namespace voq {
namespace {

// A lookup table "A" of three columns X, Y, Z over five rows (row r holds
// r, 10 r, 100 r) and its copy "A (copy)" as a second tab; the window
// shows the first tab.
class HotWirePropTest : public testing::TableTest {
 protected:
  void SetUp() override {
    // The engine was reset before the fixture was made: a reset here would
    // put the program's platform back in place of the scripted one.
    TableTest::SetUp();
    // Re-reading a relinked curve goes through this hook. Pointing it at ReadLinkedTableColumns
    // makes the tests take their points from the real table windows.
    PlotsState.Seams.ReadLinkedColumns = ReadLinkedTableColumns;
    form = MakeLookup(3, 5, "A");
    ASSERT_NE(form, nullptr);
    const char* names[] = {"X", "Y", "Z"};
    int k = 0;
    for (TTableColumnRecord* c = form->Columns; c != nullptr; c = c->Next, ++k) {
      // The units part after the return is there to be cut off: the dialog has to list "X", not
      // the whole stored name.
      c->Name = std::string(names[k]) + "\r[m]";
      for (int32_t r = 1; r <= 5; ++r) c->SetCell(r, Extended(r) * (k == 0 ? 1 : k == 1 ? 10 : 100));
    }
    form->MultipleTableRefresh();
    form->DuplicateTable();
    // Tabs count from 0 and table numbers from 1, so this shows table 1. The test that picks the
    // copy depends on it, since it checks that CurrentTable has moved to 2.
    ASSERT_TRUE(form->SwitchToTab(0));
  }
  void TearDown() override {
    ResetEngineState();
    TableTest::TearDown();
  }
  // x and y are column numbers starting at 1, while the dialog's XIndex and YIndex start at 0.
  // Rows 2..4 are deliberately narrower than the table's 1..5, so that choosing all rows visibly
  // changes the range. A curves value above 1 puts the dialog in its rows-only mode.
  THotWireLink LookupLink(int32_t x, int32_t y, int32_t curves = 1) {
    THotWireLink link;
    link.TableKind = kLookupTableKind;
    link.TableNumber = 1;
    // The link only borrows this pointer, which stays owned by the table list. Entry 0 of the list
    // is table number 1.
    link.TableHeader = (*TablesState.TableLists[2])[0].get();
    link.FirstRow = 2;
    link.LastRow = 4;
    link.XColumn = x;
    link.YColumn = y;
    link.SelectedCurves = curves;
    return link;
  }
  TTableForm* form = nullptr;
};

TEST_F(HotWirePropTest, OpeningShowsTheCurvesTableColumnsAndRows) {
  THotWirePropModel m;
  m.FormActivate(LookupLink(1, 3));
  ASSERT_EQ(m.TableItems.size(), 1u);
  EXPECT_EQ(m.TableItems[0].Caption, "Lookup Table");
  EXPECT_TRUE(m.TableIDShown);
  EXPECT_EQ(m.TableIDs, (std::vector<std::string>{"A", "A (copy)"}));
  EXPECT_EQ(m.TableIDIndex, 0);
  // A lookup column is listed by its name up to the units after the return.
  EXPECT_EQ(m.XItems, (std::vector<std::string>{"X", "Y", "Z"}));
  EXPECT_EQ(m.XIndex, 0);
  EXPECT_EQ(m.YIndex, 2);
  EXPECT_EQ(m.FirstRow, 2);
  EXPECT_EQ(m.LastRow, 4);
  EXPECT_EQ(m.LastMax, 5);
  EXPECT_TRUE(m.RowsEnabled);
  EXPECT_TRUE(m.ColumnsEnabled);

  // Ticking the box replaces the link's 2..4 with the table's full 1..5 and locks the row fields.
  // Unticking is only required to unlock them.
  m.AllRowsCBClick(true);
  EXPECT_EQ(m.FirstRow, 1);
  EXPECT_EQ(m.LastRow, 5);
  EXPECT_FALSE(m.RowsEnabled);
  m.AllRowsCBClick(false);
  EXPECT_TRUE(m.RowsEnabled);
}

// The selection is carried over by position: items 1 and 2 stay selected when the table changes,
// and OK turns them back into column numbers 2 and 3 of the copy. The incoming link has no names,
// so XName and YName must come from the chosen table's columns.
TEST_F(HotWirePropTest, AnotherTableOfTheSameKindKeepsTheColumnPositions) {
  THotWirePropModel m;
  m.FormActivate(LookupLink(2, 3));
  ASSERT_EQ(m.XIndex, 1);
  ASSERT_EQ(m.YIndex, 2);  // the last item
  m.TableIDBoxChange(1);
  EXPECT_EQ(form->CurrentTable, 2) << "the chosen table is shown in its window";
  EXPECT_EQ(m.XIndex, 1);
  EXPECT_EQ(m.YIndex, 2);
  ASSERT_EQ(m.OKBtnClick(), THotWirePropModel::TOk::kAccepted);
  EXPECT_EQ(m.Link.TableNumber, 2);
  EXPECT_EQ(m.Link.TableHeader, (*TablesState.TableLists[2])[1].get());
  EXPECT_EQ(m.Link.XColumn, 2);
  EXPECT_EQ(m.Link.YColumn, 3);
  EXPECT_EQ(m.Link.XName, "Y");
  EXPECT_EQ(m.Link.YName, "Z");
  EXPECT_TRUE(platform.alerts.empty());
}

TEST_F(HotWirePropTest, SeveralCurvesGetOnlyRowsAllRowsAndNames) {
  THotWirePropModel m;
  // Three selected curves share this one link, so the table and column choices are locked and only
  // the rows can be edited.
  m.FormActivate(LookupLink(1, 2, 3));
  EXPECT_FALSE(m.TableListEnabled);
  EXPECT_FALSE(m.ColumnsEnabled);
  m.AllRowsCBClick(true);
  ASSERT_EQ(m.OKBtnClick(), THotWirePropModel::TOk::kAccepted);
  const THotWireLink& out = m.Link;
  EXPECT_TRUE(out.AllRows);
  EXPECT_EQ(out.FirstRow, 1);
  EXPECT_EQ(out.LastRow, 5);
  // The table and the columns come back as they went in.
  EXPECT_EQ(out.TableHeader, (*TablesState.TableLists[2])[0].get());
  EXPECT_EQ(out.XColumn, 1);
  EXPECT_EQ(out.YColumn, 2);
  EXPECT_EQ(out.XName, "X");
  EXPECT_EQ(out.YName, "Y");
}

TEST_F(HotWirePropTest, MissingDataAsksAndNoKeepsTheDialogOpen) {
  // Row 3 lies inside the link's rows 2..4, so OK finds the gap. Column Z is filled there, which
  // is why exactly one question about Y is expected.
  FindColumn(form->Columns, 2)->SetCell(3, BlankValue);
  struct Case {
    int answer;
    THotWirePropModel::TOk ok;
  };
  for (const Case& c :
       {Case{kResultNo, THotWirePropModel::TOk::kStay}, Case{kResultYes, THotWirePropModel::TOk::kAccepted}}) {
    // Both cases share the scripted platform. Without clearing, the second pass would count two
    // alerts instead of one.
    platform.alerts.clear();
    platform.alertAnswers = {c.answer};
    THotWirePropModel m;
    m.FormActivate(LookupLink(2, 3));
    ASSERT_EQ(m.OKBtnClick(), c.ok);
    ASSERT_EQ(platform.alerts.size(), 1u);
    EXPECT_EQ(platform.alerts[0].text, "Missing data in row 3 for Y.  Continue?");
    EXPECT_EQ(platform.alerts[0].kind, kAlertWarningYesNo);
    if (c.ok == THotWirePropModel::TOk::kAccepted) {
      // Yes returns the whole new link, names included.
      EXPECT_EQ(m.Link.XColumn, 2);
      EXPECT_EQ(m.Link.YColumn, 3);
      EXPECT_EQ(m.Link.XName, "Y");
      EXPECT_EQ(m.Link.YName, "Z");
    }
  }
}

TEST_F(HotWirePropTest, ArraysTableRowsInItsOwnNumbering) {
  // Arrays indexed from 0: the window numbers its four rows 0..3.
  TablesState.TableRunOffset = 0;
  TablesState.TableRowCounts[3] = 4;
  TablesState.TableColumnCounts[3] = 2;
  TTableForm* arrays = CreateTableForm(kArraysTableKind);
  ASSERT_NE(arrays, nullptr);
  for (int32_t r = 1; r <= 4; ++r) {
    // SetCell counts rows from 1 whatever numbering the window shows, so these four rows appear as
    // 0..3. The squares keep Y distinct from X.
    ColumnAtPosition(arrays->Columns, 1)->SetCell(r, r);
    ColumnAtPosition(arrays->Columns, 2)->SetCell(r, r * r);
  }
  THotWireLink link;
  link.TableKind = kArraysTableKind;
  link.FirstRow = 0;
  link.LastRow = 1;
  link.XColumn = 1;
  link.YColumn = 2;
  THotWirePropModel m;
  m.FormActivate(link);
  EXPECT_FALSE(m.TableIDShown);
  EXPECT_EQ(m.FirstMin, 0);
  EXPECT_EQ(m.FirstMax, 3);
  EXPECT_EQ(m.LastMin, 1);
  m.AllRowsCBClick(true);
  EXPECT_EQ(m.FirstRow, 0);
  EXPECT_EQ(m.LastRow, 3);
  ASSERT_EQ(m.OKBtnClick(), THotWirePropModel::TOk::kAccepted);
  // The link carries the numbering it was written in. With base 0, its rows 0..3 stand for table
  // rows 1..4, and without the base a receiver could not tell the two apart.
  EXPECT_EQ(m.Link.RowBase, 0);
  EXPECT_EQ(m.Link.TableHeader, nullptr);

  // Recorded on a curve the rows go back to the table's 1..4.
  TPlotLineRecord curve;
  curve.TableKind = kArraysTableKind;
  TPlotDataEdits edits;
  edits.RecordDataEdit(curve, curve, m.Link);
  EXPECT_EQ(curve.FirstRow, 1);
  EXPECT_EQ(curve.LastRow, 4);
  // Re-reading table rows 1..4 gives the four squares. A missed shift would ask for rows 0..3 and
  // lose the 16.
  EXPECT_EQ(edits.FixHotWireUpdate(curve, curve, 1), THotWireFix::kReRead);
  EXPECT_EQ(curve.NPoints, 4);
  EXPECT_EQ(curve.YValues, (std::vector<Extended>{1, 4, 9, 16}));
  // And the dialog's start link shifts them into the window's numbering.
  const THotWireLink back = TPlotDataEdits::LinkForCurve(curve, 1, TablesState.TableRunOffset, 0);
  EXPECT_EQ(back.FirstRow, 0);
  EXPECT_EQ(back.LastRow, 3);
}

TEST_F(HotWirePropTest, ReadingLinkedColumns) {
  FindColumn(form->Columns, 1)->SetCell(2, BlankValue);
  // The sum cell after the last row holds a value that must never plot.
  FindColumn(form->Columns, 1)->SetCell(6, 15);
  FindColumn(form->Columns, 2)->SetCell(6, 150);
  std::vector<Extended> xs, ys;
  // The requested last row, 99, is cut to the table's five rows, which also keeps the sum cell in
  // row 6 out. Row 2 is blank only in X, yet its Y value of 20 is dropped too, so the two vectors
  // stay paired point by point.
  EXPECT_EQ(ReadLinkedTableColumns(kLookupTableKind, 1, 2, 1, 99, xs, ys), TLinkedColumnsRead::kRead);
  EXPECT_EQ(xs, (std::vector<Extended>{1, 3, 4, 5}));  // row 2 is blank
  EXPECT_EQ(ys, (std::vector<Extended>{10, 30, 40, 50}));
  EXPECT_EQ(ReadLinkedTableColumns(kLookupTableKind, 1, 7, 1, 5, xs, ys), TLinkedColumnsRead::kMissingColumn);
  // No parametric window exists in this test, and that is reported separately from a window that
  // lacks the column.
  EXPECT_EQ(ReadLinkedTableColumns(kParametricTableKind, 1, 2, 1, 5, xs, ys), TLinkedColumnsRead::kNoWindow);
}

TEST_F(HotWirePropTest, EachKindRemembersTheTableChosenForIt) {
  // The variables have to be compiled first, because the parametric table's columns refer to them
  // by name.
  CompileOnly("p = 1\nq = 2\n");
  ASSERT_NE(MakeParametric({"p", "q"}, 3), nullptr);
  THotWirePropModel m;
  m.FormActivate(LookupLink(1, 2));
  ASSERT_EQ(m.TableItems.size(), 2u);
  EXPECT_EQ(m.TableItems[0].Caption, "Parametric Table");
  // The parametric table now takes item 0 of the kind list, which moves the lookup table to item
  // 1.
  ASSERT_EQ(m.TableIndex, 1);
  m.TableIDBoxChange(1);  // "A (copy)"
  m.WhichTableBoxChange(0);
  EXPECT_EQ(m.Kind(), kParametricTableKind);
  // A parametric column is listed by its variable's name.
  EXPECT_EQ(m.XItems, (std::vector<std::string>{"p", "q"}));
  EXPECT_EQ(m.LastMax, 3);
  // Going back to the lookup kind must restore the copy chosen before the detour, not the table
  // number 1 that the link came in with.
  m.WhichTableBoxChange(1);
  EXPECT_EQ(m.TableIDIndex, 1);
  ASSERT_EQ(m.OKBtnClick(), THotWirePropModel::TOk::kAccepted);
  EXPECT_EQ(m.Link.TableNumber, 2);
  EXPECT_EQ(m.Link.TableHeader, (*TablesState.TableLists[2])[1].get());
}

TEST_F(HotWirePropTest, IntegralTableColumnsAreKeyedByVariable) {
  CompileOnly("t = 0\nu = 1\nw = 2\n");
  TablesState.TableRowCounts[4] = 3;
  TablesState.TableColumnCounts[4] = 2;
  TTableForm* integral = CreateTableForm(kIntegralTableKind);
  ASSERT_NE(integral, nullptr);
  // For an integral table the link's XColumn and YColumn hold variable indices rather than
  // positions, so the columns need their variables before the dialog can match them.
  ColumnAtPosition(integral->Columns, 1)->VariableIndex = VariableIndex("t");
  ColumnAtPosition(integral->Columns, 2)->VariableIndex = VariableIndex("u");
  integral->TabCaptions = {"Run 1", "Run 2"};
  integral->TabIndex = 1;
  integral->IntegralRunOffset = 4;
  THotWireLink link;
  link.TableKind = kIntegralTableKind;
  link.TableNumber = 2;
  link.FirstRow = 1;
  link.LastRow = 3;
  link.XColumn = VariableIndex("t");
  link.YColumn = VariableIndex("w");  // not a column of the table
  THotWirePropModel m;
  m.FormActivate(link);
  EXPECT_TRUE(m.TableIDShown);
  EXPECT_EQ(m.XItems, (std::vector<std::string>{"t", "u"}));
  EXPECT_EQ(m.XIndex, 0);
  EXPECT_EQ(m.YIndex, 1) << "a variable without a column selects the last item";
  ASSERT_EQ(m.OKBtnClick(), THotWirePropModel::TOk::kAccepted);
  // The run shown plus the window's first run number.
  EXPECT_EQ(m.Link.TableNumber, 6);
  // Since w had no column, the fallback item is what OK writes out: the link now points at u
  // without any question being asked.
  EXPECT_EQ(m.Link.YColumn, VariableIndex("u"));
  EXPECT_TRUE(platform.alerts.empty()) << "integral columns are not scanned for empty cells";
}

// The Modify Plot dialog over a plot of two curves of table "A" (Y and Z
// against X, rows 1..5).
class ModifyPlotDataTest : public HotWirePropTest {
 protected:
  void SetUp() override {
    // The tables must exist first, because the curves below take their header pointer from the
    // table list.
    HotWirePropTest::SetUp();
    PlotsState.Seams.TableWindowExists = [](int32_t kind) {
      // The range check comes before the lookup, so an unknown kind answers false instead of
      // indexing outside TableForms.
      return kind >= 1 && kind <= 4 && TablesState.TableForms[size_t(kind)] != nullptr;
    };
    TPlotRecord* r = CreateMPRPtr();
    ASSERT_NE(r, nullptr);
    r->Axes.PixelsPerInchX = r->Axes.PixelsPerInchY = 96;
    r->Axes.FrameRect = {100, 50, 604, 386};
    // This points at the link to fill next: first the record's FirstCurve, then each new curve's
    // Next. The curves are thus appended in order, Y as curve 1 and Z as curve 2.
    TPlotLineRecord** at = &r->Axes.FirstCurve;
    for (int16_t y = 2; y <= 3; ++y) {
      auto* c = new TPlotLineRecord;
      c->TableKind = kLookupTableKind;
      c->TableNumber = 1;
      c->TableHeader = (*TablesState.TableLists[2])[0].get();
      c->XColumn = 1;
      c->YColumn = y;
      c->XName = "X";
      c->YName = y == 2 ? "Y" : "Z";
      c->FirstRow = 1;
      c->LastRow = 5;
      c->NPoints = 5;
      c->AutoUpdate = 1;
      // The stored points match what the table holds, and their number must agree with NPoints.
      // Later tests can then tell old data from re-read data by the values alone.
      for (int32_t k = 1; k <= 5; ++k) {
        c->XValues.push_back(k);
        c->YValues.push_back(Extended(k) * (y == 2 ? 10 : 100));
      }
      *at = c;
      at = &c->Next;
    }
    ShowPlot(1);
    ASSERT_TRUE(model.Open(true));
  }
  void TearDown() override {
    PlotsState.Seams.TableWindowExists = nullptr;
    ResetPlotsState();
    HotWirePropTest::TearDown();
  }
  // n counts from 1; passing 0 would wrap around to a huge index.
  TPlotLineRecord* Curve(int n) { return model.Curves()[size_t(n - 1)]; }
  TModPlotModel model;
};

TEST_F(ModifyPlotDataTest, ApplyReReadsTheRelinkedCurveAndCancelPutsItBack) {
  EXPECT_TRUE(model.Controls.DataEnabled);
  THotWirePropModel dialog;
  dialog.FormActivate(HotWireDialogLink(model));
  EXPECT_EQ(dialog.YIndex, 2);  // curve 2 plots Z
  EXPECT_EQ(dialog.FirstRow, 1);
  // Item 1 is column 2, so the curve is moved from Z to Y and cut to rows 2..3, which should read
  // as 20 and 30.
  dialog.YIndex = 1;
  dialog.FirstRow = 2;
  dialog.LastRow = 3;
  ASSERT_EQ(dialog.OKBtnClick(), THotWirePropModel::TOk::kAccepted);
  model.DataDialogOk(dialog.Link);
  EXPECT_EQ(Curve(2)->NPoints, 5) << "nothing is read before Apply";
  ASSERT_EQ(model.ApplyChanges(), TModPlotApply::kApplied);
  EXPECT_EQ(Curve(2)->YName, "Y");
  EXPECT_EQ(Curve(2)->YColumn, 2);
  EXPECT_EQ(Curve(2)->NPoints, 2);
  EXPECT_EQ(Curve(2)->YValues, (std::vector<Extended>{20, 30}));

  // Cancel must undo even an edit that Apply has already carried out, bringing back the points as
  // well as the link: the last value is 500 again, from Z in row 5.
  model.CancelBtnClick();
  const TPlotLineRecord* c = PlotsState.PlotWorkingCopy.Axes.FirstCurve->Next;
  EXPECT_EQ(c->YName, "Z");
  EXPECT_EQ(c->YColumn, 3);
  EXPECT_EQ(c->FirstRow, 1);
  EXPECT_EQ(c->NPoints, 5);
  EXPECT_EQ(c->YValues.back(), 500);
}

TEST_F(ModifyPlotDataTest, SelectingAnotherCurveDropsAnEditNotYetRead) {
  THotWireLink link = HotWireDialogLink(model);
  link.FirstRow = 3;
  link.YColumn = 2;
  // The new link shows on the curve immediately, but its points are not read until Apply. Such a
  // pending edit is what the change of selection below has to roll back.
  model.DataDialogOk(link);
  EXPECT_EQ(Curve(2)->FirstRow, 3);
  model.SelectItems(0, {true, false});
  EXPECT_EQ(Curve(2)->FirstRow, 1);
  EXPECT_EQ(Curve(2)->YColumn, 3);
  EXPECT_EQ(model.DataEdits.Count(), 0u);
  model.CancelBtnClick();
}

TEST_F(ModifyPlotDataTest, AMissingColumnGives482ClearsAutoUpdateAndKeepsTheDialogOpen) {
  THotWireLink link = HotWireDialogLink(model);
  // Column 3 is what the curve already plots. Confirming the dialog still records an edit, so OK
  // has to read the table again.
  link.YColumn = 3;
  model.DataDialogOk(link);
  // The column goes before Apply (the table was changed meanwhile).
  TTableColumnRecord* z = FindColumn(form->Columns, 3);
  // Renumbering the column makes a search for number 3 fail while the table window itself stays
  // open.
  z->ColumnNumber = 9;
  const TModPlotOk ok = model.OkBtnClick(nullptr);
  EXPECT_FALSE(ok.Closed);
  EXPECT_EQ(ok.Apply, TModPlotApply::kDataMissing);
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text, "The data needed to update the plot could not be found.  Sorry...");
  EXPECT_EQ(platform.alerts[0].kind, kAlertWarningOk);
  EXPECT_EQ(Curve(2)->AutoUpdate, 0);
  EXPECT_EQ(Curve(2)->NPoints, 5) << "the curve keeps its data";
  // The number is put back so that Cancel and the teardown work on the table as it was built.
  z->ColumnNumber = 3;
  model.CancelBtnClick();
}

TEST_F(ModifyPlotDataTest, SeveralSelectedCurvesOfOneTableTakeTheRowsAtOnce) {
  model.SelectItems(1, {true, true});
  THotWirePropModel dialog;
  dialog.FormActivate(HotWireDialogLink(model));
  ASSERT_FALSE(dialog.ColumnsEnabled);
  // Only the first row changes, so both curves should end up with rows 4..5, two points each.
  dialog.FirstRow = 4;
  ASSERT_EQ(dialog.OKBtnClick(), THotWirePropModel::TOk::kAccepted);
  model.DataDialogOk(dialog.Link);
  // The other curve is re-read at once, on its own columns.
  EXPECT_EQ(Curve(1)->NPoints, 2);
  EXPECT_EQ(Curve(1)->YValues, (std::vector<Extended>{40, 50}));
  EXPECT_EQ(Curve(1)->YName, "Y");
  ASSERT_EQ(model.ApplyChanges(), TModPlotApply::kApplied);
  // Curve 2, whose link the dialog showed, waits for Apply. It takes the shared rows but keeps its
  // own column Z, hence 400 and 500.
  EXPECT_EQ(Curve(2)->YValues, (std::vector<Extended>{400, 500}));
  ASSERT_TRUE(model.OkBtnClick(nullptr).Closed);
  EXPECT_EQ(model.DataEdits.Count(), 0u);
}

TEST_F(ModifyPlotDataTest, ShowEveryStopsBelowThePointCount) {
  // Each curve has five points, and the largest step allowed is one less, 5 - 1 = 4.
  EXPECT_EQ(model.Controls.SymbolStepMax, 4);
  model.CancelBtnClick();
}

}  // namespace
}  // namespace voq
