/*
 * Holds one constant table that pairs the component names of menus and menu items with help
 * context numbers, plus the number for the main window itself. All of it is fixed at compile time
 * and nothing here searches it, so a reader of the table has to walk the pairs and compare names.
 * The six Edit commands take their names from EditCommandItemName, which keeps those rows in step
 * with the edit command list.
 */
#pragma once
// The help contexts of the main window's menus and menu items: F1 on a
// highlighted item opens its section of the manual (an item not listed
// takes its menu's). The main window's own context is Help Index's.
#include <array>
#include <cstdint>
#include <utility>

#include "core/edit_commands.h"

namespace voq {

// The same number stands again in the HelpIndex1 row below, so a change to one needs the same
// change to the other.
inline constexpr int32_t kMainWindowHelpContext = 81;

// The size is written out: a new row needs it raised or the code won't compile, and a removed row
// needs it lowered or a null name with context 0 is left at the end. The numbers don't rise in row
// order (New1 is 169, between 13 and 15).
inline constexpr std::array<std::pair<const char*, int32_t>, 69> kMenuHelpContexts = {{
    {"File1", 14},
    {"Open1", 13},
    {"New1", 169},
    {"Merge1", 15},
    {"Save1", 16},
    {"SaveAs1", 17},
    {"Print1", 18},
    {"PrintSetup1", 19},
    {"LoadLibrary1", 20},
    {"LoadTextbook1", 192},
    {"StandAlone1", 187},
    {"Exit1", 21},
    {"Edit1", 23},
    {EditCommandItemName(TEditCommand::Undo), 24},
    {EditCommandItemName(TEditCommand::Cut), 25},
    {EditCommandItemName(TEditCommand::Copy), 26},
    {EditCommandItemName(TEditCommand::Paste), 27},
    {EditCommandItemName(TEditCommand::Clear), 28},
    {EditCommandItemName(TEditCommand::SelectAll), 29},
    {"Search1", 30},
    {"Find1", 31},
    {"Replace1", 32},
    {"Next1", 33},
    {"Options1", 34},
    {"VariableInformation1", 35},
    {"FunctionInfo1", 36},
    {"UnitSystem1", 37},
    {"StopCriteria1", 38},
    {"DefaultInfo1", 39},
    {"ShowDiagramToolBar", 197},
    {"Preferences1", 41},
    {"Calculate1", 42},
    {"ChecKFormat1", 43},
    {"Solve1", 44},
    {"SolveTable1", 45},
    {"UncertaintyPropagation1", 203},
    {"UncertaintyPropagationTable1", 204},
    {"MinMax1", 46},
    {"MinMaxTable1", 47},
    {"UpdateGuesses1", 48},
    {"ResetGuesses1", 49},
    {"Tables1", 50},
    {"NewParametricTable1", 51},
    {"AlterValues1", 52},
    {"InsertDeleteRuns1", 54},
    {"InsertDeleteVars1", 55},
    {"DeleteParametricTable1", 56},
    {"NewLookupTable1", 57},
    {"OpenLookupTable1", 58},
    {"SaveLookupTable1", 59},
    {"InsertDeleteLookupRows1", 60},
    {"InsertDeleteLookupCols1", 61},
    {"DeleteLookupTable1", 62},
    {"Plot1", 63},
    {"NewPlotWindow1", 64},
    {"OverlayPlot1", 65},
    {"ModifyPlot1", 66},
    {"ModifyAxes1", 67},
    {"ShowToolBar1", 231},
    {"DeletePlotWindow1", 70},
    {"PropertyPlot1", 71},
    {"CurveFit1", 72},
    {"Window1", 77},
    {"Tile1", 78},
    {"Cascade1", 79},
    {"Help1", 80},
    {"HelpIndex1", 81},
    {"UsingHelp1", 82},
    {"AboutVOQ1", 83},
}};

}  // namespace voq
