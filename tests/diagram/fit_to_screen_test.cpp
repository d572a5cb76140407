/*
 * Checks how the content of one diagram window is scaled to its client area. The factor is the
 * smaller of the width and height ratios, and each scaled position is moved so that the content
 * starts at 0, 0. Fonts, arrows, hot areas and visible buttons follow the same factor, or the
 * background picture alone when the last argument is true. The tests fill the global diagram, call
 * FitToScreen and compare the records with numbers worked out by hand.
 */
#include "diagram/fit_to_screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"
#include "diagram/hot_areas.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

// The reset before each test also puts the fixed buttons back to their hidden state and default
// places, which the button test relies on.
class FitToScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetDiagramState(); }
  void TearDown() override { ResetDiagramState(); }

  // The casts are needed because the sums are of type int, and braces do not allow a silent
  // narrowing to a smaller type.
  TDiagramItemRecord* Item(int16_t left, int16_t top, int16_t fontSize, int32_t window = 0) {
    TDiagramItemRecord* item = NewDiagramText("x", kDiagramTextItem, window);
    item->Bounds = {left, top, int16_t(left + 30), int16_t(top + 14)};
    item->FontSize = fontSize;
    return item;
  }
  // ShapeSize carries the arrow size of the line. The returned reference points into the object
  // list and is good only until the list grows or is cleared, so a caller must take a new one
  // after that.
  TGraphicObjectRecord& Line(TSmallRect r, int16_t arrow, int32_t window = 0) {
    TGraphicObjectRecord o;
    o.ObjectKind = 0;
    o.ObjectRect = r;
    o.ShapeSize = arrow;
    o.OwnerNumber = int16_t(window);
    DiagramState.MainDiagram.ObjectList.push_back(o);
    return DiagramState.MainDiagram.ObjectList.back();
  }
};

// Extent 1000 x 400 in a client of 515 x 615: s = min(500/1000, 600/400)
// = 0.5 (hand calculation). Coordinates halve, ties to even, less the
// halved extent's corner (50, 20).
TEST_F(FitToScreenTest, HalvesTheContentOfTheIssueExample) {
  TDiagramItemRecord* big = Item(125, 45, 12);
  TDiagramItemRecord* small = Item(135, 55, 10);
  TDiagramItemRecord* other = Item(125, 45, 12, 1);
  TGraphicObjectRecord& line = Line({100, 40, 1100, 440}, 3);
  THotAreaRecord h;
  h.Area = {301, 101, 401, 201};
  DiagramState.MainDiagram.HotAreaList.push_back(h);
  MarkDocumentUnchanged();

  // 15 px are taken off the client size both ways before the ratios are formed: 515 - 15 = 500 and
  // 615 - 15 = 600. The width ratio 0.5 is smaller than the height ratio 1.5 and wins, so the
  // content fits both ways.
  EXPECT_DOUBLE_EQ(FitToScreen(0, {100, 40, 1100, 440}, 515, 615, false), 0.5);
  // 125 * 0.5 = 62.5 -> 62 (even), less 50; 45 * 0.5 = 22.5 -> 22, less 20.
  EXPECT_EQ(big->Bounds.Left, 12);
  EXPECT_EQ(big->Bounds.Top, 2);
  EXPECT_EQ(big->FontSize, 6) << "12 x 0.5";
  // The right and bottom edges of an item are not scaled but set to 9999, so its width and height
  // cannot be read from Bounds straight after a fit.
  EXPECT_EQ(big->Bounds.Right, 9999);
  EXPECT_EQ(big->Bounds.Bottom, 9999);
  // 135 * 0.5 = 67.5 -> 68 (even), 55 * 0.5 = 27.5 -> 28.
  EXPECT_EQ(small->Bounds.Left, 18);
  EXPECT_EQ(small->Bounds.Top, 8);
  EXPECT_EQ(small->FontSize, 6) << "10 x 0.5 = 5, raised to 6";
  EXPECT_EQ(other->Bounds.Left, 125) << "another window's item stays";
  EXPECT_EQ(other->FontSize, 12);
  // The line spans the whole extent, so it ends up filling the usable width: 1100 * 0.5 - 50 = 500
  // across and 440 * 0.5 - 20 = 200 down.
  EXPECT_EQ(line.ObjectRect, (TSmallRect{0, 0, 500, 200}));
  EXPECT_EQ(line.ShapeSize, 2) << "3 x 0.5 = 1.5 -> 2";
  // 150.5 -> 150, 50.5 -> 50, 200.5 -> 200, 100.5 -> 100.
  EXPECT_EQ(DiagramState.MainDiagram.HotAreaList[0].Area.Left, 100);
  EXPECT_EQ(DiagramState.MainDiagram.HotAreaList[0].Area.Top, 30);
  EXPECT_EQ(DiagramState.MainDiagram.HotAreaList[0].Area.Right, 150);
  EXPECT_EQ(DiagramState.MainDiagram.HotAreaList[0].Area.Bottom, 80);
  EXPECT_FALSE(SessionState.DocumentUnchanged);
}

