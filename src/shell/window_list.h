#pragma once
// The child windows by number, and the typed look-up into them. A leaf, so
// that the shell's state and the windows can name the list without the
// main window.
#include <array>
#include <cstddef>
#include <cstdint>

#include "qtbase/gform.h"

namespace voq {

// The child windows by number (slots 1 to 11; slot 0 unused); a member of
// the shell's state (shell/shell_state.h).
extern std::array<TGForm*, 12>& WindowList;

// The child window in slot window as a T: nullptr for a number outside
// 1..11 (the Macro window's 99 among them), an empty slot or a window of
// another class.
template <class T>
T* WindowAs(int32_t window) {
  if (window < 1 || window >= static_cast<int32_t>(WindowList.size())) return nullptr;
  return dynamic_cast<T*>(WindowList[static_cast<size_t>(window)]);
}

}  // namespace voq
