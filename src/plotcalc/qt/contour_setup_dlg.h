#pragma once
// The X-Y-Z plot set-up dialog's Qt view: the table and its tab, the x, y
// and z variables (or a block of table cells), the rows, both axes (range,
// interval, linear or logarithmic, grid lines, label format), the contour
// range and interval, lines, bands or a 3-D surface, resolution and
// smoothing, and the progress panel with Abort while OK computes. The
// rules and the computation are Qt-free (plotcalc/xyz_*.h).
#include <QDialog>
#include <algorithm>
#include <array>
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

#include "plotcalc/xyz_grid.h"
#include "plotcalc/xyz_plot.h"
#include "plotcalc/xyz_scaling.h"
#include "plotcalc/xyz_setup_model.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QToolButton;

namespace voq {

class MacroRecorder;

class TContourSetup : public QDialog {
 public:
  explicit TContourSetup(MacroRecorder* recorder, QWidget* parent = nullptr);
  ~TContourSetup() override;
  TContourSetup(const TContourSetup&) = delete;
  TContourSetup& operator=(const TContourSetup&) = delete;

  // The number of the plot OK made; 0 when none.
  int32_t MadePlot() const { return madePlot_; }
  // False when no table window exists: nothing to plot, OK disabled.
  bool HasTable() const { return !kinds_.empty(); }
  int32_t TableKind() const { return tableKind_; }
  bool Computing() const { return computing_; }

  QComboBox* WhichTableBox() const { return whichTable_; }
  QComboBox* TableIDBox() const { return tableID_; }
  QListWidget* ListBoxX() const { return listX_; }
  QListWidget* ListBoxY() const { return listY_; }
  QListWidget* ListBoxZ() const { return listZ_; }
  QLineEdit* TitleEdit() const { return title_; }
  QLineEdit* MinXV() const { return min_[0]; }
  QLineEdit* MaxXV() const { return max_[0]; }
  QLineEdit* IntervalVX() const { return interval_[0]; }
  QLineEdit* MinYV() const { return min_[1]; }
  QLineEdit* MaxYV() const { return max_[1]; }
  QLineEdit* IntervalVY() const { return interval_[1]; }
  QLineEdit* MinZV() const { return min_[2]; }
  QLineEdit* MaxZV() const { return max_[2]; }
  QLineEdit* IntervalVZ() const { return interval_[2]; }
  QRadioButton* LogX() const { return log_[0]; }
  QRadioButton* LogY() const { return log_[1]; }
  QRadioButton* LinesB() const { return linesB_; }
  QRadioButton* BandsB() const { return bandsB_; }
  QRadioButton* Plot3DRB() const { return plot3D_; }
  QRadioButton* ColumnsRB() const { return columnsRB_; }
  QRadioButton* TableRB() const { return tableRB_; }
  QCheckBox* LegendBox() const { return legendBox_; }
  QSpinBox* SpinFirst() const { return spinFirst_; }
  QSpinBox* SpinLast() const { return spinLast_; }
  QLineEdit* FirstCol2D() const { return firstCol2D_; }
  QLineEdit* LastCol2D() const { return lastCol2D_; }
  QLineEdit* FirstRow2D() const { return firstRow2D_; }
  QLineEdit* LastRow2D() const { return lastRow2D_; }
  QSlider* ResolutionInd() const { return resolution_; }
  QSlider* SmoothIndic() const { return smoothing_; }
  QFrame* ProgressPanel() const { return progressPanel_; }
  QProgressBar* ProgressBar1() const { return progressBar_; }
  QPushButton* AbortBtn() const { return abortBtn_; }
  QPushButton* OKBtn() const { return ok_; }
  QPushButton* CancelBtn() const { return cancel_; }
  QToolButton* XStyleBox() const { return styleBox_[0]; }
  QToolButton* XDigitBox() const { return digitBox_[0]; }

  // A macro plays the dialog (from the Macro window; a macro file is
  // PlayingMacroFile): the axis ranges follow the current sources.
  bool MacroPlaying = false;
  // The source (a variable in the parametric and integral tables, a column
  // number elsewhere) of variable 1 x, 2 y, 3 z or 4 colour, as a list
  // choice or a macro sets it, and its axis range proposed again.
  void SetCurrentSource(int variable, int32_t source);
  int32_t CurrentSource(int variable) const { return currentSource_[size_t(std::clamp(variable, 1, 4))]; }

