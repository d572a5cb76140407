// The data model's state as one record: the engine reset frees what the
// record owns and puts every member back by value, then makes what the start
// state has besides: one empty main program and the display fonts of the
// start preferences.
#include "model/model_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/display_fonts.h"
#include "model/document_settings.h"
#include "model/external_routines.h"
#include "model/model_state_after_reset.h"
#include "model/program_units.h"
#include "model/routines.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "model/warnings_window.h"
#include "platform/font_factory.h"
#include "platform/host.h"
#include "session/engine.h"

namespace voq {
namespace {

// The fonts of the record go back to the factory before the fresh record
// forgets their handles: however often the engine is reset, six live.
TEST(ModelStateTest, EngineResetsKeepSixDisplayFontsAlive) {
  auto* fonts = dynamic_cast<FixedMetricsFontFactory*>(&Fonts());
  ASSERT_NE(fonts, nullptr);
  const size_t before = fonts->LiveFonts();
  ModelState.Preferences.DisplayFont = 3;
  CreateDisplayFonts();
  ResetEngineState();
  ResetEngineState();
  EXPECT_EQ(fonts->LiveFonts(), before);
  for (int k = 1; k <= kDisplayFontCount; ++k) EXPECT_NE(ModelState.DisplayFonts[k].Screen, 0) << k;
  EXPECT_EQ(ModelState.EditorFontName, DisplayFontFace(TPreferencesRecord{}.DisplayFont));
}

}  // namespace
}  // namespace voq
