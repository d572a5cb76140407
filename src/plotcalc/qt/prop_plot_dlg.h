#pragma once
// The Property Plot dialog's Qt view ("Property Plot Information"): the
// fluid list, Fluid Info and the reference state, the plot-kind buttons,
// the two groups of six lines, the quality (or relative-humidity) box and,
// for moist air, the pressure, the dry-bulb range and the Mollier format.
// It draws TPropPlotDlgModel (plotcalc/property_plot_dialog.h) and forwards
// its input; OK runs TPropertyPlotBuilder.
#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>

#include "plotcalc/property_plot.h"
#include "plotcalc/property_plot_dialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace voq {

class MacroRecorder;

class TPropPlotDlg : public QDialog {
 public:
  explicit TPropPlotDlg(MacroRecorder* recorder = nullptr, QWidget* parent = nullptr);
  ~TPropPlotDlg() override;
  TPropPlotDlg(const TPropPlotDlg&) = delete;
  TPropPlotDlg& operator=(const TPropPlotDlg&) = delete;

  static constexpr int32_t kHelpContext = 71;

  TPropPlotDlgModel& Model() { return model_; }
  TPropertyPlotBuilder& Builder() { return builder_; }
  // The model drawn again after a change made to it from outside.
  void Refresh();
  // OK: the plot built; the dialog closes when one was made.
  void OKBtnClick();
  // The last OK's outcome.
  const TPropertyPlotOutcome& Outcome() const { return outcome_; }

  // Called with the new plot's number once it is made (the Plot window
  // shown on it).
  std::function<void(int32_t)> ShowPlot;
  // Opens a help topic (F1: the dialog's, kHelpContext; Fluid Info: the
  // fluid's); nothing when empty.
  std::function<void(int32_t)> OpenHelp;

  QListWidget* ListBox1() const { return list_; }
  QPushButton* FluidInfo() const { return fluidInfo_; }
  QGroupBox* PlotTypeGB() const { return plotType_; }
  QRadioButton* KindButton(uint8_t kind) const;
  QGroupBox* GroupBox1() const { return group_[0]; }
  QGroupBox* GroupBox2() const { return group_[1]; }
  // Tag 1..6 or 11..16.
  QCheckBox* CheckBox(int32_t tag) const;
  QLineEdit* Edit(int32_t tag) const;
  QLabel* UnitLabel(int32_t tag) const;
  QCheckBox* doQualityB() const { return quality_; }
  QGroupBox* PressureGB() const { return pressureGB_; }
  QLineEdit* PressureV() const { return pressure_; }
  QGroupBox* TemperatureGB() const { return temperatureGB_; }
  QLineEdit* TLowEB() const { return tLow_; }
  QLineEdit* THighEB() const { return tHigh_; }
  QCheckBox* MollierCB() const { return mollier_; }
  QGroupBox* ReferenceBox() const { return referenceBox_; }
  QComboBox* ReferenceList() const { return referenceList_; }
  QPushButton* OKBtn() const { return ok_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The widgets' texts and checks into the model.
  void Collect();
  void Reject(int32_t tag);
  void FluidInfoClick();

  TPropPlotDlgModel model_;
  TPropertyPlotBuilder builder_;
  TPropertyPlotOutcome outcome_;
  MacroRecorder* recorder_;
  bool refreshing_ = false;
  bool activated_ = false;
  std::array<int32_t, 2> groupDownY_{{99, 99}};

  QListWidget* list_ = nullptr;
  QPushButton* fluidInfo_ = nullptr;
  QGroupBox* plotType_ = nullptr;
  std::array<QRadioButton*, 7> kinds_{};
  std::array<QGroupBox*, 2> group_{};
  std::array<QCheckBox*, 12> checks_{};
  std::array<QLineEdit*, 12> edits_{};
  std::array<QLabel*, 12> units_{};
  QCheckBox* quality_ = nullptr;
  QGroupBox* pressureGB_ = nullptr;
  QLineEdit* pressure_ = nullptr;
  QLabel* pressureUnits_ = nullptr;
  QGroupBox* temperatureGB_ = nullptr;
  QLineEdit* tLow_ = nullptr;
  QLineEdit* tHigh_ = nullptr;
  QLabel* tempUnits1_ = nullptr;
  QLabel* tempUnits2_ = nullptr;
  QCheckBox* mollier_ = nullptr;
  QGroupBox* referenceBox_ = nullptr;
  QComboBox* referenceList_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// Plots > Property Plot and its tool button: the dialog, modal, made and
// freed for each opening.
void PropertyPlot1Click(QWidget* parent, MacroRecorder* recorder, const std::function<void(int32_t)>& showPlot,
                        const std::function<void(int32_t)>& openHelp = {});

}  // namespace voq