  // A played macro line's choices, made as a user makes them: the table
  // window of kind and its tab (from 0), then the x, y and z variables by
  // name in any letter case (all three empty: the table's cells as 2-D
  // data). False at the first choice that cannot be made; missing then
  // names the variable that is not in the lists, or is empty when the
  // table or its tab is not there.
  bool ChooseForMacro(int32_t kind, int32_t tab, const std::array<std::string, 3>& names, std::string& missing);
  void OKBtnClick();
  void AbortBtnClick();
  // The Contour Variable group box clicked: in a 3-D plot the z list
  // switches between the z and the colour variable.
  void GroupBox3Click(bool fromUser = true);
  // Called at each progress update while OK computes (tests use it to act
  // while the computation runs).
  void SetProgressHook(std::function<void(int32_t)> hook) { progressHook_ = std::move(hook); }

 private:
  QGroupBox* BuildAxisBox(int a);
  void BuildContourBox();
  QGroupBox* BuildSourceBoxes();
  void BuildProgressPanel();
  void ConnectControls();
  void OpenWithRememberedChoices();
  class Progress;
  struct Item {
    int32_t Source = 0;
    std::string Name;
    std::string Units;
    bool IsString = false;
  };
  void WhichTableBoxChange();
  void TableIDFill();
  void TableIDBoxChange();
  void SetLists();
  void SetRows();
  void ListClick(int axis);
  void MinMax(int variable);
  void LinearLogClick(int axis);
  void ColumnsRBClick();
  void TableRBClick();
  void PlotTypeClick();
  void SetStyle(int axis, const QString& caption);
  void UpdateOK();
  void RejectEdit(QWidget* box);
  bool ReadNumber(QLineEdit* box, Extended& value);
  int32_t Source(int axis) const;
  void reject() override;

  MacroRecorder* recorder_;
  std::vector<int32_t> kinds_;
  int32_t tableKind_ = 0;
  std::array<int32_t, 5> tableIndex_{};
  TXyzTable table_;
  std::vector<Item> items_;
  TXyzRows rows_;
  std::array<int32_t, 5> currentSource_{};
  int32_t colourItemIndex_ = -1;
  bool colourMode_ = false;
  int32_t savedZItem_ = -1;
  QString savedMinZ_, savedMaxZ_, savedIntervalZ_;
  std::array<Extended, 5> dataMin_{};
  std::array<Extended, 5> dataMax_{};
  bool computing_ = false;
  bool aborted_ = false;
  int32_t madePlot_ = 0;
  TXyzPlotJob* job_ = nullptr;  // the job of the OK press under way
  std::function<void(int32_t)> progressHook_;

  QLineEdit* title_;
  QComboBox* whichTable_;
  QComboBox* tableID_;
  QComboBox* methodBox_;
  QListWidget* listX_;
  QListWidget* listY_;
  QListWidget* listZ_;
  std::array<QLineEdit*, 3> min_{};
  std::array<QLineEdit*, 3> max_{};
  std::array<QLineEdit*, 3> interval_{};
  std::array<QLabel*, 2> intervalLabel_{};
  std::array<QRadioButton*, 2> linear_{};
  std::array<QRadioButton*, 2> log_{};
  std::array<QCheckBox*, 2> grid_{};
  std::array<QToolButton*, 2> styleBox_{};
  std::array<QToolButton*, 2> digitBox_{};
  std::array<QWidget*, 2> formatRow_{};
  QGroupBox* groupBox3_;
  QGroupBox* colBox2D_;
  QGroupBox* rowBox2D_;
  QGroupBox* groupRowBox_;
  QGroupBox* typeBox_;
  QCheckBox* legendBox_;
  QRadioButton* linesB_;
  QRadioButton* bandsB_;
  QRadioButton* plot3D_;
  QRadioButton* columnsRB_;
  QRadioButton* tableRB_;
  QSpinBox* spinFirst_;
  QSpinBox* spinLast_;
  QLineEdit* firstCol2D_;
  QLineEdit* lastCol2D_;
  QLineEdit* firstRow2D_;
  QLineEdit* lastRow2D_;
  QSlider* resolution_;
  QSlider* smoothing_;
  QFrame* progressPanel_;
  QProgressBar* progressBar_;
  QPushButton* abortBtn_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

}  // namespace voq
