#pragma once
// The Plot Setup dialog's Qt view for a new X-Y plot: the table, its X
// column and Y columns, the runs, both scales (range, interval, linear or
// logarithmic, grid lines), the line, symbol and colour of the curves and
// the legend item. The rules it applies (runs, intervals, automatic looks,
// curves, macro lines) are the Qt-free ones of plotcalc/plot_setup_model.h.
#include <QDialog>
#include <cstdint>
#include <vector>

#include "plotcalc/plot_setup_model.h"
#include "plots/plot_scaling.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace voq {

class MacroRecorder;
struct TPlotRecord;

class TPlotSetup : public QDialog {
 public:
  // A new plot is made (CreateMPRPtr) when the dialog opens; Cancel or a
  // plot that ends without curves disposes it again.
  TPlotSetup(MacroRecorder* recorder, QWidget* parent = nullptr);
  ~TPlotSetup() override;
  TPlotSetup(const TPlotSetup&) = delete;
  TPlotSetup& operator=(const TPlotSetup&) = delete;

  // The number of the plot made by OK, 0 when none.
  int32_t MadePlot() const { return madePlot_; }
  // False when no table window holds data to plot (nothing was made).
  bool HasTable() const { return !kinds_.empty(); }

  QComboBox* WhichTableBox() const { return whichTable_; }
  QListWidget* ListBoxX() const { return listX_; }
  QListWidget* ListBoxY() const { return listY_; }
  QSpinBox* SpinFirst() const { return spinFirst_; }
  QSpinBox* SpinLast() const { return spinLast_; }
  QLineEdit* MinXV() const { return minX_; }
  QLineEdit* MaxXV() const { return maxX_; }
  QLineEdit* IntervalVX() const { return intervalX_; }
  QLineEdit* MinYV() const { return minY_; }
  QLineEdit* MaxYV() const { return maxY_; }
  QLineEdit* IntervalVY() const { return intervalY_; }
  QLineEdit* TitleEdit() const { return title_; }
  QComboBox* SymbolBox() const { return symbolBox_; }
  QComboBox* ColorBox() const { return colorBox_; }
  QPushButton* OKBtn() const { return ok_; }

  void OKBtnClick();
  void CancelBtnClick();

 private:
  struct Column {
    int32_t Field = 0;
    std::string Name;
  };
  void WhichTableBoxChange();
  void ListBoxXClick();
  void ListBoxYClick();
  void ShowScale(bool xAxis);
  int32_t Kind() const;
  void reject() override;

  MacroRecorder* recorder_;
  TPlotRecord* plot_ = nullptr;
  int32_t plotNumber_ = 0;
  int32_t madePlot_ = 0;
  std::vector<int32_t> kinds_;
  std::vector<Column> columns_;
  QLineEdit* title_;
  QComboBox* whichTable_;
  QListWidget* listX_;
  QListWidget* listY_;
  QSpinBox* spinFirst_;
  QSpinBox* spinLast_;
  QLineEdit* minX_;
  QLineEdit* maxX_;
  QLineEdit* intervalX_;
  QLineEdit* minY_;
  QLineEdit* maxY_;
  QLineEdit* intervalY_;
  QRadioButton* linearX_;
  QRadioButton* logX_;
  QRadioButton* linearY_;
  QRadioButton* logY_;
  QCheckBox* gridX_;
  QCheckBox* gridY_;
  QComboBox* lineBox_;
  QComboBox* symbolBox_;
  QComboBox* colorBox_;
  QCheckBox* legendBox_;
  QPushButton* ok_;
  TAxisScale xScale_;
  TAxisScale yScale_;
};

}  // namespace voq
