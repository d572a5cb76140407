// The Property Plot dialog on the offscreen platform: moist air shows the
// pressure and temperature boxes and makes a psychrometric chart, steam a
// P-h chart (both dialogs and the Plot window kept as PNGs); a refused
// range keeps the dialog open with the offending box focused; a click on a
// group's caption switches the group; and, through the program's menu with
// the real QtPlatform, the menu item and tool button open the dialog and
// Fluid Info shows a user fluid's description in a real message box; OK
// and Cancel stay put whichever fluid is chosen (a PNG); a new Steam T-s
// window shows its x-axis title, its tool bar and its labels whole (a PNG).
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <vector>
#include <algorithm>
#include <memory>

#include "../../shell/main_window_fixture.h"
#include "../../shell/qt_app.h"
#include "model/model_state.h"
#include "properties/properties_state.h"
#include "property_chart_form.h"
#include "model/document_settings.h"
#include "output/palette.h"
#include "plotcalc/property_plot_axes.h"
#include "plotcalc/qt/prop_plot_dlg.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"
#include "plots/qt/plot_form.h"
#include "properties/fluid_catalog.h"
#include "session/program_start.h"
#include "shell/plot_window.h"

namespace voq {
namespace {

int RowOf(const QListWidget* list, const char* name) {
  for (int k = 0; k < list->count(); ++k)
    if (list->item(k)->text() == QString::fromLatin1(name)) return k;
  return -1;
}

int CountCodes(int16_t code) {
  int n = 0;
  for (const TPlotLineRecord* c = PlotsState.PlotWorkingCopy.Axes.FirstCurve; c != nullptr; c = c->Next)
    n += c->TableKind == code;
  return n;
}

// Pixels of the colour inside the rectangle.
int CountColour(const QImage& image, const QRect& r, const QColor& colour) {
  int n = 0;
  for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
    for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x)
      n += image.pixelColor(x, y) == colour;
  return n;
}

QColor Palette(int32_t index) {
  const TRgb c = PaletteColorRGB(index);
  return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

class PropPlotDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    testing::UsePropertyChartSettings();
  }
  // The form's picture once the frame's left edge is drawn.
  static QImage PlotPicture(TPlotForm& form) {
    const TSmallRect frame = PlotsState.PlotWorkingCopy.Axes.FrameRect;
    QImage image;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          image = form.Picture();
          return image.width() > frame.Right && image.height() > frame.Bottom &&
                 image.pixelColor(frame.Left, (frame.Top + frame.Bottom) / 2) == QColor(Qt::black);
        },
        5000));
    return image;
  }
  testing::CancelledTabDialog tabs_;
};

