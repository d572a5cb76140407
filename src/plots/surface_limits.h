#pragma once
// The limit dialogs of the 3-D panel, Qt-free: their captions, the values
// they show for a sampling range, the sampling range set back from the
// values typed, and the reading of the two fields.
#include <string>

#include "core/extended.h"
#include "plots/plot_records.h"
#include "view3d/height_field.h"

namespace voq {

enum class TLimitKind : uint8_t { Scale, Grid };

// "Scale limits for x (X-axis)", "Grid limits for y (Y-axis)"; the z grid
// plane's dialog has no caption.
std::string LimitCaption(TLimitKind kind, int axis, const TPlotLineRecord& curve);

// The Min and Max shown for sampling range scale of axis (0 x, 1 y, 2 z);
// false without the curve's arrays.
bool LimitsShown(TLimitKind kind, int axis, const TPlotLineRecord& curve, const TGLSamplingScale& scale,
                 Extended& min, Extended& max);
// The sampling range set from the dialog's Min and Max; the exact inverse
// of LimitsShown, so OK on unchanged values changes nothing. False (and
// nothing set) without the arrays or for a data range of zero width.
bool SetLimits(TLimitKind kind, int axis, const TPlotLineRecord& curve, Extended min, Extended max,
               TGLSamplingScale& scale);

// The OK button: Min from the first field, then Max from the second. 0 when
// both are numbers; else the field (1 or 2) that is not, which beeps.
int ReadLimitFields(const std::string& minText, const std::string& maxText, Extended& min, Extended& max);

}  // namespace voq
