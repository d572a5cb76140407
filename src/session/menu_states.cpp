/*
 * Works out what each drop-down menu should show from plain input records and returns the result
 * as values, changing no window itself. The Edit menu is the most involved: EditMenuState picks a
 * branch by the active window's tag, hands tables, diagrams and plots to their own helpers, and
 * then applies the limits of a distributable program on top. In these functions later assignments
 * override earlier ones, so the order of the statements is part of the rules. The other functions
 * are independent of each other and mostly turn flags into item states.
 */
#include "session/menu_states.h"

#include <optional>

#include "core/message_ids.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "core/window_registry.h"

namespace voq {

namespace {

constexpr int32_t kMacroWindowTag = 99;

TMenuItemState Item(std::string caption, bool enabled) { return TMenuItemState{std::move(caption), enabled}; }

std::string Msg(int32_t id) { return GetMessageText(id); }

bool IsTableWindow(int32_t tag) {
  return tag == kParametricTableWindow || tag == kLookupTableWindow || tag == kArraysTableWindow ||
         tag == kIntegralTableWindow;
}

// Sets general table rules first, then lets the Parametric and Lookup tables add undo and
// deletion, and last takes editing away from the Arrays and Integral tables.
void TableWindowState(const TEditMenuInput& in, TEditMenuState& s) {
  s.Copy.Caption = Msg(kMsgMenuCopyTable);
  s.Cut.Caption = Msg(kMsgMenuCutTable);
  s.Paste.Caption = Msg(kMsgMenuPasteTable);
  s.Undo.Enabled = false;
  s.SelectAll.Enabled = true;
  // Columns alone can make a selection, but rows count only while the grid has the focus. With
  // Left 3 and Right 2 the columns are inverted, so Top 1 and Bottom 4 enable Copy only in a
  // focused grid.
  const TMenuGridSelection& sel = in.Selection;
  // A selection of one cell is still a selection; only an inverted one
  // (nothing chosen) leaves nothing to copy.
  const bool some = sel.Left <= sel.Right || (sel.Top <= sel.Bottom && in.GridFocused);
  s.Copy.Enabled = some;
  s.Cut.Enabled = some;
  s.Clear.Enabled = false;
  if (some && in.ShiftHeld) s.Copy.Caption = Msg(kMsgMenuCopyTableWithHeaders);
  if (in.Tag == kParametricTableWindow || in.Tag == kLookupTableWindow) {
    s.Undo.Enabled = in.TableHasUndo;
    const int32_t lastCol = in.GridColCount - 1;
    const int32_t lastRow = in.GridRowCount - 1;
    // Deleting is offered only for whole rows or whole columns. In a grid of 6 columns, lastCol is
    // 5, so columns 1 to 5 with rows 2 to 4 give "&Delete Rows". Top must be at least 1 to keep
    // the header row out. When the whole grid is selected this test comes first, so rows win over
    // columns.
    if (sel.Left <= 1 && sel.Right == lastCol && sel.Top >= 1) {
      s.Clear = Item(sel.Bottom > sel.Top ? "&Delete Rows" : "&Delete Row", true);
    } else if (sel.Top <= 1 && sel.Bottom == lastRow && sel.Left >= 1) {
      s.Clear = Item(sel.Right > sel.Left ? "&Delete Columns" : "&Delete Column", true);
    }
  }
  s.Paste.Enabled = in.ClipboardText && !in.Distributable;
  // Must follow the general rules above, which may have just enabled Cut and Paste for these two
  // tables.
  if (in.Tag == kArraysTableWindow || in.Tag == kIntegralTableWindow) {
    s.Cut.Enabled = false;
    s.Clear.Enabled = false;
    s.Paste.Enabled = false;
  }
  s.ButtonsFollow = true;
}

void DiagramWindowState(const TEditMenuInput& in, TEditMenuState& s) {
  if (in.DiagramSelectedTexts > 0 || in.DiagramSelectedObjects > 0) {
    s.Copy = Item("Copy Items", true);
    s.Clear.Enabled = true;
    s.Cut.Enabled = true;
    // An editable object narrows the choice: with text marked inside it Copy applies to that text,
    // and without any neither Copy nor Cut is offered, although Clear stays on.
    if (in.DiagramEditableObjectSelected) {
      if (in.DiagramTextSelectedInObject) {
        s.Copy.Caption = "Copy Text";
      } else {
        s.Copy = Item("Copy", false);
        s.Cut.Enabled = false;
      }
    }
    s.Cut.Caption = "Cut";
    s.Undo.Enabled = false;
  } else {
    s.Undo.Enabled = false;
    s.Clear.Enabled = false;
    // Disabled, but named for this window, not for the last one it served.
    s.Cut = Item("Cut", false);
    s.Copy = Item(Msg(kMsgMenuCopyDiagram), in.DiagramHasItems);
  }
  s.Paste = Item("Paste", in.DiagramClipboardData || in.MetafileOnClipboard);
  if (in.Distributable) {
    s.Clear.Enabled = false;
    s.Paste.Enabled = false;
  }
  // The tool bar has the last word in this function: while it is hidden Paste is off whatever the
  // clipboard holds, and while it is visible plain text is enough to enable it. For a
  // distributable program EditMenuState turns Paste off again afterwards.
  if (in.DiagramToolBarVisible) {
    s.SelectAll.Enabled = true;
    if (in.ClipboardText) s.Paste.Enabled = true;
  } else {
    s.SelectAll.Enabled = false;
    s.Paste.Enabled = false;
  }
}

void PlotWindowState(const TEditMenuInput& in, TEditMenuState& s) {
  s.Undo.Enabled = in.PlotHasUndo;
  s.Copy.Caption = Msg(kMsgMenuCopyPlot);
  s.Cut = Item(Msg(kMsgMenuCut), false);
  // Appends to the message text, so 1 selected item leaves the caption as it is and 3 add an "s".
  auto plural = [](int32_t n) { return n > 1 ? std::string("s") : std::string(); };
  // Selected texts take precedence: with both texts and objects selected, the captions and the
  // plural count only the texts.
  if (in.PlotSelectedTexts > 0) {
    s.Copy.Caption = Msg(kMsgMenuCopyTextItem) + plural(in.PlotSelectedTexts);
    s.Cut = Item(Msg(kMsgMenuCutTextItem) + plural(in.PlotSelectedTexts), true);
  } else if (in.PlotSelectedObjects > 0) {
    s.Copy.Caption = Msg(kMsgMenuCopyObject) + plural(in.PlotSelectedObjects);
    s.Cut = Item(Msg(kMsgMenuCutObject) + plural(in.PlotSelectedObjects), true);
  }
  s.Copy.Enabled = true;
  s.Paste = Item("&Paste", false);
  // The first clipboard that holds something decides, in the order text items, plot objects,
  // metafile.
  if (in.PlotTextClipboardCount > 0 && !in.Distributable) {
    s.Paste = Item(Msg(kMsgMenuPasteTextItem) + plural(in.PlotTextClipboardCount), true);
  } else if (in.PlotObjectClipboardCount > 0 && !in.Distributable) {
    s.Paste = Item(Msg(kMsgMenuPasteObject) + plural(in.PlotObjectClipboardCount), true);
  } else if (in.MetafileOnClipboard) {
    s.Paste = Item("&Paste Object", true);
  }
  s.Clear.Enabled = false;
  s.SelectAll.Enabled = false;
}

}  // namespace

// Fills in the captions common to the windows, then the branch for the active one. Items a branch
// doesn't touch keep the defaults: disabled, with an empty caption that leaves the menu's text
// alone.
TEditMenuState EditMenuState(const TEditMenuInput& in) {
  TEditMenuState s;
  s.Clear.Caption = "&Delete";
  s.SelectAll.Caption = Msg(kMsgMenuSelectAll);
  s.InsertModifyArray.Enabled = true;
  if (!in.HasActiveChild) {
    s.Copy.Caption = Msg(kMsgMenuCopy);
    s.InsertModifyArray.Enabled = false;
    return s;  // every item off
  }
  switch (in.Tag) {
    case kEquationsWindow: {
      s.Copy = Item(Msg(kMsgMenuCopy), in.EditorSelection);
      s.Cut = Item(Msg(kMsgMenuCut), in.EditorSelection);
      s.Paste = Item(Msg(kMsgMenuPaste), in.ClipboardText && !in.Distributable);
      s.Clear.Enabled = in.EditorSelection;
      s.SelectAll.Enabled = true;
      s.Undo.Enabled = in.EditorCanUndo;
      if (in.Distributable) {
        s.Copy.Enabled = false;
        s.Paste.Enabled = false;
      }
      break;
    }
    case kSolutionWindow:
    case kResidualsWindow:
      s.Copy = Item(in.Tag == kSolutionWindow ? std::string("Copy Solution") : Msg(kMsgMenuCopyResiduals), true);
      s.Cut = Item(Msg(kMsgMenuCut), false);
      s.Paste.Caption = Msg(kMsgMenuPaste);
      s.Undo.Enabled = in.Tag == kSolutionWindow;
      s.Clear.Enabled = false;
      s.SelectAll = Item(Msg(kMsgMenuSelectDisplay), true);
      break;
    case kFormattedEquationsWindow:
      s.Copy = Item(Msg(kMsgMenuCopy), in.FormattedSelected);
      s.Cut = Item(Msg(kMsgMenuCut), false);
      s.Paste.Caption = Msg(kMsgMenuPaste);
      s.Undo.Enabled = false;
      s.Clear.Enabled = false;
      s.SelectAll = Item(Msg(kMsgMenuSelectDisplay), true);
      break;
    case kDiagramWindow:
      DiagramWindowState(in, s);
      break;
    case kPlotWindow:
      PlotWindowState(in, s);
      break;
    case kMacroWindowTag:
      if (in.MacroActiveForm) {
        s.Copy = Item(Msg(kMsgMenuCopy), true);
        s.Cut.Enabled = true;
        s.Clear.Enabled = true;
        s.Paste.Enabled = in.ClipboardText;
        s.Undo.Enabled = in.MacroCanUndo;
        // Returns at once, so the distributable limits after the switch don't apply to the Macro
        // window. When it isn't the active form, the branch sets nothing and the editing items
        // stay disabled.
        return s;
      }
      break;
    default:
      if (IsTableWindow(in.Tag)) TableWindowState(in, s);
      break;
  }
  // Runs after the switch because several branches enable Paste from the clipboard alone.
  if (in.Distributable) {
    s.Paste.Enabled = false;
    s.InsertModifyArray.Enabled = false;
  }
  return s;
}

TSearchMenuState SearchMenuState(bool hasActiveChild, int32_t tag, bool calculating) {
  TSearchMenuState s;
  if (!hasActiveChild || calculating) return s;
  if (tag == kEquationsWindow || tag == kResidualsWindow) {
    s.Find = true;
    s.Next = true;
    s.Replace = tag == kEquationsWindow;
  }
  return s;
}

// For areas A (parent 0), B (parent 1) and C (parent 0) the result is the main window with tag 0,
// A behind 4 blanks with tag 1, B behind 8 with tag 2, and C behind 4 with tag 3.
std::vector<TDiagramMenuItem> DiagramSubmenu(const std::vector<TDiagramHotArea>& areas) {
  std::vector<TDiagramMenuItem> items;
  if (areas.empty()) return items;
  items.push_back({"Main Diagram Window", 0});
  // Marks areas already listed, so each yields at most one item and one frame and the walk ends
  // even if parents form a loop.
  std::vector<bool> visited(areas.size(), false);
  // Depth first from the main diagram; a window's children are the hot
  // areas whose parent it is, in list order. An explicit stack keeps a
  // deep tree from exhausting the call stack.
  struct TFrame {
    int32_t Window;
    size_t Next;
    int32_t Depth;
  };
  std::vector<TFrame> stack{{0, 0, 1}};
  while (!stack.empty()) {
    TFrame& top = stack.back();
    bool descended = false;
    while (top.Next < areas.size()) {
      // Next moves on before the test, so when a child's frame is popped its parent resumes after
      // that child.
      const size_t i = top.Next++;
      if (visited[i] || areas[i].Parent != top.Window) continue;
      visited[i] = true;
      items.push_back({std::string(size_t(top.Depth) * 4, ' ') + areas[i].Name, int32_t(i + 1)});
      // Growing the vector can move its frames and leave the reference top dangling, so nothing
      // may use top after this. The break leads back to the outer loop, which fetches it anew.
      stack.push_back({int32_t(i + 1), 0, top.Depth + 1});
      descended = true;
      break;
    }
    if (!descended) stack.pop_back();
  }
  return items;
}

TWindowMenuState WindowMenuState(const TWindowMenuInput& in, std::span<const TWindowRegistration> windows) {
  TWindowMenuState s;
  const bool solution = in.SolutionAvailable || in.SolutionStarted;
  s.Solution.Enabled = solution;
  // A check without a solve is enough for the Residuals window, but not for the Solution window.
  s.Residuals.Enabled = solution || in.CheckOnlyStarted;
  s.ParametricTable.Enabled = in.ParametricExists;
  s.Arrays.Enabled = in.ArraysExists;
  s.LookupTable.Enabled = in.LookupExists;
  s.IntegralTable.Enabled = in.IntegralExists;
  s.PlotWindows.Enabled = in.PlotCount > 0;
  s.Equations.Enabled = true;
  // Replaces two of the states set above: Equations follows the model's own setting, and the
  // Lookup Table needs the model's permission as well as a table.
  if (in.Distributable) {
    s.EquationsTouched = true;
    s.Equations.Enabled = in.ModelShowsEquations;
    s.LookupTable.Enabled = in.ModelLookup && in.LookupExists;
  }
  for (const TWindowRegistration& window : windows) {
    if (window.MenuEnabled == nullptr) continue;
    // An entry without a callback, or whose callback returns no value, adds nothing to Registered,
    // which differs from adding it as disabled.
    if (const std::optional<bool> enabled = window.MenuEnabled(in)) s.Registered.emplace_back(window.Number, *enabled);
  }
  s.DebugWindow = in.DebugExists ? Item(in.DebugCaption, true) : Item("Debug Window", false);
  s.Warnings.Enabled = in.WarningsPending;
  return s;
}

std::string WindowCommandMacroLine(const std::string& itemName, std::span<const TWindowRegistration> windows) {
  const TWindowRegistration* w = RegisteredWindowItem(itemName, windows);
  return w != nullptr ? w->MacroLine : std::string();
}

// The caption is chosen only while the diagram is active and is otherwise left empty, so the menu
// keeps its text. The distributable case comes last and disables the item without clearing a
// caption already chosen.
TOptionsMenuState OptionsMenuState(bool diagramActive, bool diagramToolBarVisible, bool distributable) {
  TOptionsMenuState s;
  s.ShowDiagramToolBar.Enabled = diagramActive;
  if (diagramActive) {
    s.ShowDiagramToolBar.Caption =
        Msg(diagramToolBarVisible ? kMsgMenuHideDiagramToolBar : kMsgMenuShowDiagramToolBar);
  }
  if (distributable) {
    s.ShowDiagramToolBar.Enabled = false;
    s.OthersEnabled = false;
  }
  return s;
}

std::vector<std::pair<std::string, bool>> CalculateMenuState(const TCalculateMenuInput& in) {
  return {
      // Units are not checked in complex mode.
      {"ChecKUnits1", !in.ComplexMode && !in.Distributable},
      {"SolveTable1", in.ParametricExists},
      {"MinMaxTable1", in.ParametricExists},
      {"UncertaintyPropagationTable1", in.ParametricExists},
      {"UpdateGuesses1", in.HasVariables && in.SolutionAvailable},
      {"ResetGuesses1", in.HasVariables},
  };
}

// A distributable program loses the items that create, delete or reshape tables. Opening a lookup
// table needs ModelLookup there, saving one needs the table too, and AlterValues1 depends only on
// a parametric table.
std::vector<std::pair<std::string, bool>> TablesMenuState(const TTablesMenuInput& in) {
  const bool par = in.ParametricExists;
  const bool lkp = in.LookupExists;
  const bool d = in.Distributable;
  return {
      {"NewParametricTable1", !d},
      {"AlterValues1", par},
      {"InsertDeleteRuns1", par && !d},
      {"InsertDeleteVars1", par && !d},
      {"DeleteParametricTable1", par && !d},
      {"StoreParametricTable1", par && !d},
      {"RetrieveParametricTable1", !d},
      {"NewLookupTable1", !d},
      {"OpenLookupTable1", !d || in.ModelLookup},
      {"SaveLookupTable1", lkp && (!d || in.ModelLookup)},
      {"InsertDeleteLookupRows1", lkp && !d},
      {"InsertDeleteLookupCols1", lkp && !d},
      {"DeleteLookupTable1", lkp && !d},
      {"LinearRegression1", in.AnyTableExists && !d},
  };
}

TPlotsMenuState PlotsMenuState(const TPlotsMenuInput& in) {
  const bool plots = in.PlotCount > 0;
  TPlotsMenuState s;
  bool curveFit = plots;
  s.ShowToolBarCaption = Msg(kMsgMenuShowToolBar);
  // Only an active plot window can rule out curve fitting or turn the caption to hiding the tool
  // bar. With plots present but another window active, CurveFit1 stays enabled.
  if (plots && in.PlotActive) {
    // A curve is fitted to X-Y data; an X-Y-Z plot has none to offer.
    if (in.ShownPlotIsXYZ) curveFit = false;
    if (in.PlotToolBarVisible) s.ShowToolBarCaption = Msg(kMsgMenuHideToolBar);
  }
  s.Enabled = {
      {"NewPlotWindow1", in.AnyTableExists}, {"ContourPlot1", in.AnyTableExists},
      {"OverlayPlot1", in.AnyTableExists && plots},
      {"ModifyPlot1", plots},                {"ModifyAxes1", plots},
      {"ShowToolBar1", plots},               {"DeletePlotWindow1", plots},
      {"PropertyPlot1", true},               {"CurveFit1", curveFit},
      {"BarPlot1", in.AnyTableExists},
  };
  return s;
}

// Printer P in portrait with 0 copies gives PRINTSETUP  PRINTER='P'  ORIENTATION=PORTRAIT
// COPIES=1, with two blanks between the parts.
std::string PrintSetupMacroLine(const std::string& printer, bool landscape, int32_t copies) {
  if (copies <= 1) copies = 1;
  return "PRINTSETUP  PRINTER='" + printer + "'" +
         (landscape ? "  ORIENTATION=LANDSCAPE" : "  ORIENTATION=PORTRAIT") + "  COPIES=" + std::to_string(copies);
}

}  // namespace voq
