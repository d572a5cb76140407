// The Preferences dialog: what its pages show of Preferences, the entries
// it refuses, what OK writes back and applies to the windows, Store into
// "VOQ.DFT", and pictures of its seven pages.
#include "shell/preferences_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

#include <array>
#include <filesystem>
#include <string>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/program_flags.h"
#include "documents/defaults_file.h"
#include "language/statement_preparation.h"
#include "model/display_fonts.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "output/palette.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "core/calc_state.h"
#include "session/document_reset.h"
#include "session/engine.h"
#include "session/program_start.h"
#include "session/session_state.h"
#include "tables/tables_state.h"
#include "shell/shell_state.h"
#include "tables/tables_state.h"
#include "units/unit_table.h"
#include "qt_app.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

// Drives TPreferencesDlg through its controls and checks what it leaves in the global state. A
// test sets ModelState and the other state first, because the dialog fills its pages from them
// when it is constructed, then acts on the controls and confirms with OKBtnClick or with a real
// click on OK, Cancel or Store. OKBtnClick only reports whether the entries were taken; the tests
// that check whether the dialog closes show it and click the button. The fixture puts a
// ScriptedPlatform under the program, which counts the beeps of refused entries and answers the
// questions, and takes it away again after the test.
class PreferencesDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    // The clock stands 100000 ticks after the last recorded beep, so each test starts from the
    // same distance to it and can expect exact beep counts.
    platform_.ticks = 100000;
    CoreState.LastBeepTicks = 0;
    SetPlatform(&platform_);
    savedSeparator_ = CoreState.DecimalSeparator;
    // The expected and typed texts, such as "3.57" and "0.5", are written with a point, so the
    // separator is fixed here and put back in TearDown.
    CoreState.DecimalSeparator = '.';
    // Lengths are shown in inches unless a test sets 0 (centimetres), which it has to do before it
    // builds the dialog.
    ModelState.DocumentSettings.UnitSystem = 1;  // English
    dir_ = testing::MakeTempFolder("voq_preferences");
    savedDirectory_ = CoreState.ProgramDirectory;
  }
  // The installed host has to come back here, because SetPlatform was given the address of a
  // member that dies with the fixture.
  void TearDown() override {
    CoreState.DecimalSeparator = savedSeparator_;
    CoreState.ProgramDirectory = savedDirectory_;
    RestoreInstalledHost();
    fs::remove_all(dir_);
  }
  // Packs the current preferences into the bytes of the stored record. Tests use it to check a
  // value at its offset, or to compare the whole record in one step. The array starts zeroed, so a
  // byte that the packing leaves alone reads as 0.
  static std::array<uint8_t, kStoredPreferencesSize> Packed() {
    std::array<uint8_t, kStoredPreferencesSize> bytes{};
    PackPreferences(ModelState.Preferences, bytes.data());
    return bytes;
  }

  ScriptedPlatform platform_;
  char savedSeparator_ = '.';
  std::string dir_;
  std::string savedDirectory_;
};

// Follows one value through two dialogs: 1000 is shown as 0 and unticked, a typed 10 ticks the box
// and is stored, and the second dialog turns it off again.
TEST_F(PreferencesDlgTest, AutosaveOutsideItsRangeShowsZeroUntickedAndOkStoresTheTypedMinutes) {
  ModelState.Preferences.AutosaveMinutes = 1000;
  TPreferencesDlg dialog;
  EXPECT_FALSE(dialog.AutosaveCB()->isChecked());
  EXPECT_EQ(dialog.MinuteEd()->value(), 0);
  dialog.MinuteEd()->setValue(10);
  // Called directly in place of moving the focus out of the box, so this test needs no active
  // window. It is this step that ticks the autosave box for a non-zero value.
  dialog.MinuteEdExit();
  EXPECT_TRUE(dialog.AutosaveCB()->isChecked());
  EXPECT_TRUE(dialog.OKBtnClick());
  EXPECT_EQ(ModelState.Preferences.AutosaveMinutes, 10);
  // Unticked, 0 is stored whatever the minutes say.
  TPreferencesDlg again;
  // This dialog was built after 10 had been stored, so its minutes still say 10 and only the
  // missing tick can turn the result into 0.
  again.AutosaveCB()->setChecked(false);
  EXPECT_TRUE(again.OKBtnClick());
  EXPECT_EQ(ModelState.Preferences.AutosaveMinutes, 0);
}

