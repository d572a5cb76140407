#pragma once
// What the engine reset leaves of the data model's record: a fresh record
// with the main program it created and the fonts it made through the host's
// factory.
#include "model/display_fonts.h"
#include "model/model_state.h"
#include "model/store_state.h"

namespace voq {

inline TModelState ModelStateAfterReset() {
  TModelState expected;
  expected.ProgramUnitList = {MainProgramUnit};
  expected.MainProgramUnit = MainProgramUnit;
  expected.CurrentProgramUnit = MainProgramUnit;
  expected.DisplayFonts = DisplayFonts;
  expected.EditorFontName = DisplayFontFace(expected.Preferences.DisplayFont);
  expected.EditorFontPoints = DisplayFontPoints(expected.Preferences.DisplayFontSize);
  expected.ScreenCharWidth = ScreenCharWidth;
  expected.ScreenLineHeight = ScreenLineHeight;
  return expected;
}

}  // namespace voq
