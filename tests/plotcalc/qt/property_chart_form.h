#pragma once
// What the property charts' Plot-form tests share: a tab dialog a person
// always cancels, and the units and Plot window placement their charts are
// drawn in.
#include <cstdint>
#include <string>

#include "model/document_settings.h"
#include "model/model_state.h"
#include "plots/plot_tabs.h"

namespace voq::testing {

// Answers every tab question with Cancel.
class CancelledTabDialog : public PlotTabDialog {
 public:
  int32_t TabInfo(const std::string&, std::string&, int32_t&, int32_t) override { return 2; }
};

// SI units per unit mass, degrees C, kPa and kJ; new plots at (90, 40),
// 480 x 340.
inline void UsePropertyChartSettings() {
  ModelState.DocumentSettings.UnitSystem = 0;
  ModelState.DocumentSettings.MolarBasis = 0;
  ModelState.DocumentSettings.AbsoluteTemperature = 0;
  ModelState.DocumentSettings.PressureUnit = 0;
  ModelState.DocumentSettings.EnergyUnit = 1;
  ModelState.Preferences.PlotLeft = 90;
  ModelState.Preferences.PlotTop = 40;
  ModelState.Preferences.PlotWidth = 480;
  ModelState.Preferences.PlotHeight = 340;
}

}  // namespace voq::testing