// The box and the field have opposite senses: ticked means SpeedBarHidden is 0, and unticking
// stores 1. The bytes are checked at fixed offsets of the packed record, so a shifted field would
// show up here.
TEST_F(PreferencesDlgTest, UntickingTheSpeedbarStoresOneAtOffset145) {
  ModelState.Preferences.SpeedBarHidden = 0;
  TPreferencesDlg dialog;
  EXPECT_TRUE(dialog.SpeedbarCB()->isChecked());
  dialog.SpeedbarCB()->setChecked(false);
  dialog.FileListBox()->setChecked(true);
  EXPECT_TRUE(dialog.OKBtnClick());
  const auto bytes = Packed();
  EXPECT_EQ(bytes[145], 1);
  EXPECT_EQ(bytes[31], 8);
  EXPECT_EQ(bytes[32], 0);
}

// By hand at 96 pixels per inch: 6 in is 84 x 6 = 504 plot units, 15 cm is
// 84 x 15 / 2.54 = 496.06, so 496; 0.5 in (42) is too small.
TEST_F(PreferencesDlgTest, PlotSizesAreTypedInTheDocumentsUnitAndStoredAsPlotUnits) {
  ModelState.Preferences.PlotWidth = 300;
  ModelState.Preferences.PlotHeight = 200;
  {
    TPreferencesDlg dialog;
    dialog.show();
    // 300 / 84 is 3.5714, shown with two decimals.
    EXPECT_EQ(dialog.SpinWidth()->Text().toStdString(), "3.57");
    dialog.SpinWidth()->SetText(QStringLiteral("6"));
    EXPECT_TRUE(dialog.OKBtnClick());
    EXPECT_EQ(ModelState.Preferences.PlotWidth, 504);
    // 200 plot units are 2.38 in when shown with two decimals, and 2.38 x 84 is 199.92. A box
    // nobody touched therefore keeps its stored number instead of being worked out again from
    // rounded text.
    EXPECT_EQ(ModelState.Preferences.PlotHeight, 200) << "an untouched box keeps its stored value";
    const auto bytes = Packed();
    // The width is packed low byte first: 504 is 248 + 1 x 256, so offset 33 holds 248 and offset
    // 34 holds 1.
    EXPECT_EQ(bytes[33] | (bytes[34] << 8), 504);
  }
  ModelState.DocumentSettings.UnitSystem = 0;  // SI
  {
    TPreferencesDlg dialog;
    dialog.show();
    dialog.SpinWidth()->SetText(QStringLiteral("15"));
    EXPECT_TRUE(dialog.OKBtnClick());
    EXPECT_EQ(ModelState.Preferences.PlotWidth, 496);
  }
  ModelState.DocumentSettings.UnitSystem = 1;
  TPreferencesDlg dialog;
  dialog.show();
  // Starts on the first page, so that the move to page 4 after the refusal can be seen.
  dialog.TabSet()->setCurrentIndex(0);
  dialog.SpinWidth()->SetText(QStringLiteral("0.5"));
  // A real click, not OKBtnClick, because the point is that a refused entry leaves the dialog open
  // with no accepted result.
  QTest::mouseClick(dialog.OKBtn(), Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(platform_.beeps, 1);
  EXPECT_EQ(dialog.Notebook()->currentIndex(), 4) << "the Plots page comes into view";
  // The refused text is selected as a whole, so the next typing replaces it.
  EXPECT_EQ(dialog.SpinWidth()->lineEdit()->selectedText().toStdString(), "0.5");
  EXPECT_EQ(ModelState.Preferences.PlotWidth, 496);
  // The arrows step the stored value by one plot unit.
  dialog.SpinWidth()->SetText(QStringLiteral("6"));
  EXPECT_TRUE(dialog.OKBtnClick());
  TPreferencesDlg stepping;
  stepping.SpinWidth()->stepBy(1);
  // The step works on the stored 504, giving 505, and the text follows from it: 505 / 84 is
  // 6.0119, shown as 6.01.
  EXPECT_EQ(stepping.SpinWidth()->Text().toStdString(), "6.01");  // 505 / 84
  EXPECT_TRUE(stepping.OKBtnClick());
  EXPECT_EQ(ModelState.Preferences.PlotWidth, 505);
}

// A stored 0 stands for the default width, which depends on the unit system: 0.20 in English
// units, 0.50 in SI. The test steps away from the default, then checks that a refused text
// followed by the default's own text still stores 0.
TEST_F(PreferencesDlgTest, TabWidthShowsItsDefaultStepsByATenthAndRefusesText) {
  ModelState.Preferences.TabWidth = 0;
  {
    TPreferencesDlg dialog;
    EXPECT_EQ(dialog.TabWidthSpin()->Text().toStdString(), "0.20");
    dialog.TabWidthSpin()->stepBy(-1);
    EXPECT_EQ(dialog.TabWidthSpin()->Text().toStdString(), "0.10");
    dialog.TabWidthSpin()->stepBy(-1);
    EXPECT_EQ(dialog.TabWidthSpin()->Text().toStdString(), "0.10") << "never below 0.1";
    // Four steps up from 0.10 give 0.50, which shows that the step refused at the lower end left
    // nothing behind.
    dialog.TabWidthSpin()->stepBy(4);
    EXPECT_EQ(dialog.TabWidthSpin()->Text().toStdString(), "0.50");
    EXPECT_TRUE(dialog.OKBtnClick());
    EXPECT_EQ(ModelState.Preferences.TabWidth, 4800);  // 0.5 x 100 x 96
  }
  ModelState.DocumentSettings.UnitSystem = 0;
  ModelState.Preferences.TabWidth = 0;
  TPreferencesDlg dialog;
  dialog.show();
  EXPECT_EQ(dialog.TabWidthSpin()->Text().toStdString(), "0.50");
  // Confirming without touching it keeps the default.
  dialog.TabWidthSpin()->SetText(QStringLiteral("wide"));
  QTest::mouseClick(dialog.OKBtn(), Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(platform_.beeps, 1);
  EXPECT_EQ(dialog.Notebook()->currentIndex(), 2);
  EXPECT_EQ(dialog.TabWidthSpin()->lineEdit()->selectedText().toStdString(), "wide");
  // In SI this is the text the box showed at first, so it counts as the default and 0 is stored.
  // In English units, where the default is 0.20, the same 0.50 was stored as 4800 above.
  dialog.TabWidthSpin()->SetText(QStringLiteral("0.50"));
  EXPECT_TRUE(dialog.OKBtnClick());
  EXPECT_EQ(ModelState.Preferences.TabWidth, 0);
}

TEST_F(PreferencesDlgTest, AxisFontSizeAndTheAxisSettingsGoIntoAllFourPlotTexts) {
  // Only the second entry differs from the others, so the checks below prove that the page shows
  // entry 1 while OK writes its values to all four.
  ModelState.Preferences.PlotTextSize = {10, 12, 10, 10};
  ModelState.Preferences.PlotTextFont = {0, 2, 0, 0};
  ModelState.Preferences.PlotTextStyle = {0, 3, 0, 0};  // bold + italic
  TPreferencesDlg dialog;
  dialog.show();
  EXPECT_EQ(dialog.PlotFontSize()->Text().toStdString(), "12");
  EXPECT_EQ(dialog.PlotFontBox()->currentIndex(), 2);
  EXPECT_TRUE(dialog.BoldBox()->isChecked());
  EXPECT_TRUE(dialog.ItalicBox()->isChecked());
  dialog.PlotFontSize()->SetText(QStringLiteral("129"));
  QTest::mouseClick(dialog.OKBtn(), Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(platform_.beeps, 1);
  dialog.PlotFontSize()->SetText(QStringLiteral("14"));
  dialog.ItalicBox()->setChecked(false);
  dialog.GridCheckBox()->setChecked(true);
  dialog.SpinMajor()->setValue(-12);  // held at -10
  dialog.SpinResolution()->setValue(3);
  // The box holds the choice 3 and shows it as a resolution; what is stored further down is the 3,
  // not the 600.
  EXPECT_EQ(dialog.SpinResolution()->text().toStdString(), "600 dpi");
  // Set after the dialog was built, so only the confirmation itself can have cleared it by the
  // time the packed record is read.
  ModelState.Preferences.IntegrationRichardson = 1;
  EXPECT_TRUE(dialog.OKBtnClick());
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(ModelState.Preferences.PlotTextSize[k], 14) << k;
    EXPECT_EQ(ModelState.Preferences.PlotTextFont[k], 2) << k;
    EXPECT_EQ(ModelState.Preferences.PlotTextStyle[k], 1) << k;
  }
  // The grid box was ticked, and ticked is stored as 0 here, so the field must not be read as a
  // plain "on" flag.
  EXPECT_EQ(ModelState.Preferences.PlotGridLines, 0);
  EXPECT_EQ(ModelState.Preferences.PlotMajorTickSize, -10);
  EXPECT_EQ(ModelState.Preferences.ClipboardResolution, 3);
  EXPECT_EQ(Packed()[18], 0) << "confirming clears the stored Richardson flag";
}

// Runs the question twice, once for each answer. Yes moves the document to radians with factor 1,
// No leaves degrees, and complex algebra is switched on in both cases.
TEST_F(PreferencesDlgTest, ComplexAlgebraInDegreesAsksToSwitchToRadians) {
  EnsureMainProgramUnit();
  struct Case {
    int answer;
    uint8_t angleUnit;
    Extended angleFactor;
  } const cases[] = {{kResultYes, 1, 1.0L}, {kResultNo, 0, kDegreeAngleFactor}};
  for (const Case& c : cases) {
    // Needed in each turn: the Yes case leaves the document in radians, and then the question
    // would not be asked again.
    SetAngleUnit(ModelState.DocumentSettings, 0);
    ModelState.Preferences.ComplexMode = 0;
    ModelState.MainProgramUnit->UnitComplexMode = 0;
    platform_.alerts.clear();
    platform_.alertAnswers = {c.answer};
    TPreferencesDlg dialog;
    dialog.DoComplexBox()->setChecked(true);
    dialog.Jbutton()->setChecked(true);
    EXPECT_TRUE(dialog.OKBtnClick());
    ASSERT_EQ(platform_.alerts.size(), 1u);
    EXPECT_EQ(platform_.alerts[0].kind, kAlertWarningYesNo);
    // rfind with position 0 matches only at the very start, so this checks how the message begins
    // and leaves the rest of its wording free.
    EXPECT_EQ(platform_.alerts[0].text.rfind("The unit setting for angles in the Unit System dialog is degrees.", 0),
              0u);
    EXPECT_EQ(ModelState.DocumentSettings.AngleUnit, c.angleUnit);
    EXPECT_EQ(ModelState.DocumentSettings.AngleFactor, c.angleFactor);
    EXPECT_EQ(ModelState.Preferences.ComplexMode, 1) << "complex algebra stays on either way";
    EXPECT_EQ(ModelState.MainProgramUnit->UnitComplexMode, 1);
    EXPECT_EQ(LanguageState.ComplexLetter, 'j');
  }
  // Already in radians: no question.
  SetAngleUnit(ModelState.DocumentSettings, 1);
  // ComplexMode is still 1 from the last turn of the loop, so this dialog confirms complex algebra
  // with radians set, and the alert list must stay empty.
  platform_.alerts.clear();
  TPreferencesDlg dialog;
  dialog.Ibutton()->setChecked(true);
  EXPECT_TRUE(dialog.OKBtnClick());
  EXPECT_TRUE(platform_.alerts.empty());
  EXPECT_EQ(LanguageState.ComplexLetter, 'i');
  EXPECT_EQ(Packed()[147], 0);
}

// The list may be shorter than the page: with one folder stored, the third box is simply empty,
// and OK writes back a list of three.
TEST_F(PreferencesDlgTest, FoldersComeFromAndGoToTheDirectoryList) {
  ShellState.DirectorySettings = {"/data/models"};
  TPreferencesDlg dialog;
  EXPECT_EQ(dialog.FolderBox(0)->text().toStdString(), "/data/models");
  EXPECT_TRUE(dialog.FolderBox(2)->text().isEmpty());
  std::vector<std::string> titles;
  // Replaces the folder picker. It notes the title before it decides, so a cancelled request is
  // still recorded, and numbers the folders by the requests so far: "/chosen/1", then "/chosen/2".
  dialog.ChooseFolder = [&titles](const std::string& title, std::string& folder) {
    titles.push_back(title);
    if (title == "Select Macro File Folder") return false;  // cancelled
    folder = "/chosen/" + std::to_string(titles.size());
    return true;
  };
  QTest::mouseClick(dialog.BrowseButton(0), Qt::LeftButton);
  QTest::mouseClick(dialog.BrowseButton(1), Qt::LeftButton);
  QTest::mouseClick(dialog.BrowseButton(2), Qt::LeftButton);
  EXPECT_EQ(titles, (std::vector<std::string>{"Select Default File Folder", "Select User Library Folder",
                                              "Select Macro File Folder"}));
  // The third picker was cancelled, so the folder stored for it can only come from this typed
  // text.
  dialog.FolderBox(2)->setText(QStringLiteral("/macros"));
  EXPECT_TRUE(dialog.OKBtnClick());
  EXPECT_EQ(ShellState.DirectorySettings, (std::vector<std::string>{"/chosen/1", "/chosen/2", "/macros"}));
}

// Leaving a box with a text it refuses keeps the focus there; leaving it
// for Cancel cancels.
TEST_F(PreferencesDlgTest, LeavingARefusedBoxKeepsTheFocusUnlessCancelTakesIt) {
  ModelState.Preferences.PlotHeight = 200;
  TPreferencesDlg dialog;
  dialog.show();
  dialog.activateWindow();
  // Focus changes reach the boxes only in an active window, and the rest of this test depends on
  // them.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  dialog.TabSet()->setCurrentIndex(4);
  dialog.SpinHeight()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&dialog] { return dialog.SpinHeight()->hasFocus(); }, 3000));
  dialog.SpinHeight()->lineEdit()->selectAll();
  QTest::keyClicks(dialog.SpinHeight()->lineEdit(), QStringLiteral("tall"));
  dialog.SpinMajor()->setFocus();
  EXPECT_EQ(platform_.beeps, 1);
  // The beep comes with the focus change itself, but the focus returns a little later, so this has
  // to wait for it.
  EXPECT_TRUE(QTest::qWaitFor([&dialog] { return dialog.SpinHeight()->hasFocus(); }, 3000));
  EXPECT_EQ(dialog.SpinHeight()->lineEdit()->selectedText().toStdString(), "tall");
  // A good text is taken when the box is left.
  QTest::keyClicks(dialog.SpinHeight()->lineEdit(), QStringLiteral("3"));
  dialog.SpinMajor()->setFocus();
  EXPECT_EQ(platform_.beeps, 1);
  // Refused again, then Cancel: no beep, the dialog closes, nothing stored.
  dialog.SpinHeight()->setFocus();
  dialog.SpinHeight()->lineEdit()->selectAll();
  QTest::keyClicks(dialog.SpinHeight()->lineEdit(), QStringLiteral("x"));
  QTest::mouseClick(dialog.CancelBtn(), Qt::LeftButton);
  EXPECT_EQ(platform_.beeps, 1);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  // The accepted "3" would be 252 plot units. Leaving a box only checks its text; storing waits
  // for OK, so Cancel still finds 200.
  EXPECT_EQ(ModelState.Preferences.PlotHeight, 200);
}

