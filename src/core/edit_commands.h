#pragma once
// The Edit menu's commands as every window family receives them. The main
// window routes each through a chain of handlers (the Equations window's,
// the result windows', the table, Plot and Diagram windows'); each family
// answers with a switch over TEditCommand, so a command it forgets is a
// compile error rather than a name that silently matches nothing.
//
// A command's text form is its menu item's component name ("Copy1"): the
// main window finds the item's action, key, handler and help context by
// it, and the table grid's pop-up names its clipboard items so. That text
// exists only here.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace voq {

enum class TEditCommand { Undo, Cut, Copy, Paste, Clear, SelectAll };

// Every command, in the Edit menu's order.
inline constexpr std::array<TEditCommand, 6> kEditCommands = {TEditCommand::Undo,  TEditCommand::Cut,
                                                              TEditCommand::Copy,  TEditCommand::Paste,
                                                              TEditCommand::Clear, TEditCommand::SelectAll};

// The menu item's component name of command.
constexpr const char* EditCommandItemName(TEditCommand command) {
  switch (command) {
    case TEditCommand::Undo:
      return "Undo1";
    case TEditCommand::Cut:
      return "Cut1";
    case TEditCommand::Copy:
      return "Copy1";
    case TEditCommand::Paste:
      return "Paste1";
    case TEditCommand::Clear:
      return "Clear1";
    case TEditCommand::SelectAll:
      return "SelectAll1";
  }
  return "";
}

// The command whose menu item is called name (exactly, case included);
// none for any other name.
constexpr std::optional<TEditCommand> EditCommandFromItemName(std::string_view name) {
  for (TEditCommand command : kEditCommands)
    if (name == EditCommandItemName(command)) return command;
  return std::nullopt;
}

// kEditCommands holds each enumerator once, in declaration order, so a
// loop over it reaches every command.
constexpr bool EditCommandsListedInOrder() {
  for (std::size_t i = 0; i < kEditCommands.size(); ++i)
    if (static_cast<std::size_t>(kEditCommands[i]) != i) return false;
  return static_cast<std::size_t>(TEditCommand::SelectAll) + 1 == kEditCommands.size();
}
static_assert(EditCommandsListedInOrder(), "kEditCommands must list every TEditCommand in order");

}  // namespace voq
