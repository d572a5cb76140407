// The diagram windows' print marks over the main diagram's hot areas: a
// child window's mark follows its hot area's place, a mark for a window
// that does not exist is not kept, and the list follows the hot areas
// when they grow or shrink.
#include "documents/diagram_print_windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"

namespace voq {
namespace {

class DiagramPrintWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetDiagramState(); }
  void TearDown() override { ResetDiagramState(); }

  static void AddArea(const std::string& name) {
    THotAreaRecord h;
    h.Name = name;
    DiagramState.MainDiagram.HotAreaList.push_back(std::move(h));
  }
};

TEST_F(DiagramPrintWindowsTest, ChildMarksFollowTheHotAreas) {
  TDiagramPrintWindows windows;
  EXPECT_TRUE(windows.ChildNames().empty());
  windows.SetChildFlag(0, true);
  EXPECT_FALSE(windows.ChildFlag(0)) << "no hot area, no child window to mark";
  EXPECT_TRUE(windows.Children().empty());

  AddArea("Pump");
  AddArea("Turbine");
  AddArea("Boiler");
  EXPECT_EQ(windows.ChildNames(), (std::vector<std::string>{"Pump", "Turbine", "Boiler"}));
  windows.SetChildFlag(1, true);
  windows.SetChildFlag(3, true);
  EXPECT_FALSE(windows.ChildFlag(0));
  EXPECT_TRUE(windows.ChildFlag(1));
  EXPECT_FALSE(windows.ChildFlag(3)) << "past the last hot area";
  EXPECT_EQ(windows.Children(), (std::vector<bool>{false, true, false}));
  windows.SetChildFlag(1, false);
  windows.SetChildFlag(2, true);
  EXPECT_EQ(windows.Children(), (std::vector<bool>{false, false, true}));

  // A hot area removed takes its window's mark out of the list.
  DiagramState.MainDiagram.HotAreaList.pop_back();
  EXPECT_EQ(windows.Children(), (std::vector<bool>{false, false}));

  // The main diagram's mark stands apart from the children's.
  EXPECT_FALSE(windows.MainDiagramFlag());
  windows.SetMainDiagramFlag(true);
  EXPECT_TRUE(windows.MainDiagramFlag());
  TDiagramPrintWindows other;
  EXPECT_FALSE(other == windows);
}

}  // namespace
}  // namespace voq