TEST_F(PropPlotDlgTest, MoistAirThenSteamThroughTheDialog) {
  auto form = std::make_unique<TPlotForm>(tabs_);
  form->resize(700, 540);
  auto showPlot = [&](int32_t) {
    form->SyncTabs();
    form->Show();
  };

  // Moist air: the pressure and dry-bulb range instead of the kind buttons.
  {
    TPropPlotDlg dialog;
    dialog.ShowPlot = showPlot;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const int air = RowOf(dialog.ListBox1(), "AirH2O");
    ASSERT_GE(air, 0);
    dialog.ListBox1()->setCurrentRow(air);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.PressureGB()->isVisible(); }, 3000));
    EXPECT_TRUE(dialog.TemperatureGB()->isVisible());
    EXPECT_TRUE(dialog.MollierCB()->isVisible());
    EXPECT_FALSE(dialog.PlotTypeGB()->isVisible());
    EXPECT_EQ(dialog.PressureV()->text(), QStringLiteral("101.3"));
    EXPECT_EQ(dialog.Edit(11)->text(), QStringLiteral("0.8"));
    EXPECT_EQ(dialog.Edit(16)->text(), QStringLiteral("0.925"));
    EXPECT_EQ(dialog.doQualityB()->text(), QStringLiteral("Show lines of constant rel. humidity"));
    EXPECT_EQ(dialog.CheckBox(1)->text(), QStringLiteral("wb="));
    QTest::qWait(50);
    const QImage picture = dialog.grab().toImage();
    ASSERT_FALSE(testing::SaveTestPicture(picture, "property_plot_dialog_moist_air.png").empty());
    // The pressure box carries its value and units in dark text.
    const QRect box(dialog.PressureGB()->mapTo(&dialog, QPoint(0, 0)), dialog.PressureGB()->size());
    EXPECT_GT(CountColour(picture.scaled(dialog.size()), box, QColor(Qt::black)) +
                  CountColour(picture.scaled(dialog.size()), box, dialog.palette().color(QPalette::Text)),
              20);

    const int wetBulbLines = static_cast<int>(
        std::count(dialog.Model().Checked1.begin(), dialog.Model().Checked1.end(), true));
    QTest::mouseClick(dialog.OKBtn(), Qt::LeftButton);
    ASSERT_TRUE(dialog.Outcome().Made);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Psychrometric Plot"));
    EXPECT_EQ(CountCodes(-51), 1);
    EXPECT_EQ(CountCodes(-56), 6);
    EXPECT_EQ(CountCodes(-53), wetBulbLines);
    EXPECT_GE(CountCodes(-52), 1);
    EXPECT_LE(CountCodes(-52), 4);
    bool pressureText = false;
    for (const auto& t : PlotsState.PlotList.back()->TextItems)
      pressureText |= t->Text == "Pressure = 101.3 [kPa]       ";
    EXPECT_TRUE(pressureText);
    const QImage chart = PlotPicture(*form);
    ASSERT_FALSE(testing::SaveTestPicture(chart, "property_plot_psychrometric.png").empty());
    // Green volume lines and navy wet-bulb lines inside the frame.
    const TSmallRect f = PlotsState.PlotWorkingCopy.Axes.FrameRect;
    const QRect inside(f.Left + 3, f.Top + 3, f.Right - f.Left - 6, f.Bottom - f.Top - 6);
    EXPECT_GT(CountColour(chart, inside, Palette(3)), 50);
    EXPECT_GT(CountColour(chart, inside, Palette(12)), 50);
  }

  // Reopened: moist air is restored; steam's P-h chart next.
  {
    TPropPlotDlg dialog;
    dialog.ShowPlot = showPlot;
    EXPECT_EQ(dialog.ListBox1()->currentRow(), RowOf(dialog.ListBox1(), "AirH2O"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.ListBox1()->setCurrentRow(RowOf(dialog.ListBox1(), "Steam"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.PlotTypeGB()->isVisible(); }, 3000));
    EXPECT_FALSE(dialog.PressureGB()->isVisible());
    EXPECT_FALSE(dialog.KindButton(kPropertyPlotTh)->isEnabled());
    QTest::mouseClick(dialog.KindButton(kPropertyPlotPh), Qt::LeftButton);
    EXPECT_EQ(dialog.Model().PlotKind, kPropertyPlotPh);
    EXPECT_EQ(dialog.CheckBox(1)->text(), QStringLiteral("T ="));
    QTest::qWait(50);
    ASSERT_FALSE(testing::SaveTestPicture(dialog.grab().toImage(), "property_plot_dialog_steam_ph.png").empty());
    QTest::mouseClick(dialog.OKBtn(), Qt::LeftButton);
    ASSERT_TRUE(dialog.Outcome().Made);
    EXPECT_EQ(PlotsState.PlotList.size(), 2u);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("P-h: Steam"));
    EXPECT_EQ(CountCodes(-41), 1);
    EXPECT_EQ(CountCodes(-42), 1);
    EXPECT_GE(CountCodes(-43), 1);
    const QImage chart = PlotPicture(*form);
    ASSERT_FALSE(testing::SaveTestPicture(chart, "property_plot_steam_ph.png").empty());
  }
}

// The boxes a fluid shows or hides (the quality box, the second group, the
// reference state) take no room from the buttons: OK and Cancel stay
// where they are whichever fluid is chosen, so a click aimed at OK after a
// choice of fluid still lands on it.
TEST_F(PropPlotDlgTest, ButtonsStayPutWhateverTheFluid) {
  TPropPlotDlg dialog;
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  const char* fluids[] = {"Air", "Steam", "AirH2O", "R134a", "Air", "Steam"};
  QPoint okAt, cancelAt;
  QSize size;
  for (const char* fluid : fluids) {
    const int row = RowOf(dialog.ListBox1(), fluid);
    ASSERT_GE(row, 0) << fluid;
    dialog.ListBox1()->setCurrentRow(row);
    QTest::qWait(20);
    const QPoint ok = dialog.OKBtn()->mapTo(&dialog, QPoint(0, 0));
    const QPoint cancel = dialog.findChild<QPushButton*>("CancelBtn")->mapTo(&dialog, QPoint(0, 0));
    if (okAt.isNull()) {
      okAt = ok;
      cancelAt = cancel;
      size = dialog.size();
    }
    EXPECT_EQ(ok, okAt) << fluid << ": OK moved";
    EXPECT_EQ(cancel, cancelAt) << fluid << ": Cancel moved";
    EXPECT_EQ(dialog.size(), size) << fluid;
    if (std::string(fluid) == "Steam")
      testing::SaveTestPicture(dialog.grab().toImage(), "property_plot_dialog_steam_ts.png");
  }
}

