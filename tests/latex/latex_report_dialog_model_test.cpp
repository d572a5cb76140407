// The report dialog without widgets: what it proposes for a document, the
// section captions, the box clicks, the margin unit, the settings file
// read and written line by line, and finding the typesetter.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "latex/latex_report_dialog_model.h"

namespace voq {
namespace {

// A document with everything the dialog looks at as plain fields. The
// selection dialog is a callback; like the real one it first copies the
// current flags into their saved copies.
class FakeDocument : public LatexDialogDocument {
 public:
  // The proposed report path and the default title are both built from this name. Tests change or
  // clear it before building a model to get another report or an unnamed document.
  std::string Name = "/work/boiler.VOQ";
  bool Solution = true;
  bool Diagram = true;
  bool MainDiagramFlag = true;
  bool FunctionValues = false;
  // One print flag per solution tab; the vector's length is the tab count. The single true entry
  // stands for a document with just its main solution tab.
  std::vector<bool> SolutionTabs{true};
  bool Arrays = true;
  // Indexed by table kind, 1 for parametric and 2 for lookup tables. An empty vector also means
  // that the window for this kind does not exist, so adding flags is enough to make the window
  // appear.
  std::vector<bool> Tables[3];
  // Must be as long as Tables for the same kind, because TablePrintSaved indexes it without a
  // check. A test that fills one therefore fills the other before Show.
  std::vector<bool> TablesSaved[3];
  bool Integral = false;
  bool IntegralPerTab = false;
  int32_t IntegralTabs = 0;
  // Entries are indexed directly, so 0 to 100 are valid. The integral tests use entry 1 for the
  // plain window, and entries 1 and 3 as chosen tabs.
  std::vector<bool> Selection = std::vector<bool>(101, false);
  std::vector<bool> Plots;
  std::vector<bool> PlotsSaved;
  // Stands for what the user does in the selection dialog: it may change the flags, and its return
  // value becomes the result of RunSelection. Left empty, the dialog changes nothing and returns
  // 0.
  std::function<int32_t(int32_t mode, int32_t kind)> Select;
  // Log of each (mode, kind) pair passed to RunSelection, so a test can tell whether a click
  // opened the dialog and for what.
  std::vector<std::pair<int32_t, int32_t>> Selections;

