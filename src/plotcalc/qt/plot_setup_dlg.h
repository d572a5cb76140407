#pragma once
// The Plot Setup dialog's Qt view: a new X-Y plot, a new bar plot, or an
// overlay of further curves on the plot the Plot window shows. The table
// and its tab, the X column and Y columns, the runs, both scales (range,
// interval, number style and digits, linear or logarithmic, grid lines,
// lower or upper X, left or right Y), the look of the curves, the spline,
// automatic-update, legend and error-bar boxes, and the labels of a string
// X column. The rules it applies (runs, intervals, automatic looks, curves,
// macro lines, scales of an overlaid plot, string labels) are the Qt-free
// ones of plotcalc/plot_setup_model.h.
#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plotcalc/plot_setup_model.h"
#include "plots/plot_scaling.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

namespace voq {

class MacroRecorder;
struct TPlotRecord;

class TPlotSetup : public QDialog {
 public:
  enum class Mode { NewPlot, BarPlot, Overlay };
  // A new plot is made (CreateMPRPtr) when the dialog opens; Cancel or a
  // plot that ends without curves disposes it again. An overlay works on
  // the plot shown (CurrentPlotNumber).
  explicit TPlotSetup(MacroRecorder* recorder, QWidget* parent = nullptr, Mode mode = Mode::NewPlot);
  ~TPlotSetup() override;
  TPlotSetup(const TPlotSetup&) = delete;
  TPlotSetup& operator=(const TPlotSetup&) = delete;

  // The number of the plot made or overlaid by OK, 0 when none.
  int32_t MadePlot() const { return madePlot_; }
  // False when no table window holds data to plot, or an overlay finds no
  // plot (nothing was made).
  bool HasTable() const { return !kinds_.empty() && plot_ != nullptr; }

  // The Y axis title of a new plot with several Y columns: asked from the
  // user (the proposal given); false when the user cancels. The default
  // asks with an input box.
  std::function<bool(std::string& title)> AskYTitle;
  // The skip count of colliding string labels (the proposal given); false
  // when the user cancels. The program asks with the Plot window's skip
  // dialog; unset, the proposal stands.
  std::function<bool(int32_t& skip)> AskSkipLabels;

  QComboBox* WhichTableBox() const { return whichTable_; }
  QComboBox* TableIDBox() const { return tableId_; }
  QListWidget* ListBoxX() const { return listX_; }
  QListWidget* ListBoxY() const { return listY_; }
  QSpinBox* SpinFirst() const { return spinFirst_; }
  QSpinBox* SpinLast() const { return spinLast_; }
  QLineEdit* MinXV() const { return x_.Min; }
  QLineEdit* MaxXV() const { return x_.Max; }
  QLineEdit* IntervalVX() const { return x_.Interval; }
  QLineEdit* MinYV() const { return y_.Min; }
  QLineEdit* MaxYV() const { return y_.Max; }
  QLineEdit* IntervalVY() const { return y_.Interval; }
  QLineEdit* TitleEdit() const { return title_; }
  QComboBox* XScaleBox() const { return xScaleBox_; }
  QComboBox* YScaleBox() const { return yScaleBox_; }
  QRadioButton* LogX() const { return x_.Log; }
  QRadioButton* LogY() const { return y_.Log; }
  QToolButton* XStyleBox() const { return x_.Style; }
  QToolButton* YStyleBox() const { return y_.Style; }
  QToolButton* XDigitBox() const { return x_.Digit; }
  QToolButton* YDigitBox() const { return y_.Digit; }
  QComboBox* LineBox() const { return lineBox_; }
  QComboBox* SymbolBox() const { return symbolBox_; }
  QComboBox* BarBox() const { return barBox_; }
  QComboBox* ColorBox() const { return colorBox_; }
  QCheckBox* SmoothingBox() const { return smoothing_; }
  QCheckBox* AutoUpdate() const { return autoUpdate_; }
  QCheckBox* LegendBox() const { return legendBox_; }
  QCheckBox* ErrorBarsCB() const { return errorBars_; }
  QGroupBox* AxisLabelsBoxX() const { return axisLabels_; }
  QComboBox* OrientationBoxX() const { return orientation_; }
  QPushButton* OKBtn() const { return ok_; }

  void OKBtnClick();
  void CancelBtnClick();

 private:
  struct Column {
    int32_t Field = 0;
    std::string Name;
    bool IsString = false;
  };
  struct AxisControls {
    QLineEdit* Min = nullptr;
    QLineEdit* Max = nullptr;
    QLineEdit* Interval = nullptr;
    QLabel* IntervalLabel = nullptr;
    QRadioButton* Linear = nullptr;
    QRadioButton* Log = nullptr;
    QCheckBox* Grid = nullptr;
    QToolButton* Style = nullptr;
    QToolButton* Digit = nullptr;
  };
  QGroupBox* MakeScaleGroup(const QString& caption, AxisControls& a, const char* axis);
  void WhichTableBoxChange();
  void TableIDFill();
  void TableIDBoxChange();
  void SetLists(bool keepSelection);
  void SetRows();
  void ListBoxXClick();
  void ListBoxYClick();
  void XScaleBoxChange();
  void YScaleBoxChange();
  void SetErrorBarCB();
  void SymbolBoxChange();
  // Rescales one axis from the table, or shows its locked stored scale.
  void MinMax(bool xAxis);
  void ShowStoredScale(bool xAxis, const TPlotSetupScale& s);
  void SetStyle(bool xAxis, char style);
  void SetDigits(bool xAxis, int32_t digits);
  void FixFormatFields(bool xAxis, bool enabled);
  bool AxisLocked(bool xAxis) const;
  bool StringLabelsActive() const;
  int32_t Kind() const;
  int32_t SelectedYCount() const;
  void reject() override;

  MacroRecorder* recorder_;
  Mode mode_;
  TPlotRecord* plot_ = nullptr;
  int32_t plotNumber_ = 0;
  int32_t shownBefore_ = 0;
  int32_t madePlot_ = 0;
  TPlotSetupScales scales_;
  int16_t symbolBeforeAuto_ = 1;
  int16_t colorBeforeAuto_ = 0;
  std::vector<int32_t> kinds_;
  std::vector<Column> columns_;
  QLineEdit* title_;
  QComboBox* whichTable_;
  QComboBox* tableId_;
  QLabel* tableIdLabel_;
  QListWidget* listX_;
  QListWidget* listY_;
  QSpinBox* spinFirst_;
  QSpinBox* spinLast_;
  QComboBox* xScaleBox_;
  QComboBox* yScaleBox_;
  AxisControls x_;
  AxisControls y_;
  QGroupBox* xRangeBox_;
  QGroupBox* axisLabels_;
  QComboBox* labelFont_;
  QSpinBox* labelSize_;
  QComboBox* labelStyle_;
  QComboBox* orientation_;
  QLabel* lineLabel_;
  QLabel* symbolLabel_;
  QComboBox* lineBox_;
  QComboBox* symbolBox_;
  QComboBox* barBox_;
  QComboBox* colorBox_;
  QCheckBox* smoothing_;
  QCheckBox* autoUpdate_;
  QCheckBox* legendBox_;
  QCheckBox* errorBars_;
  QPushButton* ok_;
  TAxisScale xScale_;
  TAxisScale yScale_;
};

}  // namespace voq