TEST_F(PropPlotDlgTest, EqualTemperaturesFocusTheHighBoxAndMakeNoPlot) {
  TPropPlotDlg dialog;
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  dialog.activateWindow();
  dialog.ListBox1()->setCurrentRow(RowOf(dialog.ListBox1(), "AirH2O"));
  dialog.TLowEB()->setText(QStringLiteral("20"));
  dialog.THighEB()->setText(QStringLiteral("20"));
  QTest::mouseClick(dialog.OKBtn(), Qt::LeftButton);
  EXPECT_FALSE(dialog.Outcome().Made);
  EXPECT_EQ(dialog.Outcome().RejectedTag, kTHighEditTag);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(PlotsState.PlotList.empty());
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.THighEB()->hasFocus(); }, 3000));
  EXPECT_EQ(dialog.THighEB()->selectedText(), QStringLiteral("20"));
  // F1 asks for the dialog's help topic.
  int32_t topic = 0;
  dialog.OpenHelp = [&](int32_t context) { topic = context; };
  QTest::keyClick(&dialog, Qt::Key_F1);
  EXPECT_EQ(topic, 71);
}

TEST_F(PropPlotDlgTest, CaptionClickSwitchesTheGroup) {
  TPropPlotDlg dialog;
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  dialog.ListBox1()->setCurrentRow(RowOf(dialog.ListBox1(), "Steam"));
  ASSERT_TRUE(dialog.CheckBox(1)->isChecked());
  QGroupBox* group = dialog.GroupBox1();
  // Inside the box, below its caption line: nothing changes.
  QTest::mouseClick(group, Qt::LeftButton, {}, QPoint(group->width() - 4, group->height() - 4));
  EXPECT_TRUE(dialog.CheckBox(1)->isChecked());
  // On the caption line: every filled line off.
  QTest::mouseClick(group, Qt::LeftButton, {}, QPoint(20, 4));
  EXPECT_FALSE(dialog.CheckBox(1)->isChecked());
  EXPECT_EQ(group->title(), QStringLiteral("[ ] Include lines of "));
  QTest::mouseClick(group, Qt::LeftButton, {}, QPoint(20, 4));
  EXPECT_TRUE(dialog.CheckBox(1)->isChecked());
  EXPECT_EQ(group->title(), QStringLiteral("[X] Include lines of "));
  // Clicking into an empty edit checks its box; leaving it empty unchecks.
  QLineEdit* edit = dialog.Edit(16);
  edit->clear();
  dialog.CheckBox(16)->setChecked(false);
  QTest::mouseClick(edit, Qt::LeftButton);
  EXPECT_TRUE(dialog.CheckBox(16)->isChecked());
  emit edit->editingFinished();
  EXPECT_FALSE(dialog.CheckBox(16)->isChecked());
}

class PropertyPlotMenuTest : public testing::MainWindowTest {
 protected:
  PropertyPlotMenuTest() : MainWindowTest("voq_propplot") {}
  void SetUp() override {
    MainWindowTest::SetUp();
    plots_ = std::make_unique<TPlotWindows>(*window_);
  }
  void TearDown() override {
    plots_.reset();
    MainWindowTest::TearDown();
    ResetPlotsState();
  }
  std::unique_ptr<TPlotWindows> plots_;
};

TEST_F(PropertyPlotMenuTest, MenuAndButtonOpenTheDialogAndFluidInfoAlerts) {
  ModelState.DocumentSettings.UnitSystem = 0;
  ModelState.DocumentSettings.MolarBasis = 0;
  // A user fluid's description, shown in a real information box.
  const int32_t row = FindSubstanceRow("Steam");
  PropertiesState.FluidDescriptions = {"Steam (test description)"};
  PropertiesState.SubstanceCatalog[size_t(row)].HelpContext = -1;
  std::string alert;
  bool sawDialog = false;
  testing::ActOnNextDialog("TPropPlotDlg", [&](QDialog* d) {
    auto* dialog = static_cast<TPropPlotDlg*>(d);
    sawDialog = true;
    dialog->ListBox1()->setCurrentRow(RowOf(dialog->ListBox1(), "Steam"));
    testing::AnswerNextMessageBox(QMessageBox::Ok, &alert);
    QTest::mouseClick(dialog->FluidInfo(), Qt::LeftButton);
    QTest::mouseClick(dialog->OKBtn(), Qt::LeftButton);
  });
  window_->Action("PropertyPlot1")->trigger();
  ASSERT_TRUE(sawDialog);
  EXPECT_EQ(alert, "Steam (test description)");
  ASSERT_EQ(PlotsState.PlotList.size(), 1u);
  ASSERT_NE(PlotWindow(), nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return PlotWindow()->isVisible(); }, 3000));
  EXPECT_EQ(PlotWindow()->windowTitle(), QStringLiteral("T-s: Steam"));

  // The tool button opens it too; Cancel makes nothing.
  sawDialog = false;
  testing::AnswerNextDialog("TPropPlotDlg", false);
  window_->Action("PropertyPlotButton1")->trigger();
  EXPECT_EQ(PlotsState.PlotList.size(), 1u);
  EXPECT_EQ(PlotWindow()->windowTitle(), QStringLiteral("T-s: Steam"));
}

