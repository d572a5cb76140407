/*
 * Fills two linked lists from the unit table and turns a click on a unit into a line giving its
 * size in base units. FormActivate restores the dimension remembered in UnitsState,
 * DimensionBoxClick refills the units list when the choice changes, and UnitsBoxClick converts
 * through ConvertUnitFactor. The base text is made from item 0 of the units list, so a dimension
 * must be shown before a unit can be converted.
 */
#include "units/unit_conversion_info.h"

#include <algorithm>
#include <cctype>

#include "core/calc_state.h"
#include "core/messages.h"
#include "core/text_utils.h"
#include "units/unit_expressions.h"
#include "units/units_state.h"

namespace voq {

// A formula with negative powers alone, "(/T)", gives "/sec". The dimensionless "()" gives empty
// text, which ConvertUnitFactor reads as factor 1 without dimensions.
std::string BaseUnitText(const std::string& formula) {
  std::string inner = formula;
  if (!inner.empty() && inner.front() == '(') inner.erase(0, 1);
  if (!inner.empty() && inner.back() == ')') inner.pop_back();
  std::string text;
  for (char c : inner) {
    switch (c) {
      case 'L': text += "m"; break;
      case 'M': text += "kg"; break;
      case 'T': text += "sec"; break;
      case 'D': text += "K"; break;
      case 'A': text += "radian"; break;
      case 'C': text += "coulomb"; break;
      default: text.push_back(c); break;
    }
  }
  return text;
}

void TConvertInfoModel::FillDimensionList() {
  Dimensions.clear();
  const TUnitDefinitionRecord* previous = nullptr;
  for (const TUnitDefinitionRecord* u = UnitsState.UnitTableHead; u != nullptr; u = u->Next) {
    if (previous == nullptr || u->DimensionName != previous->DimensionName) Dimensions.push_back(u->DimensionName);
    previous = u;
  }
}

// Scans the whole table, so both entries of a split dimension show the same full set of units. The
// formula comes from the first member's exponents; a name without members leaves both lists empty.
void TConvertInfoModel::ShowUnitsOfDimension(const std::string& name) {
  Units.clear();
  UnitRecords.clear();
  std::vector<const TUnitDefinitionRecord*> members;
  for (const TUnitDefinitionRecord* u = UnitsState.UnitTableHead; u != nullptr; u = u->Next) {
    if (u->DimensionName != name) continue;
    if (members.empty()) {
      Units.push_back(DimensionFormula(u->Exponents));
      UnitRecords.push_back(nullptr);
    }
    members.push_back(u);
  }
  // The formula stays the first item whatever the unit names sort like
  // ("%", "$" and "#" come before its parenthesis); only the units sort.
  std::stable_sort(members.begin(), members.end(), [](const TUnitDefinitionRecord* a, const TUnitDefinitionRecord* b) {
    return UpperCaseByLocale(a->Name) < UpperCaseByLocale(b->Name);
  });
  for (const TUnitDefinitionRecord* u : members) {
    Units.push_back(u->Name);
    UnitRecords.push_back(u);
  }
}

void TConvertInfoModel::FormActivate() {
  FillDimensionList();
  ConvValue.clear();
  Units.clear();
  UnitRecords.clear();
  DimensionIndex = -1;
  DimensionName.clear();
  if (Dimensions.empty()) return;
  // A table read again since may hold fewer dimensions.
  if (UnitsState.LastDimensionIndex < 0 || UnitsState.LastDimensionIndex >= static_cast<int32_t>(Dimensions.size()))
    UnitsState.LastDimensionIndex = 0;
  DimensionIndex = UnitsState.LastDimensionIndex;
  DimensionName = Dimensions[static_cast<size_t>(DimensionIndex)];
  ShowUnitsOfDimension(DimensionName);
}

bool TConvertInfoModel::DimensionBoxClick(int32_t index) {
  ConvValue.clear();
  if (index < 0 || index >= static_cast<int32_t>(Dimensions.size())) return false;
  DimensionIndex = index;
  // Clicking the shown dimension again just clears the conversion line, unless the units list is
  // empty and has to be filled.
  if (index == UnitsState.LastDimensionIndex && !Units.empty()) return false;
  UnitsState.LastDimensionIndex = index;
  DimensionName = Dimensions[static_cast<size_t>(index)];
  ShowUnitsOfDimension(DimensionName);
  return true;
}

void TConvertInfoModel::UnitsBoxClick(int32_t index) {
  ConvValue.clear();
  // Item 0 is the formula, not a unit, so it gives no conversion line, just like an empty
  // selection.
  if (index <= 0 || index >= static_cast<int32_t>(Units.size())) return;
  const std::string base = BaseUnitText(Units[0]);
  const std::string& unit = Units[static_cast<size_t>(index)];
  // Each conversion starts clean: an error left by an earlier one would
  // make this one return at once with its stale factor.
  CoreState.CalcErrorCode = 0;
  Extended factor = 1;
  std::string factorText;
  ConvertUnitFactor(unit, base, factor, factorText);
  // The error's text takes the place of the result, and the code is cleared so that it does not
  // block later work that tests CalcErrorCode.
  if (CoreState.CalcErrorCode != 0) {
    ConvValue = GetMessageText(CoreState.CalcErrorCode);
    CoreState.CalcErrorCode = 0;
    return;
  }
  ConvValue = "1 " + unit + " = " + factorText + " " + base;
}

}  // namespace voq
