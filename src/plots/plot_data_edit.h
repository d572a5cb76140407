#pragma once
// Relinking curves to other table data from the Modify Plot dialog: the link
// the "Modify Automatic Plot Data" dialog takes and returns, and the pending
// edits the Modify Plot dialog keeps per curve until OK or Cancel. An edit
// saves the curve's previous link and values the first time it is made, so
// that selecting another curve (before the data was re-read) and Cancel can
// put them back; FixHotWireUpdate re-reads the curve from the table window.
//
// This folder sits beside the tables: the re-read reaches the table windows
// through the plots' ReadLinkedColumns seam (plots_state.h), which the Plot
// window installs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/extended.h"
#include "plots/linked_columns.h"
#include "plots/plot_records.h"

namespace voq {

// A curve's link to its table as the Data dialog takes and returns it.
struct THotWireLink {
  int32_t RowBase = 1;  // out: 1, or the Arrays table's first row number
  int32_t TableKind = 0;
  int32_t TableNumber = 0;
  TTableHeaderRecord* TableHeader = nullptr;
  int32_t FirstRow = 1;  // the Arrays table's rows in its own numbering
  int32_t LastRow = 1;
  int32_t SelectedCurves = 1;
  bool AllRows = false;
  int32_t XColumn = 0;  // same coding as the curve's XColumn
  int32_t YColumn = 0;
  std::string XName;
  std::string YName;
};

// One curve's pending relink.
struct TPlotDataEdit {
  TPlotLineRecord* Curve = nullptr;
  int32_t NewTableKind = 0, NewFirstRow = 0, NewLastRow = 0, NewTableNumber = 0;
  TTableHeaderRecord* PrevTableHeader = nullptr;
  TTableHeaderRecord* NewTableHeader = nullptr;
  int32_t PrevTableKind = 0, PrevTableNumber = 0, PrevFirstRow = 0, PrevLastRow = 0, PrevNPoints = 0;
  Extended PrevIsolineValue = 0;
  int32_t NewXColumn = 0, NewYColumn = 0, PrevXColumn = 0, PrevYColumn = 0;
  std::string NewXName, NewYName, PrevXName, PrevYName;
  // The values the curve had before a re-read replaced them.
  std::vector<Extended> PrevXValues, PrevYValues;
  bool DataReRead = false;
  bool PrevSaved = false;
  bool NewAllRows = false, PrevAllRows = false;
};

// What FixHotWireUpdate did.
enum class THotWireFix { kNothing, kReRead, kDataMissing };

class TPlotDataEdits {
 public:
  // The link the Data dialog starts from for curve: its table, rows (the
  // Arrays table's shifted by rowBase - 1 into its own numbering), columns
  // and all-rows flag. tableNumber: the curve's number when the window has
  // that tab, else 0 (worked out by the caller, who sees the windows).
  static THotWireLink LinkForCurve(const TPlotLineRecord& curve, int32_t selectedCurves, int32_t rowBase,
                                   int32_t tableNumber);

  // The dialog's link into the pending edit of curve (made, with the
  // curve's previous state saved, on the first call) and into the curve's
  // link fields; the columns and names are the link's for the model curve
  // and the curve's own for the others.
  void RecordDataEdit(TPlotLineRecord& curve, const TPlotLineRecord& model, const THotWireLink& link);
  // Re-reads curve from its pending edit when at most one item is selected,
  // the curve is the model, or the model's kind is the edit's kind. A
  // column that is gone: message 482, AutoUpdate cleared, the curve keeps
  // its values.
  THotWireFix FixHotWireUpdate(TPlotLineRecord& curve, const TPlotLineRecord& model, int32_t selectedCount);
  // Selecting another curve: edits whose data was not re-read are undone;
  // every edit is dropped.
  void DropPendingDataEdits();
  // Cancel: every curve gets its previous link back, and its previous
  // values where they were re-read; every edit is dropped.
  void RestoreAll();
  // OK: the edits are settled (the previous values go with them).
  void Clear() { edits_.clear(); }

  TPlotDataEdit* Find(const TPlotLineRecord* curve);
  size_t Count() const { return edits_.size(); }

 private:
  static void RestoreLink(TPlotDataEdit& e);
  std::vector<std::unique_ptr<TPlotDataEdit>> edits_;
};

}  // namespace voq
