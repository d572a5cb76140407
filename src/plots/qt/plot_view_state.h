#pragma once
// The Plot window's Qt half keeps its state in one record with one
// instance: the Plot window while it exists, whether the missing OpenGL was
// told, and the seams the program fills when it makes its windows. It lives
// for the process and no reset touches it: the window it names is Qt's, and
// the message about OpenGL is given once a run.
#include <cstdint>
#include <functional>

class QWidget;

namespace voq {

class MacroRecorder;
class TModPlotModel;
class TPlotForm;
struct THotWireLink;
struct TPlotAxesRecord;

struct TPlotViewSeams {
  // The program's table window redraws its tabs and grid after the
  // hot-wire dialog showed another table (plotcalc/qt/hot_wire_dlg.h);
  // empty in tests without table windows.
  std::function<void(int32_t kind)> TableTabShown;
  // The program's recorder of the Modify Axes dialog's macro line
  // (mod_axis_dlg.h); nullptr in tests that do not record.
  MacroRecorder* AxisMacroRecorder = nullptr;
  // The program's DialogOpen, told while a plot dialog exists
  // (plot_box_dlg.h).
  void (*DialogOpenChanged)(bool open) = nullptr;
  // The plot computations sit above this folder; the program installs them
  // here. The Modify Plot dialog's Data button: the Modify Automatic Plot
  // Data dialog on the focused curves' table link, true with the link the
  // user chose (plotcalc/qt/hot_wire_dlg.h: RunHotWirePropDialog); nullptr:
  // the button opens nothing.
  bool (*EditCurveData)(const TModPlotModel& model, QWidget* parent, THotWireLink& link) = nullptr;
  // The Plot window's refresh of the shown plot's curves linked to table
  // data, true when their values or scales moved
  // (plotcalc/plot_auto_data.h: UpdateAutomaticPlotData); nullptr: no
  // curve follows a table.
  bool (*UpdateAutomaticData)(TPlotAxesRecord& axes) = nullptr;

  // A std::function cannot say what it calls: the table hooks are alike
  // when both are set or both are empty.
  bool operator==(const TPlotViewSeams& o) const {
    return static_cast<bool>(TableTabShown) == static_cast<bool>(o.TableTabShown) &&
           AxisMacroRecorder == o.AxisMacroRecorder && DialogOpenChanged == o.DialogOpenChanged &&
           EditCurveData == o.EditCurveData && UpdateAutomaticData == o.UpdateAutomaticData;
  }
};

struct TPlotViewState {
  // The Plot window while it exists; its size goes into every write-back
  // (plot_form.h).
  TPlotForm* PlotForm = nullptr;
  // The missing OpenGL was told as a message already (plot_3d_view.h).
  bool NoOpenGLTold = false;
  TPlotViewSeams Seams;
  bool operator==(const TPlotViewState&) const = default;
};
extern TPlotViewState PlotViewState;

}  // namespace voq
