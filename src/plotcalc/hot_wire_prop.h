#pragma once
// "Modify Automatic Plot Data" (THotWirePropDlg): the engine half of the
// dialog that relinks the curves selected in Modify Plot to other table
// data: the open table windows, the tables of the chosen window, the X and
// Y columns, the rows or all rows. OK checks the chosen rows for missing
// values and returns the new link. With several curves selected only the
// rows, the all-rows flag and the names of the current list items come back.
//
// Also the table side of a pending relink's re-read (ReadLinkedTableColumns,
// the plots' ReadLinkedColumns hook) and the link's start values that need
// the table windows (HotWireDialogLink).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/extended.h"
#include "plots/plot_data_edit.h"

namespace voq {

struct TPlotLineRecord;
class TModPlotModel;

inline constexpr int kHotWirePropHelpContext = 321;

// The column of the table shown in the window of kind whose key (a
// parametric or integral column's variable, a lookup or arrays column's
// number) is key; nullptr when there is none.
struct TTableColumnRecord;
TTableColumnRecord* FindLinkedColumn(int32_t kind, int32_t key);

// The plots' ReadLinkedColumns: the rows firstRow..lastRow of the shown
// table of the window of kind, those with a blank X or Y cell left out.
TLinkedColumnsRead ReadLinkedTableColumns(int32_t kind, int32_t xColumn, int32_t yColumn, int32_t firstRow,
                                          int32_t lastRow, std::vector<Extended>& xs, std::vector<Extended>& ys);

// The link the Data dialog starts from for the focused curve of Modify
// Plot: the Arrays table's rows in its own numbering, the table number 0
// unless the window has that tab.
THotWireLink HotWireDialogLink(const TModPlotModel& model);

class THotWirePropModel {
 public:
  enum class TOk { kAccepted, kStay };

  // FormActivate: the controls from the link (link.SelectedCurves curves).
  void FormActivate(const THotWireLink& link);

  // --- What the view shows -----------------------------------------------------
  struct TTableItem {
    std::string Caption;
    int32_t Kind = 0;
  };
  std::vector<TTableItem> TableItems;  // "WhichTableBox"
  int32_t TableIndex = -1;
  bool TableIDShown = false;           // "TableIDBox"
  std::vector<std::string> TableIDs;
  int32_t TableIDIndex = -1;
  std::vector<std::string> XItems, YItems;
  int32_t XIndex = -1, YIndex = -1;
  bool AllRows = false;
  int32_t FirstRow = 1, LastRow = 1;
  int32_t FirstMin = 1, FirstMax = 99999, LastMin = 1, LastMax = 99999;
  bool RowsEnabled = true;
  // Several curves: the table and the columns cannot change.
  bool TableListEnabled = true;
  bool ColumnsEnabled = true;

  // --- Events --------------------------------------------------------------------
  void WhichTableBoxChange(int32_t index);
  void TableIDBoxChange(int32_t index);
  void AllRowsCBClick(bool checked);
  // OK: kStay keeps the dialog open (a missing column, or No to the
  // missing-data question); kAccepted leaves the new link in Link.
  TOk OKBtnClick();

  // In at FormActivate, out after OK.
  THotWireLink Link;
  // The kind of the table window chosen in the table list (0: none).
  int32_t Kind() const;

 private:
  void SetRowRanges();
  void TableIDFill();
  void SetXList();
  void SetYList();
  void SelectColumn(int32_t column, std::vector<int32_t>& keys, int32_t& index, bool lastWhenNone) const;
  bool CheckMissing(int32_t key, const std::string& name);
  std::array<int32_t, 5> tableChoice_{};  // the table chosen per kind, -1 none
  std::vector<int32_t> xKeys_, yKeys_;
};

}  // namespace voq
