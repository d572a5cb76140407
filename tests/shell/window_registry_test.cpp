// A window family's one registration: from its entry alone it reaches the
// Windows menu, its key, the tool bar, the help contexts, the macro line
// its command records, SHOW and the Print dialog's boxes. A registration of
// the test's own, beside the program's, shows where each table puts it;
// the program's families keep the places, keys and words stored files and
// macros rely on.
#include "core/window_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/program_flags.h"
#include "macros/macro_print_commands.h"
#include "kept_record.h"
#include "output/output_state.h"
#include "output/print_order.h"
#include "qtbase/gform.h"
#include "session/menu_states.h"
#include "shell/shell_state.h"
#include "shell/window_parts.h"
#include "session/window_tables.h"
#include "qt_app.h"

namespace voq {
namespace {

constexpr TWindowRegistration kFakeWindows[] = {
    {.Number = 12,
     .MenuItem = "SketchWindow1",
     .MenuCaption = "S&ketch Window",
     .MenuAfter = "Solution1",
     .Shortcut = "Ctrl+Shift+K",
     .HelpContext = 4321,
     .MenuEnabled = nullptr,
     .Button = "SketchButton1",
     .ButtonHint = "Sketch Window",
     .ButtonIcon = "sketch-icon",
     .ButtonGlyph = "Sk",
     .ButtonColour = 0xFF112233,
     .ButtonAfter = "SolnWindowButton1",
     .MacroLine = "Show Sketch",
     .ShowWord = "SKETCH",
     .PrintCaption = "Sketches",
     .PrintGrayable = true,
     .PrintAfter = kPrintSolution},
    // No key, button, help, macro line, SHOW word or print box; it follows
    // an item no menu has, so it goes last.
    {.Number = 13,
     .MenuItem = "BareWindow1",
     .MenuCaption = "&Bare Window",
     .MenuAfter = "NoSuchItem1",
     .Shortcut = "",
     .HelpContext = 0,
     .MenuEnabled = nullptr,
     .Button = "",
     .ButtonHint = "",
     .ButtonIcon = "",
     .ButtonGlyph = "",
     .ButtonColour = 0,
     .ButtonAfter = "",
     .MacroLine = "",
     .ShowWord = "",
     .PrintCaption = nullptr,
     .PrintGrayable = false,
     .PrintAfter = 0},
};

// The program's families and the test's, as one table.
std::vector<TWindowRegistration> WithFakes() {
  std::vector<TWindowRegistration> all(WindowRegistrations().begin(), WindowRegistrations().end());
  all.insert(all.end(), std::begin(kFakeWindows), std::end(kFakeWindows));
  return all;
}

std::vector<std::string> WindowsMenuItems(std::span<const TWindowRegistration> windows) {
  std::vector<std::string> names;
  for (const TMenuDef& menu : MenuDefinitions(windows)) {
    if (std::string(menu.Name) != "Window1") continue;
    for (const TMenuItem& item : menu.Items) names.emplace_back(item.Name != nullptr ? item.Name : "-");
  }
  return names;
}

std::vector<std::string> ButtonNames(std::span<const TWindowRegistration> windows) {
  std::vector<std::string> names;
  for (const TButtonDef& b : ButtonDefinitions(windows)) names.emplace_back(b.Name);
  return names;
}

template <typename T>
bool Has(const std::vector<std::pair<std::string, T>>& list, const std::string& name, const T& value) {
  return std::find(list.begin(), list.end(), std::make_pair(name, value)) != list.end();
}

bool Mentions(const std::vector<std::pair<std::string, std::string>>& list, const std::string& name) {
  return std::any_of(list.begin(), list.end(), [&](const auto& entry) { return entry.first == name; });
}

TEST(WindowRegistry, OneEntryReachesTheMenusKeysButtonsHelpMacrosAndPrintBoxes) {
  const std::vector<TWindowRegistration> fakes = WithFakes();
  const std::vector<std::string> base = WindowsMenuItems(WindowRegistrations());
  const std::vector<std::string> items = WindowsMenuItems(fakes);
  ASSERT_EQ(items.size(), base.size() + 2);
  const auto solution = std::find(items.begin(), items.end(), "Solution1");
  ASSERT_NE(solution, items.end());
  EXPECT_EQ(*(solution + 1), "SketchWindow1");
  EXPECT_EQ(items.back(), "BareWindow1");
  for (const TMenuDef& menu : MenuDefinitions(fakes)) {
    for (const TMenuItem& item : menu.Items) {
      if (item.Name != nullptr && std::string(item.Name) == "SketchWindow1") {
        EXPECT_STREQ(item.Caption, "S&ketch Window");
      }
    }
  }

  const std::vector<std::string> buttons = ButtonNames(fakes);
  ASSERT_EQ(buttons.size(), ButtonNames(WindowRegistrations()).size() + 1) << "an entry without a button adds none";
  const auto soln = std::find(buttons.begin(), buttons.end(), "SolnWindowButton1");
  ASSERT_NE(soln, buttons.end());
  EXPECT_EQ(*(soln + 1), "SketchButton1");
  for (const TButtonDef& b : ButtonDefinitions(fakes)) {
    if (std::string(b.Name) != "SketchButton1") continue;
    EXPECT_STREQ(b.Hint, "Sketch Window");
    EXPECT_STREQ(b.Icon, "sketch-icon");
    EXPECT_STREQ(b.Glyph, "Sk");
    EXPECT_EQ(b.Colour, 0xFF112233u);
  }

  EXPECT_TRUE(Has<std::string>(MenuShortcuts(fakes), "SketchWindow1", "Ctrl+Shift+K"));
  EXPECT_FALSE(Mentions(MenuShortcuts(fakes), "BareWindow1"));
  EXPECT_TRUE(Has<int32_t>(MenuHelpContexts(fakes), "SketchWindow1", 4321));
  EXPECT_EQ(MenuHelpContexts(fakes).size(), MenuHelpContexts(WindowRegistrations()).size() + 1);

  EXPECT_EQ(WindowCommandMacroLine("SketchWindow1", fakes), "Show Sketch");
  EXPECT_EQ(WindowCommandMacroLine("BareWindow1", fakes), "");
  EXPECT_EQ(WindowCommandMacroLine("Solution1", fakes), "Show Solution");
  EXPECT_EQ(ShowWordWindow("SKETCHES", fakes)->Number, 12);
  EXPECT_EQ(ShowWordWindow("SKETC", fakes), nullptr) << "the whole word begins the item";
  EXPECT_EQ(ShowWordWindow("", fakes), nullptr) << "an entry without a word is never found";

  const std::vector<TPrintBoxInfo> boxes = PrintBoxesOf(fakes);
  ASSERT_EQ(boxes.size(), PrintBoxesOf(WindowRegistrations()).size() + 1) << "an entry without a box adds none";
  const auto box = std::find_if(boxes.begin(), boxes.end(), [](const TPrintBoxInfo& b) { return b.Window == 12; });
  ASSERT_NE(box, boxes.end());
  ASSERT_NE(box, boxes.begin());
  EXPECT_EQ((box - 1)->Window, kPrintSolution);
  EXPECT_STREQ(box->Caption, "Sketches");
  EXPECT_TRUE(box->Grayable);
}

// Every family keeps the place, key and macro line it had when the tables
// were written by hand: stored layouts, recorded macros and users' fingers
// rely on them.
TEST(WindowRegistry, TheProgramsFamiliesKeepTheirPlacesKeysAndWords) {
  EXPECT_EQ(WindowsMenuItems(WindowRegistrations()),
            (std::vector<std::string>{"Equations1", "FormattedEquations1", "Solution1", "Arrays1", "Residuals1",
                                      "ParametricTable1", "IntegralTable1", "PlotWindows1", "LookupTable1",
                                      "DiagramWindow1", "DebugWindow1", "Warnings1", "ShowHideToolbars1", "-",
                                      "Tile1", "Cascade1"}));
  const std::vector<std::string> buttons = ButtonNames(WindowRegistrations());
  const auto eq = std::find(buttons.begin(), buttons.end(), "EqnWindowButton1");
  ASSERT_NE(eq, buttons.end());
  EXPECT_EQ(*(eq - 1), "PropertyPlotButton1");
  EXPECT_EQ(std::vector<std::string>(eq, buttons.end()),
            (std::vector<std::string>{"EqnWindowButton1", "FmtEqnsWindowButton1", "SolnWindowButton1", "ResButton",
                                      "ArraysButton", "ParametricWindowButton1", "IntegralButton",
                                      "PlotWindowButton", "LookupButton", "DiagramWindowButton1", "HelpButton1"}));
  const struct {
    const char* item;
    const char* key;
    const char* macroLine;
  } kItems[] = {
      {"Equations1", "Ctrl+E", "Show EquationWindow"}, {"FormattedEquations1", "Ctrl+F", ""},
      {"Solution1", "Ctrl+U", "Show Solution"},        {"Arrays1", "Ctrl+Y", "Show Arrays"},
      {"Residuals1", "Ctrl+R", "Show Residuals"},      {"ParametricTable1", "Ctrl+T", "Show Parametric"},
      {"IntegralTable1", "Ctrl+I", ""},                {"PlotWindows1", "Ctrl+Alt+P", ""},
      {"LookupTable1", "Ctrl+L", "Show LookupTable"},  {"DiagramWindow1", "Ctrl+D", "Show Diagram"},
      {"DebugWindow1", "Ctrl+B", ""},
  };
  for (const auto& c : kItems) {
    EXPECT_TRUE(Has<std::string>(MenuShortcuts(), c.item, c.key)) << c.item;
    EXPECT_EQ(WindowCommandMacroLine(c.item), c.macroLine) << c.item;
  }
  ASSERT_NE(ShowWordWindow("DIAGRAM"), nullptr);
  EXPECT_EQ(ShowWordWindow("DIAGRAM")->Number, kDiagramWindow);
  ASSERT_NE(ShowWordWindow("FORMATTED"), nullptr);
  EXPECT_EQ(ShowWordWindow("FORMATTED")->Number, kFormattedEquationsWindow);
  // The program's code names a family by its entry; a number no family
  // has gets an entry with no names, which no menu item matches.
  EXPECT_STREQ(WindowRegistration(kDiagramWindow).Button, "DiagramWindowButton1");
  EXPECT_STREQ(WindowRegistration(kNoWindow).MenuItem, "");
  EXPECT_STREQ(WindowRegistration(kNoWindow).Button, "");
}

// A family's Qt half is found by its number: its reset gets the form in its
// slot (nullptr when the slot is empty or beyond the list), an entry with no
// reset does nothing, and a number no entry names is told apart.
TEST(WindowRegistry, AFamilysPartsResetTheFormInItsSlot) {
  testing::EnsureApplication();
  constexpr TWindowParts kFakeParts[] = {
      {kDebugWindow, [](TGForm* form) { form->setWindowTitle("reset"); }, nullptr, nullptr, nullptr},
      {12, [](TGForm* form) { EXPECT_EQ(form, nullptr); }, nullptr, nullptr, nullptr},
      {kResidualsWindow, nullptr, nullptr, nullptr, nullptr},
  };
  TGForm debug;
  TGForm* const kept = ShellState.WindowList[kDebugWindow];
  ShellState.WindowList[kDebugWindow] = &debug;
  EXPECT_TRUE(ResetWindowParts(kDebugWindow, kFakeParts));
  EXPECT_EQ(debug.windowTitle(), "reset");
  EXPECT_TRUE(ResetWindowParts(12, kFakeParts));
  EXPECT_TRUE(ResetWindowParts(kResidualsWindow, kFakeParts));
  EXPECT_FALSE(ResetWindowParts(kSolutionWindow, kFakeParts));
  ShellState.WindowList[kDebugWindow] = kept;
}

// A family's print share is found by its number too: its print gets the
// box's item, and every entry's marks are read into the dialog's flags and
// written back from them, an entry without them passed over.
TEST(WindowRegistry, AFamilysPartsPrintItsItemsAndKeepItsMarks) {
  constexpr TWindowParts kFakeParts[] = {
      {.Number = 12,
       .Reset = nullptr,
       .Print = [](int32_t item) { OutputState.PrintState.CurrentLine += 10 + item; },
       .ReadPrintFlags = [](TPrintFlags& flags) { flags.DiagramChildren = {true, false, true}; },
       .WritePrintFlags =
           [](const TPrintFlags& flags) {
             OutputState.PrintState.CurrentLine = static_cast<int32_t>(flags.Plots.size());
           }},
      {.Number = 13, .Reset = nullptr, .Print = nullptr, .ReadPrintFlags = nullptr, .WritePrintFlags = nullptr},
  };
  testing::KeptRecord<TOutputState> kept(OutputState);
  OutputState.PrintState.CurrentLine = 0;
  EXPECT_TRUE(PrintWindowParts(12, 2, kFakeParts));
  EXPECT_EQ(OutputState.PrintState.CurrentLine, 12);
  EXPECT_TRUE(PrintWindowParts(13, 0, kFakeParts)) << "an entry without a print prints nothing";
  EXPECT_FALSE(PrintWindowParts(kDiagramWindow, 0, kFakeParts));
  EXPECT_EQ(OutputState.PrintState.CurrentLine, 12);
  TPrintFlags flags;
  ReadWindowPartsPrintFlags(flags, kFakeParts);
  EXPECT_EQ(flags.DiagramChildren, (std::vector<bool>{true, false, true}));
  flags.Plots = {true, true, false, false};
  WriteWindowPartsPrintFlags(flags, kFakeParts);
  EXPECT_EQ(OutputState.PrintState.CurrentLine, 4);
}

// Every registered family has its Qt half, and no other number has one.
TEST(WindowRegistry, EveryRegisteredFamilyHasItsParts) {
  std::vector<int32_t> registered;
  std::vector<int32_t> parts;
  for (const TWindowRegistration& entry : WindowRegistrations()) registered.push_back(entry.Number);
  for (const TWindowParts& entry : WindowPartsTable()) parts.push_back(entry.Number);
  EXPECT_EQ(parts, registered);
}

}  // namespace
}  // namespace voq
