#pragma once
// What the property charts' Plot-form tests share: a tab dialog a person
// always cancels, and the units and Plot window placement their charts are
// drawn in.
#include <cstdint>
#include <string>

#include "model/document_settings.h"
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
  DocumentSettings.UnitSystem = 0;
  DocumentSettings.MolarBasis = 0;
  DocumentSettings.AbsoluteTemperature = 0;
  DocumentSettings.PressureUnit = 0;
  DocumentSettings.EnergyUnit = 1;
  Preferences.PlotLeft = 90;
  Preferences.PlotTop = 40;
  Preferences.PlotWidth = 480;
  Preferences.PlotHeight = 340;
}

}  // namespace voq::testing
