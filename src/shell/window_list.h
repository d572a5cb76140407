#pragma once
// The child windows by number, and the typed look-up into them. A leaf, so
// that the shell's state and the windows can name the list without the
// main window.
#include <array>
#include <cstddef>
#include <cstdint>

#include "qtbase/gform.h"
#include "shell/shell_state.h"

namespace voq {

// The child window in slot window as a T: nullptr for a number outside
// 1..11 (the Macro window's 99 among them), an empty slot or a window of
// another class.
template <class T>
T* WindowAs(int32_t window) {
  if (window < 1 || window >= static_cast<int32_t>(ShellState.WindowList.size())) return nullptr;
  return dynamic_cast<T*>(ShellState.WindowList[static_cast<size_t>(window)]);
}

}  // namespace voq
