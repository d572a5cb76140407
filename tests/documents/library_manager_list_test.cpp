// The start-up library list "LibraryManager.txt" as the library selection
// dialog reads and rewrites it.
#include "documents/library_manager_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace voq {
namespace {

const std::string kUserlib = "/opt/voq/USERLIB/";

TEST(LibraryManagerList, ReadsSortedLinesWithTheUserlibPrefixHidden) {
  // Out of order, with a CR LF, leading blanks, a lower-case flag, a
  // two-character line, an empty line and the loader's capitals.
  const std::string text =
      "/opt/voq/USERLIB/STEAM.LIB N\r\n"
      "  /opt/voq/USERLIB/air.lib y\r\n"
      "AB\r\n"
      "\r\n"
      "/OPT/VOQ/USERLIB/CHEM.FDL Y\r\n"
      "/home/me/extra/PUMP.LIB Y\r\n";
  const std::vector<TLibraryListItem> items = ParseLibraryManagerList(text, kUserlib);
  struct Want {
    std::string name;
    bool load;
    std::string prefix;
  } want[] = {
      // Sorted by the lines as read: leading blanks first, then "/O" < "/h" < "/o".
      {"air.lib", true, "/opt/voq/USERLIB/"},
      {"CHEM.FDL", true, "/OPT/VOQ/USERLIB/"},
      {"/home/me/extra/PUMP.LIB", true, ""},
      {"STEAM.LIB", false, "/opt/voq/USERLIB/"},
  };
  ASSERT_EQ(items.size(), std::size(want));
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].Name, want[i].name) << i;
    EXPECT_EQ(items[i].Load, want[i].load) << i;
    EXPECT_EQ(items[i].Prefix, want[i].prefix) << i;
  }
}

TEST(LibraryManagerList, ShortLinesAreSkippedWithoutShiftingTheFlags) {
  const std::vector<TLibraryListItem> items =
      ParseLibraryManagerList("A.LIB Y\nBY\nC.LIB N\nD.LIB Y\n", kUserlib);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].Name, "A.LIB");
  EXPECT_TRUE(items[0].Load);
  EXPECT_EQ(items[1].Name, "C.LIB");
  EXPECT_FALSE(items[1].Load);
  EXPECT_EQ(items[2].Name, "D.LIB");
  EXPECT_TRUE(items[2].Load);
  // A line that is only the USERLIB prefix and a flag is too short as well.
  EXPECT_TRUE(ParseLibraryManagerList(kUserlib + "Y\n", kUserlib).empty());
}

TEST(LibraryManagerList, MissingOrEmptyFileGivesAnEmptyListAndOkWritesNothing) {
  EXPECT_TRUE(ParseLibraryManagerList("", kUserlib).empty());
  EXPECT_EQ(LibraryManagerListText({}), "");
}

TEST(LibraryManagerList, WritesEachLineBackWithThePrefixItWasReadWith) {
  // An entry of the additional library folder keeps its own path: it is
  // not written after the USERLIB prefix, where the start-up loader would
  // no longer find it and would load a file the user set to N.
  std::vector<TLibraryListItem> items = ParseLibraryManagerList(
      "/opt/voq/USERLIB/STEAM.LIB Y\r\n/home/me/extra/PUMP.LIB Y\r\n", kUserlib);
  ASSERT_EQ(items.size(), 2u);
  items[0].Load = false;
  items[1].Load = false;
  EXPECT_EQ(LibraryManagerListText(items),
            "/home/me/extra/PUMP.LIB N\r\n"
            "/opt/voq/USERLIB/STEAM.LIB N\r\n");
}

TEST(LibraryManagerList, ReadWriteRoundTripKeepsTheLines) {
  const std::string text =
      "/OPT/VOQ/USERLIB/A.LIB Y\r\n/home/x/B.LIB N\r\n/opt/voq/USERLIB/C.LIB N\r\n";
  EXPECT_EQ(LibraryManagerListText(ParseLibraryManagerList(text, kUserlib)), text);
}

}  // namespace
}  // namespace voq
