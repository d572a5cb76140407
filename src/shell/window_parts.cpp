#include "shell/window_parts.h"

#include <cstddef>

#include "core/program_flags.h"
#include "diagram/qt/diagram_form.h"
#include "qtbase/gform.h"
#include "shell/shell_state.h"

namespace voq {

namespace {

// The Diagram window's own form, which the diagram reaches also before
// the window takes its slot: hidden and emptied, its buttons back at their
// places.
void ResetDiagramParts(TGForm* /*form*/) {
  if (TDiagramForm* diagram = DiagramFormWindow()) diagram->ResetWindow();
}

// The equations it lists belong to the document that goes; the next
// document's solve shows them again.
void HideOnReset(TGForm* form) {
  if (form != nullptr) form->Hide();
}

constexpr TWindowParts kWindowParts[] = {
    {.Number = kFormattedEquationsWindow, .Reset = HideOnReset},
    {.Number = kDiagramWindow, .Reset = ResetDiagramParts},
};

}  // namespace

std::span<const TWindowParts> WindowPartsTable() { return kWindowParts; }

bool ResetWindowParts(int32_t number, std::span<const TWindowParts> from) {
  for (const TWindowParts& parts : from) {
    if (parts.Number != number) continue;
    if (parts.Reset == nullptr) return true;
    TGForm* form = number >= 1 && number < static_cast<int32_t>(ShellState.WindowList.size())
                       ? ShellState.WindowList[static_cast<size_t>(number)]
                       : nullptr;
    parts.Reset(form);
    return true;
  }
  return false;
}

}  // namespace voq
