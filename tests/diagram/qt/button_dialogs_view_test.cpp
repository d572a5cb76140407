// The Calculate, Help and show-plot button dialogs on the offscreen
// platform: what they show when opened, what OK and Delete return (the
// pictures are kept as PNGs).
#include "diagram/qt/button_dialogs.h"
#include "diagram/qt/link_button_dlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "../../shell/qt_app.h"
#include "kept_record.h"
#include "diagram/qt/diagram_view_state.h"

namespace voq {
namespace {

// What the program's DialogOpen would be told.
bool CalcDialogOpenTold = false;
// Replaces the dialog-open hook with one that stores the last value in CalcDialogOpenTold, so a
// test can see that opening reports true and closing false.
struct CalcDialogOpenRecorder {
  CalcDialogOpenRecorder() {
    DiagramViewState.Seams.DiagramButtonDialogOpen = [](bool open) { CalcDialogOpenTold = open; };
  }
  // Members are initialised before the constructor's body runs, so this is given the hook while it
  // still holds the earlier function.
  testing::KeptRecord<void (*)(bool)> kept{DiagramViewState.Seams.DiagramButtonDialogOpen};
};

// Shows that a picture is not blank by looking for one pixel with a grey level below 60. It tests
// every second pixel of every second row, which is enough for text and frames but would miss a
// lone dot at an odd position.
bool HasDarkPixels(const QImage& image) {
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2)
      if (qGray(image.pixel(x, y)) < 60) return true;
  return false;
}

TEST(CalcButtonDialog, TableListAndOk) {
  testing::EnsureApplication();
  CalcDialogOpenRecorder recorder;
  TCalcDialogChoice fields{"Calculate", 1, 0, true, false};
  {
    TCalcButtonDlg dialog(fields, {"Table 1", "Table 2"}, 1);
    EXPECT_TRUE(CalcDialogOpenTold);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Calculate Button Characteristics"));
    EXPECT_TRUE(dialog.ActionRB[1]->isChecked());
    EXPECT_TRUE(dialog.TableIDBox->isVisible());
    EXPECT_TRUE(dialog.TableIDBox->isEnabled());
    // Two tables make three entries, one more than the names passed. The 1 given to the
    // constructor counts the names from zero and so selects "Table 2".
    EXPECT_EQ(dialog.TableIDBox->count(), 3);
    EXPECT_EQ(dialog.TableIDBox->currentText(), QStringLiteral("Table 2"));
    const QImage picture = dialog.grab().toImage();
    testing::SaveTestPicture(picture, "diagram_calc_button_dialog.png");
    EXPECT_TRUE(HasDarkPixels(picture));
    // The table list follows the chosen action: action 2 hides it, and action 3 brings it back.
    dialog.ActionRB[2]->click();
    EXPECT_FALSE(dialog.TableIDBox->isVisible());
    dialog.ActionRB[3]->click();
    EXPECT_TRUE(dialog.TableIDBox->isVisible());
    // Run blocks until the dialog closes, so the clicks are queued first. The zero timer fires
    // once Run's event loop is turning.
    QTimer::singleShot(0, testing::TestScope(), [&dialog] {
      dialog.Edit1->clear();
      dialog.SkipConfirmsCB->setChecked(true);
      dialog.TableIDBox->setCurrentIndex(0);
      dialog.OKBtn->click();
    });
    ASSERT_EQ(dialog.Run(), TCalcButtonDlg::Confirmed);
    // The 3 comes from the radio button clicked before Run; choices made while the dialog is
    // merely shown count too.
    EXPECT_EQ(dialog.Fields.Action, 3);
    EXPECT_EQ(dialog.Fields.TableIndex, 0);
    EXPECT_TRUE(dialog.Fields.SkipConfirmations);
    // OK accepts an empty caption and returns it as it is, with no default put in its place.
    EXPECT_EQ(dialog.Fields.Caption, "");
  }
  EXPECT_FALSE(CalcDialogOpenTold);

  // Without a table: one entry, disabled; Delete returns Abort's outcome.
  TCalcButtonDlg dialog(fields, {}, 0);
  EXPECT_EQ(dialog.TableIDBox->count(), 1);
  EXPECT_EQ(dialog.TableIDBox->currentText(), QStringLiteral("No Parametric Table"));
  EXPECT_FALSE(dialog.TableIDBox->isEnabled());
  QTimer::singleShot(0, testing::TestScope(), [&dialog] { dialog.DeleteBtn->click(); });
  ASSERT_EQ(dialog.Run(), TCalcButtonDlg::Deleted);
  // Deleting leaves the caption in Fields untouched, so the caller must go by the Deleted result
  // and not by an empty text.
  EXPECT_EQ(dialog.Fields.Caption, "Calculate");
  EXPECT_FALSE(dialog.Fields.ShowBitmap);
}

TEST(HelpButtonDialog, OkNeedsAFileAndDeleteEmpties) {
  testing::EnsureApplication();
  THelpButtonInfoDlg dialog(THelpDialogFields{});
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("Help"));
  // Default fields give a caption but no file, and without a file OK stays disabled.
  EXPECT_FALSE(dialog.OKBtn->isEnabled());
  // Replaces the file chooser with a fixed answer, so that clicking Browse opens no second window
  // that would wait for a user.
  dialog.BrowseFile = [] { return std::string("/tmp/pump_help.txt"); };
  dialog.Browse->click();
  EXPECT_EQ(dialog.Edit2->text(), QStringLiteral("/tmp/pump_help.txt"));
  EXPECT_TRUE(dialog.OKBtn->isEnabled());
  const QImage picture = dialog.grab().toImage();
  testing::SaveTestPicture(picture, "diagram_help_button_dialog.png");
  EXPECT_TRUE(HasDarkPixels(picture));
  dialog.Edit2->clear();
  EXPECT_FALSE(dialog.OKBtn->isEnabled());
  QTimer::singleShot(0, testing::TestScope(), [&dialog] { dialog.DeleteBtn->click(); });
  // Run returns true for Delete as well. What tells a deletion from OK here is that the caption
  // and file name come back empty.
  EXPECT_TRUE(dialog.Run());
  EXPECT_EQ(dialog.Fields.Caption, "");
  EXPECT_EQ(dialog.Fields.HelpFileName, "");
}