  std::string DocumentFileName() const override { return Name; }
  std::string ShortDate() const override { return "12/12/2026"; }
  bool SolutionAvailable() const override { return Solution; }
  bool DiagramEmpty() const override { return !Diagram; }
  bool PrintMainDiagram() const override { return MainDiagramFlag; }
  bool ShowFunctionValues() const override { return FunctionValues; }
  int32_t SolutionTabCount() const override { return int32_t(SolutionTabs.size()); }
  bool SolutionTabPrints(int32_t tab) const override { return SolutionTabs[size_t(tab)]; }
  bool ArraysWindowExists() const override { return Arrays; }
  bool TableWindowExists(int32_t kind) const override { return !Tables[kind].empty(); }
  int32_t TableCount(int32_t kind) const override { return int32_t(Tables[kind].size()); }
  bool TablePrint(int32_t kind, int32_t t) const override { return Tables[kind][size_t(t)]; }
  void SetTablePrint(int32_t kind, int32_t t, bool on) override { Tables[kind][size_t(t)] = on; }
  bool TablePrintSaved(int32_t kind, int32_t t) const override { return TablesSaved[kind][size_t(t)]; }
  bool IntegralWindowExists() const override { return Integral; }
  bool IntegralPerTabValues() const override { return IntegralPerTab; }
  int32_t IntegralTabCount() const override { return IntegralTabs; }
  bool PrintSelectionEntry(int32_t e) const override { return Selection[size_t(e)]; }
  void SetPrintSelectionEntry(int32_t e, bool on) override { Selection[size_t(e)] = on; }
  int32_t PlotCount() const override { return int32_t(Plots.size()); }
  bool PlotPrint(int32_t p) const override { return Plots[size_t(p)]; }
  void SetPlotPrint(int32_t p, bool on) override { Plots[size_t(p)] = on; }
  bool PlotPrintSaved(int32_t p) const override { return PlotsSaved[size_t(p)]; }
  // The saved copies are taken before Select runs, so they hold the flags as they stood when the
  // dialog opened, not the choice made in it. Reversing the two would make the saved copy equal to
  // the new choice.
  int32_t RunSelection(int32_t mode, int32_t kind) override {
    Selections.emplace_back(mode, kind);
    // The kind is tested first because plots call with -1 and integral tabs with 4, and both would
    // index outside the three-element arrays.
    if (kind == 1 || kind == 2) TablesSaved[kind] = Tables[kind];
    if (mode == 9) PlotsSaved = Plots;
    return Select ? Select(mode, kind) : 0;
  }
};

// Show with no lines is a first run without a settings file, and an empty return value means that
// no reading error occurred. TakeOptions then accepts or refuses the report path.
TEST(LatexDialogModel, ProposesTheDocumentsReportAndRefusesAnUnnamedOne) {
  FakeDocument doc;
  TMakeLatexModel named(doc);
  EXPECT_EQ(named.Show({}), "");
  // Named for the report: its PDF is not the printout's /work/boiler.pdf.
  EXPECT_EQ(named.Options.ReportPath, "/work/boiler_report.tex");
  EXPECT_EQ(named.Options.Title, "/work/boiler.VOQ   12/12/2026");
  EXPECT_TRUE(named.TakeOptions());

  doc.Name.clear();
  // A new model is needed because the proposal is made from the document during Show; the first
  // model keeps the path it was given.
  TMakeLatexModel unnamed(doc);
  unnamed.Show({});
  EXPECT_EQ(unnamed.Options.ReportPath, "");
  EXPECT_FALSE(unnamed.TakeOptions());
  unnamed.Options.ReportPath = "   ";
  EXPECT_FALSE(unnamed.TakeOptions()) << "blanks are no file name";
}

TEST(LatexDialogModel, ChangeFileExtKeepsDotsOfFolders) {
  // In /a.b/boiler the last dot belongs to the folder, so the extension is appended rather than
  // replacing everything after /a. With two dots in the name only the last part goes, and an empty
  // name stays empty instead of becoming ".tex".
  const struct { const char* in; const char* out; } cases[] = {
      {"/work/boiler.VOQ", "/work/boiler.tex"}, {"/a.b/boiler", "/a.b/boiler.tex"},
      {"C:\\x.y\\model.voq", "C:\\x.y\\model.tex"}, {"two.dots.VOQ", "two.dots.tex"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(ChangeFileExt(c.in, ".tex"), c.out) << c.in;
}

// A caption's bracket holds X for a single chosen item, a count for several, and a blank for none.
// Here one parametric table gives [X], while two of three lookup tables give [2] and the plural.
TEST(LatexDialogModel, CaptionsFollowTheDocument) {
  FakeDocument doc;
  doc.Diagram = false;
  doc.Plots = {true, true};
  doc.PlotsSaved = {true, true};
  doc.Tables[1] = {false};
  doc.TablesSaved[1] = {true};  // the saved copy wins at showing
  doc.Tables[2] = {true, false, true};
  doc.TablesSaved[2] = {true, false, true};
  doc.Integral = true;
  doc.IntegralPerTab = true;
  doc.IntegralTabs = 3;
  // With per-tab values the entry number is the tab number: entries 1 and 3 of the three tabs are
  // on, which gives the [2] in the integral caption.
  doc.Selection[1] = doc.Selection[3] = true;
  TMakeLatexModel m(doc);
  m.Show({});
  EXPECT_EQ(m.EquationsBox.Caption, "[X] Equations");
  EXPECT_EQ(m.SolutionBox.Caption, "[X] Solution");
  EXPECT_EQ(m.PlotsBox.Caption, "[2] Plots");
  EXPECT_EQ(m.DiagramBox.Caption, "[ ] Diagram");
  EXPECT_FALSE(m.DiagramBox.Enabled);
  EXPECT_FALSE(m.Options.DiagramIncluded);
  EXPECT_EQ(m.ParTableBox.Caption, "[X] Parametric Table");
  // Show writes the saved flag back into the document. The table started with false and its saved
  // copy with true, so the flag now reads true and the caption shows X.
  EXPECT_TRUE(doc.Tables[1][0]);
  EXPECT_EQ(m.LookupTableBox.Caption, "[2] Lookup Tables");
  EXPECT_EQ(m.IntegralTableBox.Caption, "[2] Integral Tables");
  EXPECT_TRUE(m.Options.IntegralIncluded);
  EXPECT_TRUE(m.ArraysBox.Enabled);
}

// Arrays and the integral window both exist here, so their boxes can be gray only because the
// solution is missing. The equations box does not depend on a solution and stays enabled.
TEST(LatexDialogModel, WithoutASolutionTheResultBoxesAreGray) {
  FakeDocument doc;
  doc.Solution = false;
  doc.Integral = true;
  TMakeLatexModel m(doc);
  m.Show({});
  // The trailing blank is part of this caption; the cleared box of a solved document reads the
  // same without it. The plural and singular forms checked below are likewise exact text.
  EXPECT_EQ(m.SolutionBox.Caption, "[ ] Solution ");
  EXPECT_EQ(m.Options.SolutionCount, 0);
  for (const TLatexSectionBox* box : {&m.SolutionBox, &m.ArraysBox, &m.IntegralTableBox, &m.ParTableBox,
                                      &m.LookupTableBox, &m.PlotsBox})
    EXPECT_FALSE(box->Enabled) << box->Caption;
  EXPECT_EQ(m.ParTableBox.Caption, "[ ] Parametric Tables");
  EXPECT_EQ(m.LookupTableBox.Caption, "[ ] Lookup Table");
  EXPECT_EQ(m.PlotsBox.Caption, "[ ] Plots");
  EXPECT_TRUE(m.EquationsBox.Enabled);
}

// The count appears only when there is more than one tab and function values are shown. Two of
// three printing tabs give 2 and the plural, one of two gives [1] and the singular, and none falls
// back to the plain caption with count 0.
TEST(LatexDialogModel, SolutionWindowsCountedWhenFunctionValuesAreShown) {
  const struct { std::vector<bool> tabs; const char* caption; int32_t count; } cases[] = {
      {{true, true, false}, "[2] Solution Windows", 2},
      {{false, true}, "[1] Solution Window", 1},
      {{false, false}, "[ ] Solution", 0},
      {{true}, "[X] Solution", 1},  // a single tab is the plain box
  };
  for (const auto& c : cases) {
    FakeDocument doc;
    doc.FunctionValues = true;
    doc.SolutionTabs = c.tabs;
    TMakeLatexModel m(doc);
    m.Show({});
    EXPECT_EQ(m.SolutionBox.Caption, c.caption);
    EXPECT_EQ(m.Options.SolutionCount, c.count) << c.caption;
  }
}

TEST(LatexDialogModel, ClearingTheSolutionBoxWritesCountZero) {
  FakeDocument doc;
  TMakeLatexModel m(doc);
  m.Show({});
  m.SolutionBoxClick();
  EXPECT_EQ(m.SolutionBox.Caption, "[ ] Solution");
  EXPECT_EQ(m.Options.SolutionCount, 0);
  // Line index 6 holds the solution count and then the column count. Only the count and its
  // separating blank are compared here; the default line "1 2" returns after the second click.
  EXPECT_EQ(m.SettingsLines()[6].substr(0, 2), "0 ");
  m.SolutionBoxClick();
  EXPECT_EQ(m.SolutionBox.Caption, "[X] Solution");
  EXPECT_EQ(m.SettingsLines()[6], "1 2");
}

TEST(LatexDialogModel, PlotsBoxOpensTheSelectionForTwoPlots) {
  FakeDocument doc;
  doc.Plots = doc.PlotsSaved = {true, true};
  // The user deselects both plots. The caption then reads [0], not an empty bracket, because with
  // two plots the box shows a number.
  doc.Select = [&doc](int32_t, int32_t) {
    doc.Plots = {false, false};
    return 0;
  };
  TMakeLatexModel m(doc);
  m.Show({});
  m.PlotsBoxClick();
  ASSERT_EQ(doc.Selections.size(), 1u);
  // Plots are selected with mode 9, and kind -1 because they belong to no table kind.
  EXPECT_EQ(doc.Selections[0], std::make_pair(9, -1));
  EXPECT_EQ(m.PlotsBox.Caption, "[0] Plot");

  FakeDocument one;
  one.Plots = one.PlotsSaved = {true};
  TMakeLatexModel single(one);
  single.Show({});
  EXPECT_EQ(single.PlotsBox.Caption, "[X] Plot");
  // With a single plot there is nothing to choose from, so the click flips the document's flag
  // directly and the selection log stays empty.
  single.PlotsBoxClick();
  EXPECT_EQ(single.PlotsBox.Caption, "[ ] Plot");
  EXPECT_FALSE(one.Plots[0]);
  EXPECT_TRUE(one.Selections.empty());
}

TEST(LatexDialogModel, TableBoxesSelectByKind) {
  FakeDocument doc;
  doc.Tables[1] = doc.TablesSaved[1] = {true, true};
  doc.Tables[2] = doc.TablesSaved[2] = {true};
  // Deselects the first table of the kind asked for and returns 1, the number left on of the two
  // parametric tables. The same callback would serve lookup tables, but their single table never
  // reaches it.
  doc.Select = [&doc](int32_t, int32_t kind) {
    doc.Tables[kind][0] = false;
    return 1;
  };
  TMakeLatexModel m(doc);
  m.Show({});
  m.TableBoxClick(1);
  ASSERT_EQ(doc.Selections.size(), 1u);
  // Tables are selected with mode 4, and the kind tells parametric from lookup tables.
  EXPECT_EQ(doc.Selections[0], std::make_pair(4, 1));
  EXPECT_EQ(m.ParTableBox.Caption, "[1] Parametric Table");
  m.TableBoxClick(2);  // one table: its flag flips, no selection dialog
  EXPECT_EQ(doc.Selections.size(), 1u);
  EXPECT_EQ(m.LookupTableBox.Caption, "[ ] Lookup Table");
}

// The selection dialog copies the flags into their saved copies each time
// it opens, so after two rounds those copies hold the first round's
// choice; Cancel must still give back what the tables had at showing.
TEST(LatexDialogModel, CancelPutsBackTheChoicesOfShowing) {
  FakeDocument doc;
  doc.Tables[1] = doc.TablesSaved[1] = {true, false, true};
  doc.Plots = doc.PlotsSaved = {true, false};
  // Counts the table selections so that each round can leave a different choice; a single round
  // could not tell the flags of showing from the latest saved copy.
  int round = 0;
  doc.Select = [&](int32_t mode, int32_t) {
    if (mode == 4)
      doc.Tables[1] = round++ == 0 ? std::vector<bool>{false, true, false} : std::vector<bool>{false, false, false};
    if (mode == 9) doc.Plots = {false, true};
    return 0;
  };
  TMakeLatexModel m(doc);
  m.Show({});
  m.TableBoxClick(1);
  // Opening the dialog again overwrites the saved copy {1,0,1} with the first round's {0,1,0}, and
  // the callback then clears all three flags.
  m.TableBoxClick(1);
  m.PlotsBoxClick();
  EXPECT_EQ(m.ParTableBox.Caption, "[0] Parametric Table");
  // Restoring from the saved copy would give {0,1,0}. The expected {1,0,1} means the model must
  // keep its own copy from Show, for tables and plots alike.
  m.Cancel();
  EXPECT_EQ(doc.Tables[1], (std::vector<bool>{true, false, true}));
  EXPECT_EQ(doc.Plots, (std::vector<bool>{true, false}));
}

TEST(LatexDialogModel, IntegralBoxWithSeveralTabsAsksWhichOnes) {
  FakeDocument doc;
  doc.Integral = true;
  doc.IntegralPerTab = true;
  doc.IntegralTabs = 3;
  // Returns 2 without setting a selection entry, so the 2 in the caption after the click can come
  // only from this return value.
  doc.Select = [](int32_t, int32_t) { return 2; };
  TMakeLatexModel m(doc);
  m.Show({});
  EXPECT_EQ(m.IntegralTableBox.Caption, "[ ] Integral Table");
  m.IntegralTableBoxClick();
  // Integral tabs use mode 10 with kind 4, which the fake does not use as an index into its table
  // arrays.
  EXPECT_EQ(doc.Selections.at(0), std::make_pair(10, 4));
  EXPECT_EQ(m.IntegralTableBox.Caption, "[2] Integral Tables");
  // Clicking a box that is on clears it as a whole: the count disappears, the caption returns to
  // the singular, and the section is no longer included.
  m.IntegralTableBoxClick();
  EXPECT_EQ(m.IntegralTableBox.Caption, "[ ] Integral Table");
  EXPECT_FALSE(m.Options.IntegralIncluded);

  FakeDocument plain;  // no per-tab values: PrintSelection entry 1 follows the box
  plain.Integral = true;
  TMakeLatexModel p(plain);
  p.Show({});
  p.IntegralTableBoxClick();
  EXPECT_EQ(p.IntegralTableBox.Caption, "[X] Integral Table");
  EXPECT_TRUE(plain.Selection[1]);
  EXPECT_TRUE(plain.Selections.empty());
}

// 1 in = 2.54 cm exactly (the international inch, 1959); the products
// below are worked by hand: 6.5 x 2.54 = 16.51, 9 x 2.54 = 22.86.
TEST(LatexDialogModel, MarginUnitConvertsNumbersAndLeavesTextAlone) {
  FakeDocument doc;
  TMakeLatexModel m(doc);
  m.Show({});
  m.Options.TopMargin = "wide";
  m.MarginUnitClick();
  EXPECT_EQ(m.Options.MarginUnit, "cm");
  EXPECT_EQ(m.Options.TextWidth, "16.51");
  EXPECT_EQ(m.Options.TextHeight, "22.86");
  EXPECT_EQ(m.Options.LeftMargin, "2.54");
  EXPECT_EQ(m.Options.TopMargin, "wide");
  m.MarginUnitClick();
  EXPECT_EQ(m.Options.MarginUnit, "in");
  EXPECT_EQ(m.Options.TextWidth, "6.5");
  EXPECT_EQ(m.Options.TextHeight, "9");
  // The default is "1.0", but after 1 x 2.54 and back it reads "1": the converted number is
  // written anew, so the original spelling is not kept.
  EXPECT_EQ(m.Options.LeftMargin, "1");
  EXPECT_EQ(TMakeLatexModel::ToggledUnit("in"), "cm");
  EXPECT_EQ(TMakeLatexModel::ToggledUnit("cm"), "in");
  // Any unit other than "in" toggles to "in", so an unknown unit read from a file returns to a
  // known one at the first click.
  EXPECT_EQ(TMakeLatexModel::ToggledUnit("mm"), "in");
}

TEST(LatexDialogModel, DefaultSettingsLinesAndStoredBytes) {
  FakeDocument doc;
  TMakeLatexModel m(doc);
  m.Show({});
  // Position is meaning: each field is found by its line index, so a line inserted or dropped
  // shifts everything after it. The trailing blanks on the flag lines are part of the stored text
  // and are compared too.
  const std::vector<std::string> expected{"1   //Version number: do not change",
                                          "",
                                          "/work/boiler_report.tex",
                                          "/work/boiler.VOQ   12/12/2026",
                                          "5.0 in",
                                          "1 1 1 0 1 ",
                                          "1 2",
                                          "1 8",
                                          "8",
                                          "8",
                                          "0 8",
                                          "5.0 in",
                                          "10 0 1 75",
                                          "in 6.5 9 1.0 1.0",
                                          "1 1 1 "};
  EXPECT_EQ(m.SettingsLines(), expected);

  const std::string path = ::testing::TempDir() + "latex_dialog_bytes/VOQ_TEX.ini";
  // Nothing in this test creates the subfolder, so on a first run the writer has to make it for
  // the write to succeed.
  ASSERT_TRUE(WriteLatexSettings(path, m.SettingsLines()));
  // Binary mode keeps the carriage returns visible on platforms that would translate line ends.
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string want;
  // Every line ends with CR LF, the last one included. Reading must remove both characters, or the
  // comparison with the expected lines below would fail.
  for (const auto& line : expected) want += line + "\r\n";
  EXPECT_EQ(bytes.str(), want);
  EXPECT_EQ(ReadLatexSettings(path), expected);
}

// Each row changes the dialog, writes the settings, and checks that a
// fresh dialog for the same document reads the change back.
TEST(LatexDialogModel, SettingsRoundTrip) {
  using Step = std::function<void(TMakeLatexModel&)>;
  using Check = std::function<bool(const TMakeLatexModel&)>;
  const struct { const char* what; Step change; Check back;
  } cases[] = {
      {"title", [](auto& m) { m.Options.Title = "Boiler study"; },
       [](const auto& m) { return m.Options.Title == "Boiler study"; }},
      {"typesetter", [](auto& m) { m.TypesetterPath = "/opt/tex/pdflatex"; },
       [](const auto& m) { return m.TypesetterPath == "/opt/tex/pdflatex"; }},
      {"diagram width",
       [](auto& m) {
         m.Options.DiagramWidth = "12";
         m.Options.DiagramWidthUnit = "cm";
       },
       [](const auto& m) { return m.Options.DiagramWidth == "12" && m.Options.DiagramWidthUnit == "cm"; }},
      {"equations off", [](auto& m) { m.EquationsBoxClick(); },
       [](const auto& m) { return !m.Options.EquationsIncluded && m.EquationsBox.Caption == "[ ] Equations"; }},
      {"equation flags",
       [](auto& m) {
         m.Options.LineNumbers = false;
         m.Options.CommentsOnNewLine = true;
         m.Options.LeftJustify = false;
       },
       [](const auto& m) {
         // OneEquationPerLine was not changed by this row. Checking that it is still on shows that
         // the flags around it are stored in their own places.
         return !m.Options.LineNumbers && m.Options.OneEquationPerLine && m.Options.CommentsOnNewLine &&
                !m.Options.LeftJustify;
       }},
      {"columns",
       [](auto& m) {
         // Five different numbers, each within its field's range, so a column count written to or
         // read from a neighbour's place shows up.
         m.Options.SolutionColumns = 5;
         m.Options.ArrayColumns = 3;
         m.Options.ParametricColumns = 20;
         m.Options.LookupColumns = 1;
         m.Options.IntegralColumns = 12;
       },
       [](const auto& m) {
         return m.Options.SolutionColumns == 5 && m.Options.ArrayColumns == 3 && m.Options.ParametricColumns == 20 &&
                m.Options.LookupColumns == 1 && m.Options.IntegralColumns == 12;
       }},
      {"arrays off", [](auto& m) { m.ArraysBoxClick(); },
       [](const auto& m) { return !m.Options.ArraysIncluded && m.ArraysBox.Caption == "[ ] Arrays"; }},
      {"plot width",
       [](auto& m) {
         m.Options.PlotWidth = "4.25";
         m.Options.PlotWidthUnit = "cm";
       },
       [](const auto& m) { return m.Options.PlotWidth == "4.25" && m.Options.PlotWidthUnit == "cm"; }},
      {"document settings",
       [](auto& m) {
         m.Options.FontSize = 12;
         m.Options.Color = true;
         m.Options.NumberPages = false;
         m.Options.JpegQuality = 5;
       },
       [](const auto& m) {
         return m.Options.FontSize == 12 && m.Options.Color && !m.Options.NumberPages && m.Options.JpegQuality == 5;
       }},
      {"margins",
       [](auto& m) {
         // The click converts all margins to cm first; setting the top margin before it would have
         // 3.5 converted as inches. Reading back must take the stored cm values as they are,
         // without converting again.
         m.MarginUnitClick();
         m.Options.TopMargin = "3.5";
       },
       [](const auto& m) {
         return m.Options.MarginUnit == "cm" && m.Options.TextWidth == "16.51" && m.Options.TextHeight == "22.86" &&
                m.Options.LeftMargin == "2.54" && m.Options.TopMargin == "3.5";
       }},
      {"no pdf",
       [](auto& m) {
         // Turning the PDF off also turns off showing it and disables that choice, which the check
         // expects after reading as well. The next row clears ShowPdf alone and expects the choice
         // to stay enabled.
         m.SetDoPdf(false);
         m.DeleteTex = false;
       },
       [](const auto& m) { return !m.DoPdf && !m.ShowPdf && !m.ShowPdfEnabled && !m.DeleteTex; }},
      {"no display", [](auto& m) { m.ShowPdf = false; },
       [](const auto& m) { return m.DoPdf && !m.ShowPdf && m.ShowPdfEnabled; }},
      {"arguments", [](auto& m) { m.TypesetterArgs = "-halt-on-error  -interaction=batchmode"; },
       [](const auto& m) {
         // The arguments are split at blanks, and the double blank yields no empty argument. They
         // replace the default interaction option, while -no-shell-escape and the report's bare
         // file name are still appended after them.
         return m.TypesetterArguments() == std::vector<std::string>{"-halt-on-error", "-interaction=batchmode",
                                                                    "-no-shell-escape", "boiler_report.tex"};
       }},
  };
  for (const auto& c : cases) {
    FakeDocument doc;
    TMakeLatexModel first(doc);
    first.Show({});
    // The change must follow Show, because Show fills the options from the document and would
    // overwrite it.
    c.change(first);
    const std::vector<std::string> lines = first.SettingsLines();
    TMakeLatexModel again(doc);
    EXPECT_EQ(again.Show(lines), "") << c.what;
    EXPECT_TRUE(c.back(again)) << c.what;
    // Writing again must give the same lines. This catches a field that the row's own check does
    // not look at but that changes on the way through the file.
    EXPECT_EQ(again.SettingsLines(), lines) << c.what;
  }
}

TEST(LatexDialogModel, TitleIsRestoredOnlyForTheSameReport) {
  FakeDocument doc;
  TMakeLatexModel first(doc);
  first.Show({});
  first.Options.Title = "Old title";
  const auto lines = first.SettingsLines();
  // The stored lines name the boiler report, while the dialog now proposes the turbine report. The
  // paths differ, so the old title is dropped and the path comes from the document, not from the
  // file.
  doc.Name = "/work/turbine.VOQ";
  TMakeLatexModel other(doc);
  other.Show(lines);
  EXPECT_EQ(other.Options.Title, "/work/turbine.VOQ   12/12/2026");
  EXPECT_EQ(other.Options.ReportPath, "/work/turbine_report.tex");
}

TEST(LatexDialogModel, ReadingTokensOfHandWrittenLines) {
  FakeDocument doc;
  TMakeLatexModel m(doc);
  m.Show({});
  // Starting from valid lines keeps the untouched ones readable, so each result below depends on
  // its replaced line and not on an earlier failure.
  std::vector<std::string> lines = m.SettingsLines();
  lines[12] = "11 1";     // too short for the second flag: pages stay numbered, quality 75
  lines[13] = "  cm 20"; // one value only: the others keep their texts, the top margin takes it
  lines[14] = "1 0";     // no third flag: Delete keeps its default
  lines[6] = "3 99";     // out of range: the nearest bound
  TMakeLatexModel r(doc);
  EXPECT_EQ(r.Show(lines), "");
  EXPECT_EQ(r.Options.FontSize, 11);
  EXPECT_TRUE(r.Options.NumberPages);
  EXPECT_FALSE(r.Options.Color);
  EXPECT_EQ(r.Options.JpegQuality, 75);
  EXPECT_EQ(r.Options.MarginUnit, "cm");
  // The unit changed to cm but 6.5 stays: reading sets the unit without converting the fields that
  // the line left out.
  EXPECT_EQ(r.Options.TextWidth, "6.5");
  EXPECT_EQ(r.Options.TopMargin, "20");
  EXPECT_TRUE(r.DoPdf);
  EXPECT_FALSE(r.ShowPdf);
  EXPECT_TRUE(r.DeleteTex);
  // The stored 99 is brought down to 8, the highest solution column count, instead of ending the
  // reading with an error.
  EXPECT_EQ(r.Options.SolutionColumns, 8);
}

// A short or damaged file ends the reading where it fails; what came
// before is kept, the rest keeps the form's defaults.
TEST(LatexDialogModel, ShortOrBadFilesStopTheReading) {
  FakeDocument doc;
  TMakeLatexModel writer(doc);
  writer.Show({});
  writer.TypesetterPath = "/usr/bin/pdflatex";
  // Each value set here differs from its default: equations off against on, 4 columns against 2,
  // quality 60 against 75. A default seen after reading therefore means that its line was not
  // reached.
  writer.EquationsBoxClick();
  writer.Options.SolutionColumns = 4;
  writer.Options.JpegQuality = 60;
  const std::vector<std::string> good = writer.SettingsLines();

  const struct {
    const char* what;
    // Number of leading lines kept from the valid file. The first missing index equals this
    // number, which is why five lines fail at index 5.
    size_t keep;
    // One-based line to replace, or 0 for none.
    int line;
    const char* replace;
    const char* error;
    bool equationsRead;
    int columns;
    int quality;
  } cases[] = {
      {"five lines", 5, 0, "", "List index out of bounds (5)", false, 2, 75},
      {"eight lines", 8, 0, "", "List index out of bounds (8)", true, 4, 75},
      {"fourteen lines", 14, 0, "", "List index out of bounds (14)", true, 4, 60},
      {"bad version", 15, 1, "one // version", "'one' is not a valid integer value", false, 2, 75},
      {"bad columns", 15, 7, "1 four", "'four' is not a valid integer value", true, 2, 75},
      {"bad quality", 15, 13, "10 0 1 x5", "'x5' is not a valid integer value", true, 4, 75},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines(good.begin(), good.begin() + long(c.keep));
    if (c.line > 0) lines[size_t(c.line - 1)] = c.replace;
    TMakeLatexModel m(doc);
    EXPECT_EQ(m.Show(lines), c.error) << c.what;
    // The stored value is off and the default is on, so included is the opposite of having been
    // read.
    EXPECT_EQ(m.Options.EquationsIncluded, !c.equationsRead) << c.what;
    EXPECT_EQ(m.Options.SolutionColumns, c.columns) << c.what;
    EXPECT_EQ(m.Options.JpegQuality, c.quality) << c.what;
    // The path stands on the second line, so a bad version on the first is the one case that loses
    // it; even the file cut to five lines still delivers it.
    EXPECT_EQ(m.TypesetterPath, c.line == 1 ? "" : "/usr/bin/pdflatex") << c.what;
  }
}

TEST(LatexDialogModel, TypesetterFromTheSettingOrThePath) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(::testing::TempDir()) / "latex_dialog_path";
  fs::remove_all(root);
  fs::create_directories(root / "a");
  fs::create_directories(root / "b");
  const fs::path tool = root / "b" / "pdflatex";
  // The temporary stream closes at the end of the statement, so the content is on disk before the
  // permissions are set.
  std::ofstream(tool) << "#!/bin/sh\n";
  fs::permissions(tool, fs::perms::owner_all);
  std::ofstream(root / "a" / "pdflatex") << "not executable";
  fs::permissions(root / "a" / "pdflatex", fs::perms::owner_read | fs::perms::owner_write);

  FakeDocument doc;
  TMakeLatexModel m(doc);
  m.Show({});
  // Folder a comes first, so the search meets the file without execute permission before the one
  // it should return.
  const std::string path = (root / "a").string() + ":" + (root / "b").string();
  EXPECT_EQ(m.FindTypesetter(path), tool.string()) << "a file that cannot run is passed over";
  EXPECT_EQ(m.FindTypesetter((root / "a").string()), "");
  EXPECT_EQ(m.FindTypesetter(""), "");
  // The configured path skips the execute check: the same file that the search passed over is
  // returned here. It still has to exist, as the next case shows.
  m.TypesetterPath = (root / "a" / "pdflatex").string();
  EXPECT_EQ(m.FindTypesetter(""), m.TypesetterPath) << "the configured file is taken as it is";
  m.TypesetterPath = (root / "missing").string();
  EXPECT_EQ(m.FindTypesetter(""), "");
  // The message names the configured file too, which was not there.
  EXPECT_EQ(m.TypesetterMissingText(),
            "Click the Setup button to set the location of the pdflatex application (" + m.TypesetterPath +
                " was not found). Click the Help button for information relating to installation of a LaTeX "
                "compiler.");
  EXPECT_EQ(m.TypesetterArguments(),
            (std::vector<std::string>{"-interaction=nonstopmode", "-no-shell-escape", "boiler_report.tex"}));
  fs::remove_all(root);
}

TEST(LatexDialogModel, SettingsFileLivesInTheProgramFolderUnlessAConfigCopyExists) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(::testing::TempDir()) / "latex_dialog_where";
  fs::remove_all(root);
  fs::create_directories(root / "program");
  fs::create_directories(root / "config");
  const std::string program = (root / "program").string();
  const std::string config = (root / "config").string();
  // Neither folder holds the file yet, and the program folder is the answer. The result is where
  // to write, not proof that something is there.
  EXPECT_EQ(LatexSettingsPath(program, config), program + "/VOQ_TEX.ini");
  std::ofstream(root / "config" / "VOQ_TEX.ini") << "1\r\n";
  EXPECT_EQ(LatexSettingsPath(program, config), config + "/VOQ_TEX.ini");
  // An empty config folder is allowed, and the program folder need not exist for the path to be
  // built.
  EXPECT_EQ(LatexSettingsPath((root / "none").string(), ""), (root / "none").string() + "/VOQ_TEX.ini");
  // A missing file reads as no lines, the same input as a first run, so the dialog opens with its
  // defaults.
  EXPECT_TRUE(ReadLatexSettings((root / "none" / "VOQ_TEX.ini").string()).empty());
  fs::remove_all(root);
}

}  // namespace
// The typesetter runs with the report's text in charge: it may neither run
// programs nor read a file outside the report's folder, whatever the report
// asks.
TEST(LatexDialogModel, TypesetterCannotReadOutsideTheReportFolder) {
  // The typesetter is run for real, so the test is skipped where the command does not succeed.
  if (std::system("pdflatex --version > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "pdflatex is not installed (Debian texlive-latex-base)";
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("voq_typesetter_probe_" + std::to_string(::getpid()));
  // The two folders are siblings, so ../outside from the report's folder reaches the same file as
  // the absolute path and both ways of naming it are tried.
  const std::filesystem::path outside = folder / "outside";
  const std::filesystem::path inside = folder / "report";
  std::filesystem::create_directories(outside);
  std::filesystem::create_directories(inside);
  // The file has to exist, because \IfFileExists writes its marker only when the typesetter can
  // open it.
  std::ofstream(outside / "secret.tex", std::ios::binary) << "SECRETCONTENT\n";
  std::ofstream(inside / "probe.tex", std::ios::binary)
      << "\\documentclass{article}\\begin{document}\n"
         "\\IfFileExists{" << (outside / "secret.tex").string() << "}{\\typeout{ABSOLUTE-READ}}{}\n"
         "\\IfFileExists{../outside/secret.tex}{\\typeout{PARENT-READ}}{}\n"
         "\\immediate\\write18{touch shell-ran}\n"
         "x\\end{document}\n";
  FakeDocument doc;
  TMakeLatexModel model(doc);
  // Set directly, without Show, which would propose a path from the document's name instead.
  model.Options.ReportPath = (inside / "probe.tex").string();
  // The arguments carry just the file name, so the command must run in the report's folder; the
  // log and any file made by the shell probe then land there too.
  std::string command = "cd '" + inside.string() + "' &&";
  // Assignments in front of a command apply to that process alone, so the limits reach pdflatex
  // without changing the test's own environment.
  for (const auto& [name, value] : TMakeLatexModel::TypesetterEnvironment()) command += " " + name + "=" + value;
  command += " pdflatex -shell-escape";  // the settings may ask for it
  // The model's arguments follow -shell-escape, so its -no-shell-escape is the later of the two
  // and has to win.
  for (const std::string& a : model.TypesetterArguments()) command += " '" + a + "'";
  command += " > run.log 2>&1";
  // Exit status 0 is required as well: refused reads and a refused shell call must not stop an
  // ordinary report from being typeset.
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  // \typeout writes to the log as well as to the terminal, so a marker here means that the file
  // outside was found.
  std::ifstream logFile(inside / "probe.log");
  std::ostringstream log;
  log << logFile.rdbuf();
  EXPECT_EQ(log.str().find("ABSOLUTE-READ"), std::string::npos) << log.str();
  EXPECT_EQ(log.str().find("PARENT-READ"), std::string::npos) << log.str();
  // The shell probe would leave this file in the current folder, which is the report's folder
  // after the cd.
  EXPECT_FALSE(std::filesystem::exists(inside / "shell-ran"));
  std::filesystem::remove_all(folder);
}

}  // namespace voq
