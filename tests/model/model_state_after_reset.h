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
  expected.ProgramUnitList = {ModelState.MainProgramUnit};
  expected.MainProgramUnit = ModelState.MainProgramUnit;
  expected.CurrentProgramUnit = ModelState.MainProgramUnit;
  expected.DisplayFonts = ModelState.DisplayFonts;
  expected.EditorFontName = DisplayFontFace(expected.Preferences.DisplayFont);
  expected.EditorFontPoints = DisplayFontPoints(expected.Preferences.DisplayFontSize);
  expected.ScreenCharWidth = ModelState.ScreenCharWidth;
  expected.ScreenLineHeight = ModelState.ScreenLineHeight;
  return expected;
}

}  // namespace voq
