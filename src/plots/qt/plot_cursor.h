// The mouse cursor of an editing mode, shared by the Plot and Diagram
// windows, whose hit tests give the same cursor kinds.
#pragma once

#include <Qt>

#include "plots/plot_hit.h"

namespace voq {

inline Qt::CursorShape CursorShapeOf(TPlotCursor cursor) {
  switch (cursor) {
    case TPlotCursor::Drag:
      return Qt::ClosedHandCursor;
    case TPlotCursor::SizeAll:
      return Qt::SizeAllCursor;
    case TPlotCursor::SizeNWSE:
      return Qt::SizeFDiagCursor;
    case TPlotCursor::SizeNESW:
      return Qt::SizeBDiagCursor;
    case TPlotCursor::SizeNS:
      return Qt::SizeVerCursor;
    case TPlotCursor::SizeWE:
      return Qt::SizeHorCursor;
    default:
      return Qt::ArrowCursor;
  }
}

}  // namespace voq
