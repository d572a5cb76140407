// The Delete Plot Window list and the String Label Setup question on the
// offscreen platform: the list opens on the plot shown, clicks choose the
// plots, Delete removes them from the last to the first; the skip question
// shows the proposed count in its text and keeps its count within 0..10000.
// Both are kept as PNGs.
#include "plots/qt/plot_delete_dlg.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <string>
#include <vector>

#include "../../shell/qt_app.h"
#include "plots/plot_list.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"
#include "session/equation_editor.h"

namespace voq {
namespace {

class DeleteDlgRecorder : public MacroRecorder {
 public:
  bool Recording() const override { return true; }
  void AppendLine(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

// The share of dark pixels in a strip of the picture: text was drawn there.
int SkipDlgDarkPixels(const QImage& image, const QRect& strip) {
  int dark = 0;
  for (int y = strip.top(); y <= strip.bottom(); ++y) {
    for (int x = strip.left(); x <= strip.right(); ++x) dark += image.pixelColor(x, y).lightness() < 100 ? 1 : 0;
  }
  return dark;
}

class PlotDeleteDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    ResetPlotsState();
    for (int k = 0; k < 5; ++k) ASSERT_NE(CreateMPRPtr(), nullptr);
    ShowPlot(3);
  }
  void TearDown() override { ResetPlotsState(); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& p : PlotsState.PlotList) names.push_back(p->PlotName);
    return names;
  }
};

TEST_F(PlotDeleteDlgTest, OpensOnTheShownPlotAndDeletesTheClickedOnes) {
  DeleteDlgRecorder recorder;
  TDeletePlotDlg dialog(&recorder);
  dialog.resize(260, 220);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Delete Plot Window"));
  EXPECT_EQ(dialog.property("HelpContext").toInt(), 70);
  QListWidget* list = dialog.PlotListBox();
  ASSERT_EQ(list->count(), 5);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral(" Plot 1"));
  EXPECT_TRUE(list->item(2)->isSelected()) << "the plot shown";
  EXPECT_EQ(list->selectedItems().size(), 1);
  // Click plot 3 off, plots 2 and 4 on.
  for (int row : {2, 1, 3}) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  }
  EXPECT_FALSE(list->item(2)->isSelected());
  EXPECT_TRUE(list->item(1)->isSelected());
  EXPECT_TRUE(list->item(3)->isSelected());
  const QImage image = dialog.grab().toImage();
  // The chosen rows are drawn highlighted, the others not.
  const QRect chosen = list->visualItemRect(list->item(1)).translated(list->viewport()->mapTo(&dialog, QPoint()));
  const QRect plain = list->visualItemRect(list->item(2)).translated(list->viewport()->mapTo(&dialog, QPoint()));
  EXPECT_NE(image.pixelColor(chosen.right() - 4, chosen.center().y()),
            image.pixelColor(plain.right() - 4, plain.center().y()));
  EXPECT_FALSE(testing::SaveTestPicture(image, "delete_plot_dlg.png").empty());
  QTest::mouseClick(dialog.DeleteBtn(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(recorder.lines, (std::vector<std::string>{"DeletePlot 4", "DeletePlot 2"}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Plot 1", "Plot 3", "Plot 5"}));
  EXPECT_TRUE(dialog.Outcome().DocumentChanged);
  EXPECT_FALSE(dialog.Outcome().CloseWindow);
}

TEST_F(PlotDeleteDlgTest, NothingChosenDeletesNothing) {
  DeleteDlgRecorder recorder;
  TDeletePlotDlg dialog(&recorder);
  dialog.PlotListBox()->clearSelection();
  dialog.DeleteClick();
  EXPECT_EQ(PlotsState.PlotList.size(), 5u);
  EXPECT_TRUE(recorder.lines.empty());
  EXPECT_FALSE(dialog.Outcome().DocumentChanged);
}

TEST_F(PlotDeleteDlgTest, DeletingEveryPlotClosesTheWindow) {
  TDeletePlotDlg dialog(nullptr);
  dialog.PlotListBox()->selectAll();
  dialog.DeleteClick();
  EXPECT_TRUE(PlotsState.PlotList.empty());
  EXPECT_TRUE(dialog.Outcome().CloseWindow);
}

TEST(SkipStrLabelDlg, ShowsTheProposalAndKeepsTheCountInRange) {
  testing::EnsureApplication();
  TSkipStrLabelDlg dialog;
  dialog.SetSkipCount(7);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("String Label Setup"));
  EXPECT_EQ(dialog.Label1()->text(),
            QStringLiteral("String labels will collide unless you skip at least 7 between each one"));
  EXPECT_EQ(dialog.SkipEdit()->value(), 7);
  EXPECT_EQ(dialog.SkipEdit()->minimum(), 0);
  EXPECT_EQ(dialog.SkipEdit()->maximum(), 10000);
  const QImage image = dialog.grab().toImage();
  // The wrapped question is drawn inside the dialog: its label's lower half
  // holds text too, and nothing is cut at the right edge.
  const QRect label = dialog.Label1()->geometry();
  EXPECT_GT(SkipDlgDarkPixels(image, QRect(label.left(), label.center().y(), label.width(), label.height() / 2)), 0);
  EXPECT_LE(label.right(), dialog.width());
  EXPECT_FALSE(testing::SaveTestPicture(image, "skip_labels_dlg.png").empty());
  // Typing past 10000 is refused at the digit that would pass it; the
  // largest count is taken; OK hands the typed count back.
  dialog.SkipEdit()->selectAll();
  QTest::keyClicks(dialog.SkipEdit(), QStringLiteral("20000"));
  EXPECT_EQ(dialog.SkipEdit()->value(), 2000);
  dialog.SkipEdit()->selectAll();
  QTest::keyClicks(dialog.SkipEdit(), QStringLiteral("10000"));
  QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.SkipCount(), 10000);
}

TEST(SkipStrLabelDlg, CancelKeepsTheProposal) {
  testing::EnsureApplication();
  TSkipStrLabelDlg dialog;
  dialog.SetSkipCount(3);
  dialog.SkipEdit()->setValue(9);
  dialog.reject();
  EXPECT_EQ(dialog.SkipCount(), 3);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace voq