// Changes a tick and types a text that OK would refuse, then cancels. Comparing the packed record
// before and after covers all packed preferences at once, and the document must still count as
// unchanged.
TEST_F(PreferencesDlgTest, CancelLeavesThePreferencesAlone) {
  ModelState.Preferences.WrapLongLines = 0;
  const auto before = Packed();
  MarkDocumentUnchanged();
  TPreferencesDlg dialog;
  EXPECT_TRUE(ShellState.DialogOpen);
  dialog.show();
  EXPECT_FALSE(dialog.ShowLineBreakB()->isEnabled()) << "only while wrapping is ticked";
  QTest::mouseClick(dialog.WordwrapB(), Qt::LeftButton);
  EXPECT_TRUE(dialog.ShowLineBreakB()->isEnabled());
  dialog.SpinWidth()->SetText(QStringLiteral("nonsense"));
  QTest::mouseClick(dialog.CancelBtn(), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(Packed(), before);
  EXPECT_TRUE(SessionState.DocumentUnchanged);
  EXPECT_EQ(platform_.beeps, 0);
}

// Store writes "VOQ.DFT"; the next start reads the new preferences.
TEST_F(PreferencesDlgTest, StoreRewritesTheDefaultsFileThatTheNextStartReads) {
  // The start-up reads its files from the program's folder: a copy of the
  // shipped data, so the shared one is never rewritten.
  CoreState.ProgramDirectory.clear();
  // Asked while ProgramDirectory is empty, so this is the folder of the shipped data and not the
  // temporary one.
  const fs::path data = UnitsFileDirectory();
  for (const char* name : {"UNITS.TXT", "Constants.txt", "VOQ.DFT", "messages.txt"})
    if (fs::exists(data / name)) fs::copy_file(data / name, fs::path(dir_) / name);
  CoreState.ProgramDirectory = dir_;
  ASSERT_TRUE(ReadDefaultsFile());
  // Set after the defaults were read, so that nothing in the file can change the unit in which the
  // 6 below is typed.
  ModelState.DocumentSettings.UnitSystem = 1;  // English
  ModelState.DefaultsWritable = 0;
  {
    TPreferencesDlg dialog;
    EXPECT_TRUE(dialog.Store()->isHidden());
  }
  ModelState.DefaultsWritable = 1;
  TPreferencesDlg dialog;
  dialog.show();
  ASSERT_TRUE(dialog.Store()->isVisible());
  dialog.SpinWidth()->SetText(QStringLiteral("6"));
  dialog.SpeedbarCB()->setChecked(false);
  dialog.CommentColorBox1()->setCurrentIndex(3);
  QTest::mouseClick(dialog.Store(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(ModelState.StoredPreferences.PlotWidth, 504);

  // The next start: the engine reset, then the start-up readers, from the
  // program's folder (InitializeProgram's steps; its reset would put back
  // the folder this test process started with).
  ResetEngineState();
  // Shows that the reset really dropped the 504, so the same value further down can only have come
  // from the file.
  EXPECT_EQ(ModelState.Preferences.PlotWidth, TPreferencesRecord{}.PlotWidth);
  // The reset changed the program's folder, so it has to point at the copy again before the
  // start-up readers run.
  CoreState.ProgramDirectory = dir_;
  SessionState.ApplyStoredDefaults = true;
  ASSERT_TRUE(ReadStartupDefaults());
  EXPECT_EQ(ModelState.Preferences.PlotWidth, 504);
  EXPECT_EQ(ModelState.Preferences.SpeedBarHidden, 1);
  EXPECT_EQ(ModelState.StoredPreferences.PlotWidth, 504);
}

// Counts the pixels of exactly this colour. The area is clipped to the picture first, the alpha
// byte is masked off on both sides, and the loops include right() and bottom() because those are
// the last pixels inside a QRect.
int SwatchPixels(const QImage& image, const QRect& area, QRgb colour) {
  int count = 0;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) count += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
  return count;
}

// Counts pixels darker than gray 110, which takes in text and leaves out light backgrounds. An
// area outside the picture gives 0.
int PageTextPixels(const QImage& image, const QRect& area) {
  int dark = 0;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) dark += qGray(image.pixel(x, y)) < 110 ? 1 : 0;
  return dark;
}

// The rows of the comment colours and styles name the comments they set:
// plain comments and those beginning with "!", on the screen and on paper.
TEST_F(PreferencesDlgTest, CommentRowsNameTheKindsOfComment) {
  TPreferencesDlg dialog;
  for (int page : {2, 3}) {
    std::vector<std::string> rows;
    for (QLabel* label : dialog.Notebook()->widget(page)->findChildren<QLabel*>()) {
      const std::string text = label->text().toStdString();
      // Without its first letter the word matches both "Plain comments" and "Comments beginning
      // with !". Other labels on the page are left out.
      if (text.find("omments") != std::string::npos) rows.push_back(text);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"Plain comments", "Comments beginning with !"})) << page;
  }
}