TEST(PlotButtonDialog, NewAndExistingButtons) {
  testing::EnsureApplication();
  const std::vector<std::string> plots = {"Pressure", "Temperature"};
  {
    // Default fields stand for a new button: it gets the caption "Show plot", and Delete is hidden
    // as there is nothing to delete yet.
    TDiagPlotButtonDlg dialog(TPlotDialogFields{}, plots);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("Show plot"));
    EXPECT_FALSE(dialog.DeleteBtn->isVisible());
    EXPECT_EQ(dialog.PlotNameList->currentText(), QStringLiteral("1. Pressure"));
    const QImage picture = dialog.grab().toImage();
    testing::SaveTestPicture(picture, "diagram_plot_button_dialog.png");
    EXPECT_TRUE(HasDarkPixels(picture));
  }
  TDiagPlotButtonDlg dialog(TPlotDialogFields{2, "T plot", false}, plots);
  EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("T plot"));
  // This dialog has not been shown, so isVisible would be false for any child; isVisibleTo asks
  // whether the button would appear along with the dialog.
  EXPECT_TRUE(dialog.DeleteBtn->isVisibleTo(&dialog));
  // Plot numbers count from 1 and list rows from 0, so plot 2 is row 1, and choosing row 0 below
  // returns plot 1.
  EXPECT_EQ(dialog.PlotNameList->currentIndex(), 1);
  QTimer::singleShot(0, testing::TestScope(), [&dialog] {
    dialog.PlotNameList->setCurrentIndex(0);
    dialog.OKBtn->click();
  });
  ASSERT_EQ(dialog.Run(), TDiagPlotButtonDlg::Confirmed);
  EXPECT_EQ(dialog.Fields.PlotNumber, 1);
  EXPECT_FALSE(dialog.Fields.ShowBitmap);
}

}  // namespace
}  // namespace voq