// A new Steam T-s plot through the menu, in the program's own window: the
// window shows the whole x-axis title and its tool bar without scrolling,
// and the line labels keep inside the frame and apart.
TEST_F(PropertyPlotMenuTest, NewSteamTsWindowShowsItsTitleToolBarAndLabels) {
  ModelState.DocumentSettings.UnitSystem = 0;
  ModelState.DocumentSettings.MolarBasis = 0;
  testing::ActOnNextDialog("TPropPlotDlg", [&](QDialog* d) {
    auto* dialog = static_cast<TPropPlotDlg*>(d);
    dialog->ListBox1()->setCurrentRow(RowOf(dialog->ListBox1(), "Steam"));
    QTest::mouseClick(dialog->KindButton(kPropertyPlotTs), Qt::LeftButton);
    QTest::mouseClick(dialog->OKBtn(), Qt::LeftButton);
  });
  window_->Action("PropertyPlot1")->trigger();
  ASSERT_EQ(PlotsState.PlotList.size(), 1u);
  TPlotForm* form = PlotWindow();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 10000));
  // The window lays out its tool bar and scroll range once its own events
  // have run, which on a busy machine takes a while: wait for them.
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->ToolBarPanel()->isVisible(); }, 10000))
      << "a new plot shows its tool bar";
  (void)QTest::qWaitFor(
      [&] {
        return form->View()->horizontalScrollBar()->maximum() == 0 &&
               form->View()->verticalScrollBar()->maximum() == 0;
      },
      10000);
  const QImage picture = form->grab().toImage();
  testing::SaveTestPicture(picture, "property_plot_steam_ts_new_window.png");
  QWidget* viewport = form->View()->viewport();
  // Nothing to scroll to: the title and the tool bar are in view.
  EXPECT_EQ(form->View()->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(form->View()->verticalScrollBar()->maximum(), 0);
  EXPECT_TRUE(viewport->rect().contains(form->ToolBarPanel()->geometry()))
      << "the tool bar runs out of the window";
  const TPlotRecord& plot = *PlotsState.PlotList[0];
  const TPlotTextRecord* title = nullptr;
  std::vector<const TPlotTextRecord*> level;  // labels written across
  for (const auto& t : plot.TextItems) {
    if (t->Text.rfind("s [", 0) == 0) title = t.get();
    if (t->Orientation == 0 && !t->Text.empty() && t->Text[0] == ' ') level.push_back(t.get());
  }
  ASSERT_NE(title, nullptr);
  // Whole, with a margin below it for its descenders.
  EXPECT_LE(title->TextRect.Bottom + 8, viewport->height()) << "the x-axis title is cut";
  for (size_t i = 0; i < level.size(); ++i)
    for (size_t j = i + 1; j < level.size(); ++j) {
      const TSmallRect& a = level[i]->TextRect;
      const TSmallRect& b = level[j]->TextRect;
      const bool apart = a.Right <= b.Left || b.Right <= a.Left || a.Bottom <= b.Top || b.Bottom <= a.Top;
      EXPECT_TRUE(apart) << "'" << level[i]->Text << "' covers '" << level[j]->Text << "'";
    }
  // No label of the volume lines (navy, drawn smoothed into bluish greys)
  // runs above the frame's top edge.
  const QImage client = viewport->grab().toImage();
  const int frameTop =
      std::min(PlotsState.PlotWorkingCopy.Axes.FrameRect.Top, PlotsState.PlotWorkingCopy.Axes.FrameRect.Bottom);
  int bluish = 0;
  for (int y = 0; y < std::min(frameTop - 1, client.height()); ++y)
    for (int x = 0; x < client.width(); ++x) {
      const QColor c = client.pixelColor(x, y);
      bluish += c.blue() > c.red() + 40 && c.blue() > c.green() + 40;
    }
  EXPECT_EQ(bluish, 0) << "a label crosses the frame's top";
}

}  // namespace
}  // namespace voq