// Goes through the pages by their tabs, saves a picture of each and checks that nothing on it is
// cut off. The settings above are chosen so that the colour lists and the folder boxes have
// something to show.
TEST_F(PreferencesDlgTest, ScreenshotsOfTheSevenPages) {
  ModelState.DefaultsWritable = 1;
  ModelState.Preferences.CommentColor1 = 2;  // red
  ModelState.Preferences.CommentColor2 = 12;  // navy
  ShellState.DirectorySettings = {"/home/user/models", "/home/user/libraries", "/home/user/macros"};
  TPreferencesDlg dialog;
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Preferences");
  const char* const titles[] = {"Options", "General", "Equations", "Printer", "Plots", "Complex", "Directories"};
  const char* const files[] = {"preferences_options.png", "preferences_general.png",  "preferences_equations.png",
                               "preferences_printer.png", "preferences_plots.png",    "preferences_complex.png",
                               "preferences_directories.png"};
  ASSERT_EQ(dialog.TabSet()->count(), 7);
  for (int page = 0; page < 7; ++page) {
    EXPECT_EQ(dialog.TabSet()->tabText(page).toStdString(), titles[page]);
    dialog.TabSet()->setCurrentIndex(page);
    QWidget* shown = dialog.Notebook()->currentWidget();
    ASSERT_TRUE(QTest::qWaitFor([shown] { return shown->isVisible(); }, 3000));
    QApplication::processEvents();
    const QImage image = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    testing::SaveTestPicture(image, files[page]);
    // Text on every page.
    const QRect area(shown->mapTo(&dialog, QPoint(0, 0)), shown->size());
    EXPECT_GT(PageTextPixels(image, area), 200) << titles[page];
    // Every label and button on the page shows its whole text.
    for (QLabel* label : shown->findChildren<QLabel*>()) {
      // Labels that are hidden or empty have no text that could be cut off.
      if (!label->isVisibleTo(shown) || label->text().isEmpty()) continue;
      EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << label->text().toStdString();
    }
    for (QAbstractButton* button : shown->findChildren<QAbstractButton*>()) {
      if (!button->isVisibleTo(shown) || button->text().isEmpty()) continue;
      EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    }
    if (page == 2) {
      // The comment colour lists show the chosen colours as swatches.
      const TRgb red = PaletteColorRGB(2);
      const TRgb navy = PaletteColorRGB(12);
      QComboBox* first = dialog.CommentColorBox1();
      QComboBox* second = dialog.CommentColorBox2();
      const QRect box1(first->mapTo(&dialog, QPoint(0, 0)), first->size());
      const QRect box2(second->mapTo(&dialog, QPoint(0, 0)), second->size());
      EXPECT_GT(SwatchPixels(image, box1, qRgb(int(RedOf(red)), int(GreenOf(red)), int(BlueOf(red)))), 300);
      EXPECT_GT(SwatchPixels(image, box2, qRgb(int(RedOf(navy)), int(GreenOf(navy)), int(BlueOf(navy)))), 300);
      // The first list must show its own colour only, so a mix-up of the two lists fails here.
      EXPECT_EQ(SwatchPixels(image, box1, qRgb(int(RedOf(navy)), int(GreenOf(navy)), int(BlueOf(navy)))), 0);
    }
  }
}

}  // namespace
}  // namespace voq