// With a factor of 4 an arrow of 3 would become 12 and is held at 10, while 2 and 1 grow freely to
// 8 and 4. With a factor of 0.1 an arrow of 4 comes to 0.4, which would round to 0 and is raised
// to 1.
TEST_F(FitToScreenTest, ArrowSizesStayWithinOneToTen) {
  // Extent 100 x 100 in 415 x 415: s = 400/100 = 4.
  struct Case {
    int16_t arrow;
    int16_t expected;
  };
  for (const Case c : {Case{3, 10}, Case{2, 8}, Case{1, 4}}) {
    // Each case needs a new line, since the fit changes the old one in place.
    DiagramState.MainDiagram.ObjectList.clear();
    TGraphicObjectRecord& line = Line({0, 0, 100, 100}, c.arrow);
    EXPECT_DOUBLE_EQ(FitToScreen(0, {0, 0, 100, 100}, 415, 415, false), 4.0);
    EXPECT_EQ(line.ShapeSize, c.expected) << c.arrow;
    EXPECT_EQ(line.ObjectRect.Right, 400);
  }
  // Shrunk by 10 (s = 0.1 for an extent of 1000 in 115): at least 1.
  DiagramState.MainDiagram.ObjectList.clear();
  TGraphicObjectRecord& line = Line({0, 0, 1000, 1000}, 4);
  FitToScreen(0, {0, 0, 1000, 1000}, 115, 115, false);
  EXPECT_EQ(line.ShapeSize, 1);
}

// The picture's size halves from 1000 x 400 to 500 x 200 and its origin from (20, 10) to (10, 5).
// The item and the line would halve as well in a full fit, so their unchanged values show that the
// flag limits the work to the picture.
TEST_F(FitToScreenTest, CtrlScalesOnlyTheBackgroundPicture) {
  TDiagramItemRecord* item = Item(100, 100, 12);
  TGraphicObjectRecord& line = Line({0, 0, 100, 100}, 3);
  DiagramState.MainDiagram.BackgroundPicture = std::make_unique<TDiagramPicture>();
  DiagramState.MainDiagram.BackgroundPicture->XExtent = 1000;
  DiagramState.MainDiagram.BackgroundPicture->YExtent = 400;
  DiagramState.MainDiagram.PictureOriginX = 20;
  DiagramState.MainDiagram.PictureOriginY = 10;
  EXPECT_DOUBLE_EQ(FitToScreen(0, {0, 0, 1000, 400}, 515, 615, true), 0.5);
  EXPECT_EQ(DiagramState.MainDiagram.BackgroundPicture->XExtent, 500);
  EXPECT_EQ(DiagramState.MainDiagram.BackgroundPicture->YExtent, 200);
  EXPECT_EQ(DiagramState.MainDiagram.PictureOriginX, 10);
  EXPECT_EQ(DiagramState.MainDiagram.PictureOriginY, 5);
  EXPECT_EQ(item->Bounds.Left, 100);
  EXPECT_EQ(item->FontSize, 12);
  EXPECT_EQ(line.ObjectRect.Right, 100);
  EXPECT_EQ(line.ShapeSize, 3);
}

TEST_F(FitToScreenTest, AnExtentWithoutWidthOrHeightChangesNothing) {
  TDiagramItemRecord* item = Item(100, 100, 12);
  struct Case {
    TRect extent;
    int32_t cw, ch;
  };
  // A factor of 0 reports that nothing was done. The cases are an extent without width, one
  // without height, one whose right edge lies left of its left edge, and a client 15 wide, which
  // leaves 15 - 15 = 0 to fill.
  for (const Case& c : {Case{{50, 0, 50, 400}, 515, 615}, Case{{0, 30, 1000, 30}, 515, 615},
                        Case{{10, 10, 0, 500}, 515, 615}, Case{{0, 0, 100, 100}, 15, 600}}) {
    // Set again for each case, so that the last check shows that this very call did not mark the
    // document as changed.
    MarkDocumentUnchanged();
    EXPECT_EQ(FitToScreen(0, c.extent, c.cw, c.ch, false), 0.0);
    EXPECT_EQ(item->Bounds.Left, 100);
    EXPECT_EQ(item->FontSize, 12);
    EXPECT_TRUE(SessionState.DocumentUnchanged);
  }
}

// The extent of 100 goes into 215 - 15 = 200, so the factor is 2. The Load button at (140, 120)
// moves to (280, 240) and its width of 75 becomes 150.
TEST_F(FitToScreenTest, PlacedAndFixedButtonsScaleWhenVisible) {
  // The reset diagram's fixed buttons are hidden: they stay.
  DiagramState.MainDiagram.ButtonList = {MakeLinkButton(0, 2, "main", "a.voq"), MakeLinkButton(1, 2, "child", "b.voq")};
  DiagramState.MainDiagram.LoadButton.Visible = true;  // Load shown at (140, 120); Calculate and Save hidden
  FitToScreen(0, {0, 0, 100, 100}, 215, 215, false);  // s = 2
  // The hidden buttons keep the places the reset gave them, so visibility decides and not the kind
  // of button.
  EXPECT_EQ(DiagramState.MainDiagram.CalcButton.Bounds.Left, 140);
  EXPECT_EQ(DiagramState.MainDiagram.SaveButton.Bounds.Left, 60);
  EXPECT_EQ(DiagramState.MainDiagram.HelpButtons[0].Bounds.Left, 60);
  EXPECT_EQ(DiagramState.MainDiagram.LoadButton.Bounds.Left, 280);
  EXPECT_EQ(DiagramState.MainDiagram.LoadButton.Bounds.Top, 240);
  EXPECT_EQ(DiagramState.MainDiagram.LoadButton.Bounds.Width, 150);
  // Made at 10, 10, 75 x 25.
  const TButtonBounds& b = DiagramState.MainDiagram.ButtonList[0].Bounds;
  EXPECT_EQ(b.Left, 20);
  EXPECT_EQ(b.Top, 20);
  // The right edge doubles from 10 + 75 = 85 to 170 and the bottom edge from 10 + 25 = 35 to 70.
  EXPECT_EQ(b.Left + b.Width, 170);
  EXPECT_EQ(b.Top + b.Height, 70);
  EXPECT_EQ(DiagramState.MainDiagram.ButtonList[1].Bounds.Left, 10) << "the child window's button stays";
}

}  // namespace
}  // namespace voq
