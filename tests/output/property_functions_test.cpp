// The property functions' descriptors against their users: the compiler's
// function table, the evaluator's and unit check's look-up by opcode and
// sub-code, the units a variable set alone takes, and the formatted
// equations. A row that one user does not know shows up here.
#include "model/property_functions.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "core/text_utils.h"
#include "language/language_state.h"
#include "language/property_calls.h"
#include "output/function_layouts.h"

namespace voq::testing {
namespace {

bool Family(const TPropertyFunctionDescriptor& row) { return row.Opcode == 216 || row.Opcode == 217; }

TEST(PropertyFunctionDescriptors, EveryUserAgreesWithEveryRow) {
  BuildPropertyFunctionTable();
  const auto rows = PropertyFunctionDescriptors();
  ASSERT_EQ(rows.size(), static_cast<size_t>(kPropertyFunctionCount));
  std::map<int32_t, std::set<int32_t>> searchOrders;
  for (size_t i = 0; i < rows.size(); ++i) {
    const TPropertyFunctionDescriptor& row = rows[i];
    const int32_t index = static_cast<int32_t>(i) + 1;
    SCOPED_TRACE(row.Name);
    // The compiler: the name finds its own row, whose record compiles the
    // row's opcode and sub-code.
    EXPECT_EQ(FindPropertyFunction(row.Name), index);
    EXPECT_EQ(PropertyFunctionName(index), row.Name);
    const auto& record = LanguageState.Catalogues.PropertyFunctionTable[static_cast<size_t>(index)];
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Name, UpperCaseText(row.Name));
    EXPECT_EQ(record->Opcode, row.Opcode);
    EXPECT_EQ(record->SubCode, row.SubCode);
    EXPECT_EQ(record->HelpContext, row.HelpContext);
    EXPECT_EQ(record->Example, std::to_string(row.Group));
    // The evaluator, the unit check and the layout find the compiled call's
    // row; a family call carries a sub-code, any other call none.
    EXPECT_EQ(PropertyFunctionOf(row.Opcode, row.SubCode), &row);
    EXPECT_EQ(Family(row), row.SubCode > 0);
    // The evaluator: a call with state arguments has a state operation, a
    // substance constant (the substance alone) a constant one.
    EXPECT_NE(row.State == nullptr, row.Constant == nullptr);
    EXPECT_EQ(row.Group < 0, row.Constant != nullptr);
    EXPECT_TRUE(!row.Reciprocal || row.State != nullptr);
    // The unit check: a name for its messages and a source for the units.
    ASSERT_NE(row.CheckName, nullptr);
    EXPECT_FALSE(std::string(row.CheckName).empty());
    if (row.CheckUnits == TPropertyResultUnits::kFixed) {
      EXPECT_TRUE(row.SiUnits != nullptr && row.EnglishUnits != nullptr);
    }
    if (row.CheckUnits == TPropertyResultUnits::kPropertyKind) {
      EXPECT_GT(row.UnitKind, 0);
    }
    // A variable set alone: a family call is found by its name in the
    // statement, so a family row with units is searched for, once in its
    // family's order; any other call is known by its opcode.
    const bool hasUnits = row.UnitKind != 0 || row.SiUnits != nullptr;
    if (Family(row) && hasUnits) {
      EXPECT_GT(row.TextSearchOrder, 0);
      EXPECT_TRUE(searchOrders[row.Opcode].insert(row.TextSearchOrder).second);
    }
    if (!Family(row)) {
      EXPECT_EQ(row.TextSearchOrder, 0);
    }
    // The formatted equations show every call by a name.
    ASSERT_NE(row.LayoutName, nullptr);
    EXPECT_FALSE(std::string(row.LayoutName).empty());
    if (Family(row)) {
      EXPECT_EQ(FamilyMemberName(row.Opcode, row.SubCode), row.LayoutName);
    }
  }
}

}  // namespace
}  // namespace voq::testing
