/*
 * Holds the relinking of plot curves to other table rows and columns until it is settled or
 * undone. LinkForCurve turns a curve's fields into a dialog link, RecordDataEdit writes the
 * returned link into the curve and into an edit found by the curve's address, and FixHotWireUpdate
 * then reads the points through the ReadLinkedColumns seam. A curve without a recorded edit is not
 * re-read. The edits keep plain pointers, so a curve must stay at its address until the list is
 * emptied.
 */
#include "plots/plot_data_edit.h"

#include <algorithm>

#include "core/message_ids.h"
#include "core/messages.h"
#include "platform/platform.h"
#include "plots/plots_state.h"

namespace voq {

THotWireLink TPlotDataEdits::LinkForCurve(const TPlotLineRecord& curve, int32_t selectedCurves, int32_t rowBase,
                                          int32_t tableNumber) {
  THotWireLink link;
  link.TableKind = curve.TableKind;
  // Only the Arrays table (kind 3) is shifted: with rowBase 5, the curve's rows 1 to 10 leave as 5
  // to 14. RowBase itself stays at 1 in this link, and RecordDataEdit shifts back by the link's
  // RowBase, so it must hold the same base by then.
  const int32_t shift = curve.TableKind == 3 ? rowBase - 1 : 0;
  link.FirstRow = curve.FirstRow + shift;
  link.LastRow = curve.LastRow + shift;
  link.AllRows = curve.AllRows != 0;
  link.SelectedCurves = selectedCurves;
  link.TableNumber = tableNumber;
  link.TableHeader = curve.TableKind == 1 || curve.TableKind == 2 ? curve.TableHeader : nullptr;
  link.XColumn = curve.XColumn;
  link.YColumn = curve.YColumn;
  link.XName = curve.XName;
  link.YName = curve.YName;
  return link;
}

TPlotDataEdit* TPlotDataEdits::Find(const TPlotLineRecord* curve) {
  for (auto& e : edits_)
    if (e->Curve == curve) return e.get();
  return nullptr;
}

void TPlotDataEdits::RecordDataEdit(TPlotLineRecord& curve, const TPlotLineRecord& model, const THotWireLink& link) {
  TPlotDataEdit* e = Find(&curve);
  if (e == nullptr) {
    edits_.push_back(std::make_unique<TPlotDataEdit>());
    e = edits_.back().get();
    e->Curve = &curve;
  }
  // Saved once per edit: a second relink of the same curve keeps the state from before the first,
  // because the fields below have been overwritten by then.
  if (!e->PrevSaved) {
    e->PrevSaved = true;
    e->PrevTableHeader = curve.TableHeader;
    e->PrevTableKind = curve.TableKind;
    e->PrevTableNumber = curve.TableNumber;
    e->PrevFirstRow = curve.FirstRow;
    e->PrevLastRow = curve.LastRow;
    e->PrevNPoints = curve.NPoints;
    e->PrevIsolineValue = curve.IsolineValue;
    e->PrevXColumn = curve.XColumn;
    e->PrevYColumn = curve.YColumn;
    e->PrevXName = curve.XName;
    e->PrevYName = curve.YName;
    e->PrevAllRows = curve.AllRows != 0;
  }
  // The Arrays table's rows come back in its own numbering.
  const int32_t shift = link.TableKind == 3 ? link.RowBase - 1 : 0;
  e->NewTableKind = link.TableKind;
  e->NewFirstRow = link.FirstRow - shift;
  e->NewLastRow = link.LastRow - shift;
  // The edit keeps the full row number and the curve's 16-bit field the nearest value it can hold:
  // a last row of 40000 stays 40000 for the re-read but becomes 32767 in the curve.
  curve.FirstRow = int16_t(std::clamp<int32_t>(e->NewFirstRow, -32768, 32767));
  curve.LastRow = int16_t(std::clamp<int32_t>(e->NewLastRow, -32768, 32767));
  e->NewAllRows = link.AllRows;
  curve.AllRows = link.AllRows ? 1 : 0;
  e->NewTableNumber = link.TableNumber;
  curve.TableNumber = link.TableNumber;
  e->NewTableHeader = link.TableHeader;
  curve.TableHeader = link.TableHeader;
  e->DataReRead = false;
  if (&curve == &model) {
    e->NewXColumn = link.XColumn;
    e->NewYColumn = link.YColumn;
    e->NewXName = link.XName;
    e->NewYName = link.YName;
  } else {
    // A curve other than the model takes over the table and rows but goes on plotting its own
    // columns, so the saved ones serve as the new ones.
    e->NewXColumn = e->PrevXColumn;
    e->NewYColumn = e->PrevYColumn;
    e->NewXName = e->PrevXName;
    e->NewYName = e->PrevYName;
  }
}

THotWireFix TPlotDataEdits::FixHotWireUpdate(TPlotLineRecord& curve, const TPlotLineRecord& model,
                                             int32_t selectedCount) {
  THotWireFix result = THotWireFix::kNothing;
  for (auto& edit : edits_) {
    TPlotDataEdit& e = *edit;
    if (e.Curve != &curve) continue;
    // The model's TableKind changes when the model itself is re-read, not in RecordDataEdit. With
    // several curves moving from kind 1 to kind 2, the model therefore has to be re-read first, or
    // this test passes the others over.
    if (!(selectedCount <= 1 || &curve == &model || model.TableKind == e.NewTableKind)) continue;
    e.DataReRead = true;
    std::vector<Extended> xs, ys;
    const TLinkedColumnsReader readColumns = PlotsState.Seams.ReadLinkedColumns;
    const TLinkedColumnsRead read =
        readColumns == nullptr
            ? TLinkedColumnsRead::kNoWindow
            : readColumns(e.NewTableKind, e.NewXColumn, e.NewYColumn, e.NewFirstRow, e.NewLastRow, xs, ys);
    if (read == TLinkedColumnsRead::kNoWindow) continue;
    if (read == TLinkedColumnsRead::kMissingColumn) {
      ShowAlert(GetMessageText(kMsgPlotDataMissing), kAlertWarningOk, true);
      curve.AutoUpdate = 0;
      return THotWireFix::kDataMissing;
    }
    curve.TableKind = int16_t(e.NewTableKind);
    curve.FirstRow = int16_t(std::clamp<int32_t>(e.NewFirstRow, -32768, 32767));
    curve.LastRow = int16_t(std::clamp<int32_t>(e.NewLastRow, -32768, 32767));
    curve.AllRows = e.NewAllRows ? 1 : 0;
    if (e.NewTableKind == 1 || e.NewTableKind == 2 || e.NewTableKind == 4) curve.TableNumber = e.NewTableNumber;
    curve.XColumn = int16_t(e.NewXColumn);
    curve.YColumn = int16_t(e.NewYColumn);
    curve.XName = e.NewXName;
    curve.YName = e.NewYName;
    // A curve holds at most 32767 points; the rest of a longer range is
    // left out rather than the count wrapping.
    const size_t n = std::min<size_t>(xs.size(), 32767);
    xs.resize(n);
    ys.resize(n);
    // The first re-read keeps the values the curve had, for Cancel.
    if (e.PrevXValues.empty() && e.PrevYValues.empty()) {
      e.PrevXValues = std::move(curve.XValues);
      e.PrevYValues = std::move(curve.YValues);
    }
    curve.XValues = std::move(xs);
    curve.YValues = std::move(ys);
    curve.NPoints = int16_t(n);
    // Error values belong to the old points.
    if (curve.XErrors.size() != n) {
      curve.XErrors.clear();
      curve.XErrorBars = 0;
    }
    if (curve.YErrors.size() != n) {
      curve.YErrors.clear();
      curve.YErrorBars = 0;
    }
    result = THotWireFix::kReRead;
  }
  return result;
}

// Puts back the link fields alone; NPoints and the values are left to the callers, which treat
// them differently.
void TPlotDataEdits::RestoreLink(TPlotDataEdit& e) {
  TPlotLineRecord& c = *e.Curve;
  c.FirstRow = int16_t(e.PrevFirstRow);
  c.LastRow = int16_t(e.PrevLastRow);
  c.AllRows = e.PrevAllRows ? 1 : 0;
  c.TableKind = int16_t(e.PrevTableKind);
  c.IsolineValue = e.PrevIsolineValue;
  c.TableNumber = e.PrevTableNumber;
  c.TableHeader = e.PrevTableHeader;
  c.XColumn = int16_t(e.PrevXColumn);
  c.YColumn = int16_t(e.PrevYColumn);
  c.XName = e.PrevXName;
  c.YName = e.PrevYName;
}

void TPlotDataEdits::DropPendingDataEdits() {
  for (auto& e : edits_) {
    // A curve whose data was re-read keeps its new link and points; its saved state goes with the
    // list.
    if (e->DataReRead || !e->PrevSaved) continue;
    RestoreLink(*e);
    e->Curve->NPoints = int16_t(e->PrevNPoints);
  }
  edits_.clear();
}

void TPlotDataEdits::RestoreAll() {
  for (auto& e : edits_) {
    if (!e->PrevSaved) continue;
    RestoreLink(*e);
    // DataReRead is also set when there was no table window to read from, and then no values were
    // saved. Moving the empty vectors back would wipe the curve's points, so they are tested as
    // well.
    if (e->DataReRead && !(e->PrevXValues.empty() && e->PrevYValues.empty())) {
      e->Curve->NPoints = int16_t(e->PrevNPoints);
      e->Curve->XValues = std::move(e->PrevXValues);
      e->Curve->YValues = std::move(e->PrevYValues);
    }
  }
  edits_.clear();
}

}  // namespace voq
