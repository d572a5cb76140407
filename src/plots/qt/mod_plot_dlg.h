#pragma once
// TModPlot, "Modify Plot": the view of plots/plot_modify.h's TModPlotModel
// over the plot the Plot window shows. The curve list shows the curves'
// descriptions; the line, colour and symbol lists are drawn by the plot
// drawing routines on the Qt canvas.
#include <QDialog>
#include <functional>

#include "plots/plot_modify.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;

namespace voq {

class MacroRecorder;

inline constexpr int kModPlotHelpContext = 66;

class TModPlot : public QDialog {
 public:
  // The model must have been opened (TModPlotModel::Open) and outlive the
  // dialog. recorder receives the macro line of OK; may be null.
  TModPlot(TModPlotModel& model, MacroRecorder* recorder, QWidget* parent = nullptr);

  // What OK did, once it closed the dialog.
  const TModPlotOk& Outcome() const { return outcome_; }
  // Called after every Apply that changed the plot: the window repaints.
  std::function<void()> Repaint;

  QListWidget* PlotListBox() const { return list_; }
  QComboBox* SymbolBox() const { return symbol_; }
  QComboBox* LineBox() const { return line_; }
  QComboBox* ColorBox() const { return color_; }
  QLineEdit* WidthE() const { return width_; }
  QLineEdit* HeightE() const { return height_; }
  QCheckBox* ExchangeBox() const { return exchange_; }
  QPushButton* OKBtn() const { return ok_; }
  QPushButton* CancelBtn() const { return cancel_; }
  QPushButton* DeleteBtn() const { return delete_; }

  void PlotListBoxClick();
  void DeleteClick();
  void ApplyClick();
  void OKBtnClick();
  void CancelBtnClick();
  // "Data": the Modify Automatic Plot Data dialog for the focused curve,
  // the one the program installed (PlotViewState.Seams.EditCurveData).
  void HotWirePropsBClick();
  QPushButton* DataBtn() const { return data_; }
  QCheckBox* AutoUpdateBox() const { return autoUpdate_; }
  QSpinBox* ShowEveryE() const { return step_; }

 protected:
  void reject() override;

 private:
  void ShowModel();
  void ReadControls();
  void RefreshSymbolIcons();
  bool Refused(TModPlotApply result);

  TModPlotModel& model_;
  MacroRecorder* recorder_;
  TModPlotOk outcome_;
  bool settled_ = false;
  QLineEdit* title_ = nullptr;
  QListWidget* list_ = nullptr;
  QPushButton* delete_ = nullptr;
  QGroupBox* plotLine_ = nullptr;
  QComboBox* line_ = nullptr;
  QComboBox* color_ = nullptr;
  QComboBox* symbol_ = nullptr;
  QSlider* size_ = nullptr;
  QSpinBox* step_ = nullptr;
  QCheckBox* smooth_ = nullptr;
  QCheckBox* autoUpdate_ = nullptr;
  QPushButton* data_ = nullptr;
  QGroupBox* xAxis_ = nullptr;
  QGroupBox* yAxis_ = nullptr;
  QGroupBox* errorBars_ = nullptr;
  QRadioButton* x1_ = nullptr;
  QRadioButton* x2_ = nullptr;
  QRadioButton* y1_ = nullptr;
  QRadioButton* y2_ = nullptr;
  QCheckBox* xBars_ = nullptr;
  QCheckBox* yBars_ = nullptr;
  QCheckBox* exchange_ = nullptr;
  QComboBox* borderLine_ = nullptr;
  QComboBox* borderColor_ = nullptr;
  QLineEdit* width_ = nullptr;
  QLineEdit* height_ = nullptr;
  QComboBox* gridLine_ = nullptr;
  QComboBox* gridColor_ = nullptr;
  QSpinBox* major_ = nullptr;
  QSpinBox* minor_ = nullptr;
  QCheckBox* white_ = nullptr;
  QCheckBox* legend_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* apply_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace voq
