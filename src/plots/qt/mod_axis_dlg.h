#pragma once
// TModAxisDlg, "Modify Axis for " and the plot's name: the view of
// plots/plot_mod_axis.h's TModAxisModel. A refused field takes the focus
// with its text selected; the model beeps.
#include <QDialog>
#include <array>
#include <cstdint>

#include "plots/plot_mod_axis.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace voq {

class MacroRecorder;
class TPlotForm;

class TModAxisDlg : public QDialog {
 public:
  // The model must have been opened and outlive the dialog; recorder may
  // be null.
  TModAxisDlg(TModAxisModel& model, MacroRecorder* recorder, QWidget* parent = nullptr);
  ~TModAxisDlg() override;

  QRadioButton* ScaleButton(int scale) const { return scales_[static_cast<size_t>(scale)]; }
  QCheckBox* ShowScaleBox() const { return showScale_; }
  QCheckBox* AutoRescaleCB() const { return auto_; }
  QLineEdit* MinEdit() const { return min_; }
  QLineEdit* MaxEdit() const { return max_; }
  QLineEdit* IntervalEdit() const { return interval_; }
  QRadioButton* LinearBox() const { return linear_; }
  QRadioButton* LogBox() const { return log_; }
  QCheckBox* LogTicksBox() const { return logTicks_; }
  QCheckBox* GridBox() const { return grid_; }
  QCheckBox* ZeroLineBox() const { return zero_; }
  QPushButton* GridsorTicksC() const { return minorPanel_; }
  QLineEdit* MinorEdit() const { return minor_; }
  QGroupBox* DisplayGroup() const { return display_; }
  QPushButton* StyleBox() const { return style_; }
  QPushButton* DigitBox() const { return digits_; }
  QComboBox* FontBox() const { return font_; }
  QLineEdit* SizeEdit() const { return size_; }
  QComboBox* ColorBox() const { return color_; }
  QCheckBox* BoldBox() const { return bold_; }
  QCheckBox* ItalicBox() const { return italic_; }
  QPushButton* OKBtn() const { return ok_; }
  QPushButton* CancelBtn() const { return cancel_; }

  void OKBtnClick();
  void CancelBtnClick();
  void ScaleClick(int scale);
  void SetStyleLetter(char letter);

 private:
  void FromModel();
  void ToModel();
  void ShowState();
  void Refuse(TModAxisField field);

  TModAxisModel& model_;
  MacroRecorder* recorder_;
  bool loading_ = false;
  std::array<QRadioButton*, 4> scales_{};
  QCheckBox* showScale_;
  QCheckBox* auto_;
  QLabel* intervalLabel_;
  QLineEdit* min_;
  QLineEdit* max_;
  QLineEdit* interval_;
  QRadioButton* linear_;
  QRadioButton* log_;
  QCheckBox* logTicks_;
  QCheckBox* grid_;
  QCheckBox* zero_;
  QPushButton* minorPanel_;
  QLineEdit* minor_;
  QGroupBox* display_;
  QPushButton* style_;
  QPushButton* digits_;
  QComboBox* font_;
  QLineEdit* size_;
  QComboBox* color_;
  QCheckBox* bold_;
  QCheckBox* italic_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

// Plots > Modify Axes, or a double click on scale axis (0 upper X, 1 lower
// X, 2 left Y, 3 right Y) of the Plot window's shown plot; true when it
// closed with OK (false too when no plot with curves is shown). The window
// is repainted afterwards.
bool RunModifyAxisDialog(TPlotForm& form, int32_t axis);

}  // namespace voq
