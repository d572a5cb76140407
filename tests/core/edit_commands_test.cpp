#include "core/edit_commands.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

namespace voq {
namespace {

// The component names of the Edit menu's items, by which the main window
// finds their actions, keys, handlers and help contexts.
TEST(EditCommandsTest, EachCommandHasItsMenuItemNameAndBack) {
  const struct {
    TEditCommand command;
    const char* name;
  } cases[] = {{TEditCommand::Undo, "Undo1"},   {TEditCommand::Cut, "Cut1"},
               {TEditCommand::Copy, "Copy1"},   {TEditCommand::Paste, "Paste1"},
               {TEditCommand::Clear, "Clear1"}, {TEditCommand::SelectAll, "SelectAll1"}};
  ASSERT_EQ(std::size(cases), kEditCommands.size());
  std::set<std::string> names;
  for (size_t i = 0; i < kEditCommands.size(); ++i) {
    const TEditCommand command = kEditCommands[i];
    EXPECT_EQ(command, cases[i].command) << "the Edit menu's order, item " << i;
    const std::string name = EditCommandItemName(command);
    EXPECT_EQ(name, cases[i].name);
    EXPECT_TRUE(names.insert(name).second) << name << " names two commands";
    EXPECT_EQ(EditCommandFromItemName(name), command) << name;
  }
}

TEST(EditCommandsTest, OtherNamesAreNoCommand) {
  // Near misses of the item names, the captions, and other menus' items.
  for (const char* name : {"", "Copy", "copy1", "COPY1", "Copy1 ", " Copy1", "Copy2", "Delete1", "Select All",
                           "SelectAll", "Undo", "Redo1", "InsertModifyArray1", "Find1", "Cutbutton1",
                           "CopyButton1"})
    EXPECT_FALSE(EditCommandFromItemName(name).has_value()) << '"' << name << '"';
}

}  // namespace
}  // namespace voq
