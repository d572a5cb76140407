/*
 * Checks the variable store, name hash, list of unknowns, modules and equation records of a
 * program unit. The tests act on the shared ModelState and CoreState, mostly through the current
 * program unit, and read the results back from the same records. A name goes through the hash to a
 * variable number, counted from 1, and registering its use enters that number in the unit's list
 * of unknowns. Equation records made in one read can be offered to the next between BeginTestPass
 * and EndTestPass, where NewEquation returns true if it took one over and false if it made a new
 * one. Tests that switch the current unit, install caches or set the trial flag put these back
 * themselves.
 */
#include "model/program_units.h"
#include "model/property_caches.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "core/program_flags.h"
#include "core/search_path.h"
#include "language/store_fixture.h"
#include "model/compiled_code.h"

namespace voq::testing {
namespace {

class ProgramUnitsTest : public LanguageStoreTest {};

// Joins two bytes, low byte first. The result is unsigned, so a negative field has to be compared
// in two's complement: -3 reads as 65536 - 3 = 0xFFFD.
uint16_t Int16At(const uint8_t* b, size_t off) { return static_cast<uint16_t>(b[off] | (b[off + 1] << 8)); }

// Nearly all the fields get a value of their own, so that two swapped offsets or a field written
// at the wrong width show up as a mismatch.
TEST_F(ProgramUnitsTest, PackedVariableRecordHasFieldsAtStoredOffsets) {
  TVariableRecord v;
  v.Name = "Temp_1";
  v.Value = 1.0L;
  v.Guess = -2.5L;
  v.LowerLimit = -InfinityValue;
  v.UpperLimit = InfinityValue;
  v.Mark = 1;
  v.UnknownPosition = -3;
  v.Style = 2;
  // The two bytes differ so that their order can be checked: 0x02 must come first, at offset 75,
  // and 0x01 after it.
  v.Digits = 0x0102;
  v.Units = "kJ/kg-K";
  v.GuessVariable = 7;
  v.LowerVariable = 8;
  v.UpperVariable = 9;
  v.Block = 0x1234;
  v.ArrayRow = -32766;
  v.ArrayColumn = 11;
  v.DisplayCode = 1203;

  // Two bytes longer than the record and filled with 0xEE: a write past the end changes the spare
  // bytes, and padding that was skipped rather than zeroed would still read 0xEE.
  std::array<uint8_t, kStoredVariableSize + 2> buf{};
  buf.fill(0xEE);
  PackVariableRecord(v, buf.data());
  // Nothing is written beyond the 122 stored bytes.
  EXPECT_EQ(buf[122], 0xEE);
  EXPECT_EQ(buf[123], 0xEE);

  // Name: length byte, characters, then zero padding up to 31 bytes.
  EXPECT_EQ(buf[0], 6);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&buf[1]), 6), "Temp_1");
  EXPECT_EQ(buf[7], 0);
  // Offset 30 is the last byte of the name field, one length byte and 30 characters.
  EXPECT_EQ(buf[30], 0);
  // 1.0 as an 80-bit real: mantissa 0x8000000000000000, exponent word 0x3FFF.
  const uint8_t one[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
  // Four reals of ten bytes each follow the name, at 31, 41, 51 and 61, so the next field starts
  // at 71.
  for (int k = 0; k < 10; ++k) EXPECT_EQ(buf[31 + k], one[k]) << k;
  EXPECT_EQ(UnpackExtended(&buf[41]), -2.5L);
  EXPECT_EQ(UnpackExtended(&buf[51]), -InfinityValue);
  EXPECT_EQ(UnpackExtended(&buf[61]), InfinityValue);
  EXPECT_EQ(buf[71], 1);
  EXPECT_EQ(Int16At(buf.data(), 72), 0xFFFD);
  EXPECT_EQ(buf[74], 2);
  EXPECT_EQ(buf[75], 0x02);
  EXPECT_EQ(buf[76], 0x01);
  EXPECT_EQ(buf[77], 7);
  // The units field has the same shape as the name: a length byte at 77 and room for 30
  // characters, which puts the first 16-bit number after it at 77 + 31 = 108.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&buf[78]), 7), "kJ/kg-K");
  EXPECT_EQ(Int16At(buf.data(), 108), 7);
  EXPECT_EQ(Int16At(buf.data(), 110), 8);
  EXPECT_EQ(Int16At(buf.data(), 112), 9);
  EXPECT_EQ(Int16At(buf.data(), 114), 0x1234);
  EXPECT_EQ(Int16At(buf.data(), 116), 0x8002);  // -32766
  EXPECT_EQ(Int16At(buf.data(), 118), 11);
  // The last field takes bytes 120 and 121, which completes the 122.
  EXPECT_EQ(Int16At(buf.data(), 120), 1203);

  TVariableRecord back;
  UnpackVariableRecord(buf.data(), back);
  EXPECT_EQ(back.Name, v.Name);
  EXPECT_EQ(back.Value, v.Value);
  EXPECT_EQ(back.Guess, v.Guess);
  EXPECT_EQ(back.LowerLimit, v.LowerLimit);
  EXPECT_EQ(back.UpperLimit, v.UpperLimit);
  EXPECT_EQ(back.Mark, v.Mark);
  EXPECT_EQ(back.UnknownPosition, v.UnknownPosition);
  EXPECT_EQ(back.Style, v.Style);
  EXPECT_EQ(back.Digits, v.Digits);
  EXPECT_EQ(back.Units, v.Units);
  EXPECT_EQ(back.GuessVariable, v.GuessVariable);
  EXPECT_EQ(back.LowerVariable, v.LowerVariable);
  EXPECT_EQ(back.UpperVariable, v.UpperVariable);
  EXPECT_EQ(back.Block, v.Block);
  EXPECT_EQ(back.ArrayRow, v.ArrayRow);
  EXPECT_EQ(back.ArrayColumn, v.ArrayColumn);
  EXPECT_EQ(back.DisplayCode, v.DisplayCode);
  // BlankValue keeps its exact bits through the round trip.
  v.Value = BlankValue;
  PackVariableRecord(v, buf.data());
  UnpackVariableRecord(buf.data(), back);
  // Compared as bytes because the bit pattern is what matters here. Only ten bytes are taken: an
  // 80-bit real uses no more, and the rest of a long double is padding with no defined content.
  EXPECT_EQ(std::memcmp(&back.Value, &BlankValue, 10), 0);
}

TEST_F(ProgramUnitsTest, UnpackedLengthByteIsBoundedTo30) {
  // A length byte read from a file can claim more than the field holds. Unpacking has to cut it to
  // 30, or the text would run on into the fields behind it.
  std::array<uint8_t, kStoredVariableSize> buf{};
  buf.fill('A');
  buf[0] = 200;   // corrupt name length
  buf[77] = 255;  // corrupt units length
  TVariableRecord v;
  UnpackVariableRecord(buf.data(), v);
  EXPECT_EQ(v.Name.size(), 30u);
  EXPECT_EQ(v.Units.size(), 30u);
}

// The record is three ten-byte reals at 0, 10 and 20, a style byte at 30, a 16-bit digit count at
// 31 and the units text from 33. The digit count stands at an odd offset, so the fields are packed
// without alignment gaps and can't be read by laying a plain struct over them.
TEST_F(ProgramUnitsTest, LetterDefaultRecordLayout) {
  TLetterDefaultRecord d;
  d.Guess = 300;
  d.LowerLimit = 0;
  d.UpperLimit = 5000;
  d.Style = 1;
  d.Digits = 2;
  d.Units = "K";
  std::array<uint8_t, kStoredLetterDefaultSize> buf{};
  PackLetterDefaultRecord(d, buf.data());
  EXPECT_EQ(UnpackExtended(&buf[0]), 300.0L);
  EXPECT_EQ(UnpackExtended(&buf[10]), 0.0L);
  EXPECT_EQ(UnpackExtended(&buf[20]), 5000.0L);
  EXPECT_EQ(buf[30], 1);
  EXPECT_EQ(Int16At(buf.data(), 31), 2);
  EXPECT_EQ(buf[33], 1);
  EXPECT_EQ(buf[34], 'K');
  TLetterDefaultRecord back;
  UnpackLetterDefaultRecord(buf.data(), back);
  EXPECT_EQ(back.Guess, 300.0L);
  EXPECT_EQ(back.UpperLimit, 5000.0L);
  EXPECT_EQ(back.Digits, 2);
  EXPECT_EQ(back.Units, "K");
}

TEST_F(ProgramUnitsTest, NewVariableTakesLetterDefaults) {
  // The defaults are indexed by letter from A = 0, so T is entry 19. The variable added below
  // starts with a small t and must still find this entry.
  TLetterDefaultRecord& t = ModelState.LetterDefaults['T' - 'A'];
  t.Guess = 300;
  t.LowerLimit = 200;
  t.UpperLimit = 2000;
  t.Style = 1;
  t.Digits = 2;
  t.Units = "K";
  AddVariable("t_in");
  TVariableRecord* v = Var(1);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->Name, "t_in");
  EXPECT_EQ(v->UpperName, "T_IN");
  EXPECT_EQ(v->Guess, 300.0L);
  EXPECT_EQ(v->LowerLimit, 200.0L);
  EXPECT_EQ(v->UpperLimit, 2000.0L);
  EXPECT_EQ(v->Style, 1);
  EXPECT_EQ(v->Digits, 2);
  EXPECT_EQ(v->Units, "K");
  EXPECT_TRUE(IsBlank(v->Value));
  EXPECT_EQ(v->DisplayCode, 1);
  EXPECT_EQ(v->ArrayRow, -32766);
  EXPECT_EQ(v->UncertaintyKind, -32760);
  EXPECT_TRUE(IsBlank(v->Uncertainty));
  EXPECT_EQ(v->IsString, 0);
}

// A name with a dollar sign makes a string variable, also when a subscript follows the sign as in
// n$[3]. Its value and guess are 1, and the guess of 50 set for the letter N must not get through.
TEST_F(ProgramUnitsTest, StringVariableStartsAsFirstStringConstant) {
  ModelState.LetterDefaults['N' - 'A'].Guess = 50;
  for (const char* name : {"name$", "n$[3]"}) {
    AddVariable(name);
    // The newest variable has the highest number, so the count serves as its index: 1 in the first
    // round, 2 in the second.
    TVariableRecord* v = Var(ModelState.CurrentProgramUnit->VariableCount);
    EXPECT_EQ(v->IsString, 1) << name;
    EXPECT_EQ(v->Value, 1.0L) << name;
    EXPECT_EQ(v->Guess, 1.0L) << name;
    EXPECT_EQ(v->Style, 4) << name;
    EXPECT_EQ(v->Digits, 0) << name;
  }
}

// Style 2 in the letter defaults becomes style 3 with display code 0 in the variable. The second
// half reaches display code 0 by another way: q has no hidden style, but it is added while
// included text is being read.
TEST_F(ProgramUnitsTest, HiddenLetterStyleMakesVariableUnlisted) {
  ModelState.LetterDefaults['H' - 'A'].Style = 2;
  AddVariable("h");
  EXPECT_EQ(Var(1)->Style, 3);
  EXPECT_EQ(Var(1)->DisplayCode, 0);
  ModelState.ReadingIncludedText = true;
  AddVariable("q");
  EXPECT_EQ(Var(2)->DisplayCode, 0);
}

// The array is matched without regard to case: p[2] takes its units from P[1].
TEST_F(ProgramUnitsTest, ArrayElementTakesUnitsOfItsArray) {
  AddVariable("P[1]");
  Var(1)->Units = "kPa";
  AddVariable("p[2]");
  EXPECT_EQ(Var(2)->Units, "kPa");
}

// Only another element counts as the source of units. P[1] stays without units beside a plain P in
// kPa, and P[2] then takes bar from P[1], not kPa from P.
TEST_F(ProgramUnitsTest, PlainVariableNamedLikeAnArrayLendsNoUnits) {
  AddVariable("P");
  Var(1)->Units = "kPa";
  AddVariable("P[1]");
  EXPECT_EQ(Var(2)->Units, "");
  Var(2)->Units = "bar";
  AddVariable("P[2]");
  EXPECT_EQ(Var(3)->Units, "bar");
}

// The hash of a name, worked by hand from the formula
// f = a + 1024 b + 32 e + 16 d (+ 3 c[L-2] - 20 when L > 3), slot = |f mod 14000| + 1.
TEST_F(ProgramUnitsTest, HashHomeSlotFollowsFormula) {
  // The slots are the sums below taken modulo 14000, plus 1. For X, 92360 - 6 x 14000 = 8360,
  // which gives slot 8361; for AB, 67169 - 4 x 14000 = 11169, which gives 11170.
  struct Case {
    const char* name;
    int32_t slot;
  } cases[] = {
      // "X": a = 56, b = 88, e = -31, d = 199: 56 + 90112 - 992 + 3184 = 92360.
      {"X", 8361},
      // "X[12]": b = '1' (two before "]") = 49, e = -28, d = '[' - 32 = 59,
      // 56 + 50176 - 896 + 944 + (3*49 - 20) = 50407.
      {"X[12]", 8408},
      // "AB": a = 33, b = 66, e = -31, d = 34: 33 + 67584 - 992 + 544 = 67169.
      {"AB", 11170},
      // "ABCD": a = 33, b = 68, e = -29, d = 34, c[2] = 'B':
      // 33 + 69632 - 928 + 544 + 178 = 69459.
      {"ABCD", 13460},
  };
  for (const Case& c : cases) EXPECT_EQ(VarHashHome(c.name), c.slot) << c.name;
  // Only the first 30 characters count.
  std::string longName(30, 'Q');
  // The two names differ only in character 31, so they must share a home slot.
  EXPECT_EQ(VarHashHome(longName + "Z"), VarHashHome(longName));
}

TEST_F(ProgramUnitsTest, CollidingNamesProbeToNextSlot) {
  // Two names with the same home slot, found through the formula.
  std::string first = "AA";
  std::string second;
  // By the formula AA gives 33 + 66560 - 992 + 528 = 66129, and 66129 - 56000 + 1 = slot 10130.
  // The second name is then expected in 10131.
  int32_t home = VarHashHome(first);
  // Searches names of three characters until one has the same home. The inner break leaves only
  // the innermost loop; the outer two stop because second is no longer empty.
  for (char c1 = 'A'; c1 <= 'Z' && second.empty(); ++c1) {
    for (char c2 = '0'; c2 <= 'z' && second.empty(); ++c2) {
      for (char c3 = '0'; c3 <= 'z'; ++c3) {
        std::string s{c1, c2, c3};
        if (VarHashHome(s) == home) {
          second = s;
          break;
        }
      }
    }
  }
  ASSERT_FALSE(second.empty());
  AddVariable(first);
  AddVariable(second);
  // A slot holds the number of the variable, not its name. The name added first keeps the home
  // slot and the later one moves on by one, with slot 1 following slot 14000.
  EXPECT_EQ(ModelState.CurrentProgramUnit->NameHash[home], 1);
  EXPECT_EQ(ModelState.CurrentProgramUnit->NameHash[home == 14000 ? 1 : home + 1], 2);
  EXPECT_EQ(FindVariable(first), 1);
  EXPECT_EQ(FindVariable(second), 2);
}

TEST_F(ProgramUnitsTest, ProbeSkipsNegativeSlotsAndWrapsAfterTheLast) {
  // Find a name whose home is the last slot.
  std::string name;
  for (char c1 = 'A'; c1 <= 'Z' && name.empty(); ++c1)
    for (char c2 = '0'; c2 <= 'z' && name.empty(); ++c2)
      for (char c3 = '0'; c3 <= 'z'; ++c3) {
        std::string s{c1, c2, c3};
        if (VarHashHome(s) == 14000) {
          name = s;
          break;
        }
      }
  ASSERT_FALSE(name.empty());
  ModelState.CurrentProgramUnit->NameHash[14000] = -1;
  // A negative slot is neither free nor a match, so the probe passes over it. Slots run from 1 to
  // 14000, which makes 1 the next one; slot 0 is not part of the table.
  EXPECT_EQ(VarHashSlot(name), 1);
  AddVariable(name);
  EXPECT_EQ(ModelState.CurrentProgramUnit->NameHash[1], 1);
  EXPECT_EQ(FindVariable(name), 1);
}

// The slot the name hash gives by the plain probe, without the store's
// look-up aids: from the home slot to the first slot that is empty or holds
// the name.
int32_t PlainProbe(const std::string& upper) {
  // The name must already be in upper case, because it is compared with UpperName as it stands.
  // The loop has no other end than a match or an empty slot; with at most 10,000 variables in
  // 14,000 slots there is an empty one left, as long as few slots are marked negative.
  int32_t slot = VarHashHome(upper);
  for (;;) {
    int32_t v = ModelState.CurrentProgramUnit->NameHash[slot];
    if (v == 0) return slot;
    // The sign is tested first: a negative entry is no index into VariableHandles.
    if (v > 0 && ModelState.CurrentProgramUnit->VariableHandles[v]->UpperName == upper) return slot;
    slot = slot == 14000 ? 1 : slot + 1;
  }
}

TEST_F(ProgramUnitsTest, CrowdedTableGivesTheSlotsOfThePlainProbe) {
  // Numbered names share their home slots in long runs: every look-up, of a
  // stored name or of one still to come, must land where the plain probe does.
  ModelState.CurrentProgramUnit->NameHash[700] = -1;  // a freed slot inside a run
  for (int i = 0; i < 3000; ++i) {
    std::string name = "V" + std::to_string(i);
    // Asked before the name is added, so this checks the slot a new name is about to get. Both
    // functions must see the same table, hence the order.
    ASSERT_EQ(VarHashSlot(name), PlainProbe(name)) << name;
    AddVariable(name);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
  }
  for (int i = 0; i < 3000; i += 7) {
    std::string name = "V" + std::to_string(i);
    EXPECT_EQ(VarHashSlot(name), PlainProbe(name)) << name;
    // V0 was added first and is variable 1, so the number is one more than the number in the name.
    EXPECT_EQ(FindVariable(name), i + 1);
  }
  // These hundred names were never added. The look-up has to run to the end of the occupied run
  // and answer 0.
  for (int i = 3000; i < 3100; ++i) {
    std::string name = "V" + std::to_string(i);
    EXPECT_EQ(VarHashSlot(name), PlainProbe(name)) << name;
    EXPECT_EQ(FindVariable(name), 0);
  }
}

// After the store is cleared every slot is empty again: what the look-up
// aids knew of occupied runs must go with it.
TEST_F(ProgramUnitsTest, ClearedStoreProbesFromEmptySlotsAgain) {
  for (int i = 0; i < 1500; ++i) AddVariable("V" + std::to_string(i));
  ClearVariableStore(ModelState.CurrentProgramUnit);
  // Added back in another order and with gaps, 1499, 1496, 1493 and so on, so that old numbers or
  // old run lengths can't give the right answer by chance.
  for (int i = 1499; i >= 0; i -= 3) {
    std::string name = "V" + std::to_string(i);
    ASSERT_EQ(VarHashSlot(name), PlainProbe(name)) << name;
    AddVariable(name);
  }
  EXPECT_EQ(FindVariable("V1499"), 1);
  // The first name added to an empty table must sit in its home slot. If a run from before the
  // clearing were still remembered, it would land further on.
  EXPECT_EQ(ModelState.CurrentProgramUnit->NameHash[VarHashHome("V1499")], 1);
  // 1498 is not among the names added back, so it must be gone although it was stored before the
  // clearing.
  EXPECT_EQ(FindVariable("V1498"), 0);
}

TEST_F(ProgramUnitsTest, FindVariableIgnoresCaseAndUsesFirst30Characters) {
  std::string name30 = "Very_long_variable_name_of_30c";
  ASSERT_EQ(name30.size(), 30u);
  AddVariable("Alpha");
  AddVariable(name30 + "X");  // stored under its first 30 characters
  EXPECT_EQ(Var(2)->Name, name30);
  EXPECT_EQ(FindVariable("ALPHA"), 1);
  EXPECT_EQ(FindVariable("alpha"), 1);
  // The name differs from the stored one only in character 31, which is cut off before the
  // look-up.
  EXPECT_EQ(FindVariable(name30 + "Y"), 2);
  EXPECT_EQ(FindVariable(UpperCaseName(name30)), 2);
  EXPECT_EQ(FindVariable("Beta"), 0);
}

// The table holds 10,000 variables; a limit set above it stops there too.
TEST_F(ProgramUnitsTest, TenThousandAndFirstVariableIsError70) {
  // The second limit is 10,005. The error must still come at variable 10,001, and its message must
  // name 10000, the number that really applies.
  for (int32_t limit : {kMaxVariablesPerUnit, kMaxVariablesPerUnit + 5}) {
    SCOPED_TRACE(limit);
    FreshStore();
    ModelState.MaxVariables = limit;
    for (int i = 1; i <= 10000; ++i) {
      ASSERT_EQ(FindOrAddVariable("v" + std::to_string(i), -1, -1), i);
    }
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_EQ(ModelState.CurrentProgramUnit->VariableCount, 10000);
    EXPECT_EQ(FindOrAddVariable("one_too_many", -1, -1), 0);
    EXPECT_EQ(CoreState.CalcErrorCode, 70);
    EXPECT_EQ(CoreState.MessageArgs[1], "10000");
    EXPECT_EQ(CoreState.MessageHelpContext, 17);
    EXPECT_EQ(ModelState.CurrentProgramUnit->VariableCount, 10000);
    // The full store still finds every name (the hash never fills).
    CoreState.CalcErrorCode = 0;
    // Samples 1, 998, 1995 and so on. The names were added with a small v and are looked up with a
    // capital one.
    for (int i = 1; i <= 10000; i += 997) EXPECT_EQ(FindVariable("V" + std::to_string(i)), i);
    EXPECT_EQ(FindVariable("one_too_many"), 0);
  }
}

// The third call finds b under another spelling: it returns the number 1 again, adds no unknown
// and leaves the name as first written.
TEST_F(ProgramUnitsTest, RegisterVariableUseOrdersUnknownsAndKeepsFirstSpelling) {
  EXPECT_EQ(FindOrAddVariable("b", -1, -1), 1);
  EXPECT_EQ(FindOrAddVariable("a", -1, -1), 2);
  EXPECT_EQ(FindOrAddVariable("B", -1, -1), 1);
  TProgramUnitRecord* u = ModelState.CurrentProgramUnit;
  EXPECT_EQ(u->UnknownCount, 2);
  EXPECT_EQ(u->UnknownList[1], 1);
  EXPECT_EQ(u->UnknownList[2], 2);
  EXPECT_EQ(u->UsedVariableCount, 2);
  EXPECT_EQ(Var(1)->UnknownPosition, 1);
  EXPECT_EQ(Var(2)->UnknownPosition, 2);
  EXPECT_EQ(Var(1)->Name, "b");

  // A determined variable is not entered again.
  Var(2)->UnknownPosition = -1;
  // The position was overwritten with -1 just before, yet the entry still has to leave the list.
  // Removal can't rely on UnknownPosition alone to find it.
  RemoveFromVarOrder(2);
  EXPECT_EQ(u->UnknownCount, 1);
  RegisterVariableUse(2, "A");
  EXPECT_EQ(u->UnknownCount, 1);
  // Removing a variable that is not listed changes nothing.
  RemoveFromVarOrder(2);
  EXPECT_EQ(u->UnknownCount, 1);
}

// The list and UnknownPosition describe the same order from two sides and have to change together.
// With a gone, b and c move from places 2 and 3 to 1 and 2, in the list and in their own records.
TEST_F(ProgramUnitsTest, RemoveFromVarOrderMovesLaterUnknownsForward) {
  for (const char* n : {"a", "b", "c"}) FindOrAddVariable(n, -1, -1);
  RemoveFromVarOrder(1);
  TProgramUnitRecord* u = ModelState.CurrentProgramUnit;
  EXPECT_EQ(u->UnknownCount, 2);
  EXPECT_EQ(u->UnknownList[1], 2);
  EXPECT_EQ(u->UnknownList[2], 3);
  EXPECT_EQ(Var(2)->UnknownPosition, 1);
  EXPECT_EQ(Var(3)->UnknownPosition, 2);
}

// Removals inside a pass of many leave gaps that the end closes: the list
// and the positions are those of removing one at a time (a, b, c, d, e less
// b and d: a, c, e at 1, 2, 3), and a removal asked twice or of a variable
// not listed changes nothing. A variable entered in between goes after the
// last one still listed.
TEST_F(ProgramUnitsTest, RemovalsOfAPassCloseTheGapsAtItsEnd) {
  for (const char* n : {"a", "b", "c", "d", "e"}) FindOrAddVariable(n, -1, -1);
  TProgramUnitRecord* u = ModelState.CurrentProgramUnit;
  ASSERT_TRUE(BeginVarOrderRemovals(*u));
  // A pass is already open, so the second call answers false. Only the caller that got true is to
  // end the pass.
  EXPECT_FALSE(BeginVarOrderRemovals(*u));
  RemoveFromVarOrder(4);
  RemoveFromVarOrder(2);
  RemoveFromVarOrder(2);
  // The count drops at once, 5 - 2 = 3, while the gaps are still open. The repeated removal of b
  // must not lower it again.
  EXPECT_EQ(u->UnknownCount, 3);
  EndVarOrderRemovals(*u);
  EXPECT_EQ(u->UnknownCount, 3);
  EXPECT_EQ(u->UnknownList[1], 1);
  EXPECT_EQ(u->UnknownList[2], 3);
  EXPECT_EQ(u->UnknownList[3], 5);
  EXPECT_EQ(Var(1)->UnknownPosition, 1);
  EXPECT_EQ(Var(3)->UnknownPosition, 2);
  EXPECT_EQ(Var(5)->UnknownPosition, 3);

  ASSERT_TRUE(BeginVarOrderRemovals(*u));
  RemoveFromVarOrder(1);
  // A new unknown needs a definite last place, so entering f closes the gaps first: UnknownSlots
  // is empty before the pass has ended, and f goes to place 3 after c and e.
  FindOrAddVariable("f", -1, -1);
  EXPECT_TRUE(u->UnknownSlots.empty());
  EXPECT_EQ(u->UnknownCount, 3);
  EXPECT_EQ(u->UnknownList[1], 3);
  EXPECT_EQ(u->UnknownList[2], 5);
  EXPECT_EQ(u->UnknownList[3], 6);
  EXPECT_EQ(Var(6)->UnknownPosition, 3);
  // The gaps were closed by the entry of f, so ending the pass now must change nothing.
  EndVarOrderRemovals(*u);
  EXPECT_EQ(u->UnknownCount, 3);
}

TEST_F(ProgramUnitsTest, ModuleVariableStartsFromMainProgramVariable) {
  FindOrAddVariable("T", -1, -1);
  TVariableRecord* main = Var(1);
  main->Guess = 350;
  main->LowerLimit = 273;
  main->UpperLimit = 400;
  main->Units = "K";
  main->UnitsInferred = 1;

  TProgramUnitRecord* mod = FindOrCreateModule("Pump");
  ASSERT_NE(mod, nullptr);
  // The main program is unit 0, so the first module gets index 1.
  EXPECT_EQ(mod->UnitIndex, 1);
  EXPECT_EQ(mod->BlockEnd, 32766);
  EXPECT_EQ(mod->ArgumentList->Kind, -20);
  EXPECT_TRUE(mod->RowHeads.empty());
  EXPECT_FALSE(ModelState.MainProgramUnit->RowHeads.empty());
  EXPECT_EQ(FindOrCreateModule("PUMP"), mod);

  ModelState.CurrentProgramUnit = mod;
  // Each unit numbers its own variables: t is variable 1 of the module, separate from variable 1
  // of the main program, and found there without regard to case.
  EXPECT_EQ(FindOrAddVariable("t", -1, -1), 1);
  TVariableRecord* local = mod->Variable(1);
  EXPECT_EQ(local->Guess, 350.0L);
  EXPECT_EQ(local->LowerLimit, 273.0L);
  EXPECT_EQ(local->UpperLimit, 400.0L);
  EXPECT_EQ(local->Units, "K");
  // Guess, limits and units are copied, but not the mark that the units were inferred.
  EXPECT_EQ(local->UnitsInferred, 0);
  EXPECT_EQ(ModelState.CurrentProgramUnit, mod);

  // A variable named like its own module is error 253; the look-up still answers.
  CoreState.CalcErrorCode = 0;
  EXPECT_EQ(FindVariable("pump"), 0);
  EXPECT_EQ(CoreState.CalcErrorCode, 253);
  EXPECT_EQ(CoreState.MessageArgs[1], "Module Pump");
  EXPECT_EQ(CoreState.MessageArgs[2], "Pump");
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
}

TEST_F(ProgramUnitsTest, ModuleLookUpOffersTheProgramDirectoryToTheSearchPath) {
  // The search path and program directory are shared by the whole test program, so they are saved
  // here and put back at the end.
  const std::vector<std::string> savedPath = CoreState.SearchPathList;
  const std::string savedDirectory = CoreState.ProgramDirectory;
  CoreState.SearchPathList.clear();
  // The temporary directory serves because it exists on the machine running the test;
  // temp_directory_path reports an error otherwise.
  CoreState.ProgramDirectory = std::filesystem::temp_directory_path().string();
  FindOrCreateModule("Pump");
  ASSERT_EQ(CoreState.SearchPathList.size(), 1u);
  EXPECT_EQ(CoreState.SearchPathList[0], CoreState.ProgramDirectory);
  // Found again: offered again, listed once.
  FindOrCreateModule("PUMP");
  EXPECT_EQ(CoreState.SearchPathList.size(), 1u);
  CoreState.ProgramDirectory = savedDirectory;
  CoreState.SearchPathList = savedPath;
}

// A unit counts as a library unit if LoadingLibrary was set when it was created. Of A, LibUnit and
// C only LibUnit stays, and its index falls from 2 to 1 to match its new place in the list. It is
// kept but no longer marked as defined.
TEST_F(ProgramUnitsTest, DisposeModuleUnitsKeepsLibraryUnitsAndRenumbers) {
  FindOrCreateModule("A");
  CoreState.LoadingLibrary = true;
  TProgramUnitRecord* lib = FindOrCreateModule("LibUnit");
  CoreState.LoadingLibrary = false;
  FindOrCreateModule("C");
  lib->Defined = 1;
  DisposeModuleUnits();
  ASSERT_EQ(ModelState.ProgramUnitList.size(), 2u);
  EXPECT_EQ(ModelState.ProgramUnitList[1], lib);
  EXPECT_EQ(lib->UnitIndex, 1);
  EXPECT_EQ(lib->Defined, 0);
  EXPECT_EQ(ModelState.MainProgramUnit->BlockStart, 0);
}

// Clearing drops what a compile produced: the equations, the places among the unknowns, array rows
// and call values. The variables themselves stay with their values and guesses, so that the next
// compile can start from them.
TEST_F(ProgramUnitsTest, ClearCompiledEquationsKeepsValuesAndGuesses) {
  FindOrAddVariable("x", -1, -1);
  Var(1)->Value = 5;
  Var(1)->Guess = 7;
  Var(1)->ArrayRow = 3;
  ASSERT_FALSE(NewEquation("x=5", 1));
  ASSERT_NE(ModelState.MainProgramUnit->FirstEquation, nullptr);
  ModelState.MainProgramUnit->CallValues[4] = 2;
  ClearCompiledEquations();
  EXPECT_EQ(ModelState.MainProgramUnit->FirstEquation, nullptr);
  EXPECT_EQ(ModelState.MainProgramUnit->LastEquation, nullptr);
  EXPECT_EQ(ModelState.CurrentEquation, nullptr);
  EXPECT_EQ(Var(1)->Value, 5.0L);
  EXPECT_EQ(Var(1)->Guess, 7.0L);
  EXPECT_EQ(Var(1)->UnknownPosition, 0);
  EXPECT_EQ(Var(1)->ArrayRow, -32766);
  EXPECT_TRUE(IsBlank(ModelState.MainProgramUnit->CallValues[4]));
  EXPECT_EQ(ModelState.MainProgramUnit->VariableCount, 1);
}

// Counts the two kinds of clearing apart, so that a compile which wrongly did the reset meant for
// a new document would be noticed.
struct RecordingCaches : PropertyCaches {
  int compileClears = 0;
  int documentResets = 0;
  void ClearStateCaches() override { ++compileClears; }
  void ResetStateCachesForNewDocument() override { ++documentResets; }
};

TEST_F(ProgramUnitsTest, ClearCompiledEquationsClearsPropertyCaches) {
  RecordingCaches caches;
  SetPropertyCaches(&caches);
  ClearCompiledEquations();
  // SetPropertyCaches holds only a pointer to the local object, so it must be withdrawn before
  // that object goes out of scope.
  SetPropertyCaches(nullptr);
  EXPECT_EQ(caches.compileClears, 1);
  EXPECT_EQ(caches.documentResets, 0);
}

// An equation record owns its chains: a copy would free them twice.
static_assert(!std::is_copy_constructible_v<TEquationRecord> && !std::is_copy_assignable_v<TEquationRecord>);

TEST_F(ProgramUnitsTest, DisposeEquationRecordFreesOwnedChainsAndReturnsNext) {
  // The count rises in the destructor, which runs through the virtual destructor of the base. It
  // therefore shows that both links of the chain were freed, not just the first.
  struct CountedSubstance : TSubstanceBase {
    int* counter;
    explicit CountedSubstance(int* c) : counter(c) {}
    ~CountedSubstance() override { ++*counter; }
  };
  int destroyed = 0;
  auto* e = new TEquationRecord();
  auto* next = new TEquationRecord();
  e->Next = next;
  e->Text = "x=1";
  auto* s1 = new CountedSubstance(&destroyed);
  s1->Next = new CountedSubstance(&destroyed);
  e->SubstanceChain = s1;
  e->CallLists = new TArgumentListRecord();
  e->CallLists->Next = new TArgumentListRecord();
  e->SeriesChain = new TSumRecord();
  e->IntegralTerms = new TIntegralTermRecord();
  // The pair points at the next record but does not own it. If disposing e freed it as well, the
  // second disposal below would free it twice.
  e->BranchPair = new TBranchPair{next, nullptr};
  e->DuplicateDescription = new TDuplicateDescription();
  e->DuplicateDescription->Equation = new TEquationRecord();
  e->DuplicateDescription->Loops = new TDuplicateDescriptionLoop();
  // DisposeEquationRecord changes the pointer it is given to the following record, or to null
  // after the last one. A separate variable takes that change.
  TEquationRecord* h = e;
  DisposeEquationRecord(h);
  EXPECT_EQ(h, next);
  EXPECT_EQ(destroyed, 2);
  DisposeEquationRecord(h);
  EXPECT_EQ(h, nullptr);
}

TEST_F(ProgramUnitsTest, NewEquationLinksRecordsAndTakesPositions) {
  CoreState.CalcErrorStart = 10;
  CoreState.CalcErrorEnd = 14;
  ModelState.ReadingIncludedText = true;
  NewEquation("a=1", 3);
  TEquationRecord* first = ModelState.CurrentEquation;
  EXPECT_EQ(first->TextStart, 10);
  // CalcErrorEnd names the last character and TextEnd the place after it, so 14 becomes 15.
  EXPECT_EQ(first->TextEnd, 15);
  EXPECT_EQ(first->LineNumber, 3);
  EXPECT_EQ(first->NotFromWindow, 1);
  EXPECT_TRUE(first->Code.empty());
  EXPECT_TRUE(first->Constants.empty());
  EXPECT_TRUE(first->StringOperands.empty());
  EXPECT_EQ(first->TrySolveAlone, 1);
  EXPECT_TRUE(IsBlank(first->Residual));
  EXPECT_TRUE(ModelState.MainStatementSeen);
  NewEquation("b=2", 4);
  EXPECT_EQ(ModelState.MainProgramUnit->FirstEquation, first);
  EXPECT_EQ(first->Next, ModelState.CurrentEquation);
  EXPECT_EQ(ModelState.MainProgramUnit->LastEquation, ModelState.CurrentEquation);

  // A trial compile links nothing.
  ModelState.TrialCompile = true;
  NewEquation("c=3", 5);
  TEquationRecord* trial = ModelState.CurrentEquation;
  ModelState.TrialCompile = false;
  EXPECT_EQ(first->Next->Next, nullptr);
  // The trial record is in no list, so nothing else would free it.
  DisposeEquationRecord(trial);
}

TEST_F(ProgramUnitsTest, TildeMarkedRecordsAreNeverReused) {
  NewEquation("a=b", 1);
  ModelState.CurrentEquation->Text = "a=b";
  PrefixTildeToText(ModelState.CurrentEquation);
  // The second call must not add a second tilde.
  PrefixTildeToText(ModelState.CurrentEquation);
  EXPECT_EQ(*ModelState.CurrentEquation->Text, "~a=b");
  BeginTestPass();
  // The marked record was the only one, so dropping it leaves nothing to take over. The same text
  // is then compiled into a new record.
  EXPECT_EQ(ModelState.ReusableEquations, nullptr);
  EXPECT_FALSE(NewEquation("a=b", 1));
  EndTestPass();
}

// Every marked record goes, however many statements come before it.
TEST_F(ProgramUnitsTest, PurgeReachesMarkedRecordsBeyondTheVariableCount) {
  // 10,001 records are one more than a unit can have variables. Only the last gets the mark, so a
  // purge that stopped at 10,000 would miss exactly that one.
  for (int i = 0; i < 10001; ++i) {
    NewEquation("a=b", 1);
    ModelState.CurrentEquation->Text = "a=b";
  }
  PrefixTildeToText(ModelState.CurrentEquation);
  BeginTestPass();
  int32_t count = 0;
  bool marked = false;
  for (TEquationRecord* r = ModelState.ReusableEquations; r != nullptr; r = r->Next) {
    ++count;
    marked = marked || (*r->Text)[0] == '~';
  }
  EXPECT_EQ(count, 10000);
  EXPECT_FALSE(marked);
  EndTestPass();
}

// A record taken over registers the variables its code reads, in code order,
// up to the CALL output list (whose words are argument codes, not operands),
// then the integration variables of its INTEGRAL terms.
TEST_F(ProgramUnitsTest, TakenOverRecordRegistersItsVariablesUpToTheOutputList) {
  // AddVariable stores the names without entering them among the unknowns, so the list checked
  // below comes from the takeover alone.
  for (const char* n : {"a", "b", "c", "t"}) AddVariable(n);
  NewEquation("a=b", 1);
  TEquationRecord* kept = ModelState.CurrentEquation;
  kept->Text = "a=b";
  // Variable 2 is read first, then variable 1 as a complex operand. The 3 stands after
  // CodeOutputList and must not be registered, and variable 4 follows from the integral term,
  // which makes the expected order 2, 1, 4.
  kept->Code = {CodeVariable, 2, CodeComplexVariable, 1, OpEqual, CodeOutputList, CodeVariable, 3, -22};
  kept->IntegralTerms = new TIntegralTermRecord();
  kept->IntegralTerms->IntegrationVariable = 4;
  // Set so that the takeover can be seen to clear it; the result of an earlier solution must not
  // carry over.
  kept->SolvedAlone = 1;
  BeginTestPass();
  ASSERT_TRUE(NewEquation("a=b", 1));
  TProgramUnitRecord* u = ModelState.CurrentProgramUnit;
  ASSERT_EQ(u->UnknownCount, 3);
  EXPECT_EQ(u->UnknownList[1], 2);
  EXPECT_EQ(u->UnknownList[2], 1);
  EXPECT_EQ(u->UnknownList[3], 4);
  EXPECT_EQ(Var(3)->UnknownPosition, 0);
  EXPECT_EQ(ModelState.CurrentEquation->SolvedAlone, 0);
  EXPECT_EQ(ModelState.ReusableEquations, nullptr);
  EndTestPass();
}

// The first statement of a read taken over inside a routine body or a MODULE,
// with no main-program statement after it: the record moves into the body,
// and the main program must keep no trace of it, neither after the read nor
// for the next one.
TEST_F(ProgramUnitsTest, HeadTakenOverInABodyLeavesTheMainProgramNoStaleRecord) {
  struct BodyCase {
    const char* body;
    // Enters the body as its reader does; returns the unit whose list the
    // record joins, or null where the routine record keeps it.
    TProgramUnitRecord* (*enter)();
    void (*leave)();
  };
  const BodyCase cases[] = {
      {"FUNCTION",
       [] {
         ModelState.CompilingFunctionIndex = 1;
         return static_cast<TProgramUnitRecord*>(nullptr);
       },
       [] {
         ModelState.CompilingFunctionIndex = 0;
         ModelState.MainProgramUnit->LastEquation = nullptr;  // the reader restores the main list's end
       }},
      {"MODULE",
       [] {
         TProgramUnitRecord* module = FindOrCreateModule("Pump");
         ModelState.CurrentProgramUnit = module;
         ModelState.ModuleNesting = module->UnitIndex;
         return module;
       },
       [] {
         ModelState.ModuleNesting = 0;
         ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
       }},
  };
  for (const BodyCase& c : cases) {
    SCOPED_TRACE(c.body);
    FreshStore();
    for (const char* text : {"a=b", "c=d"}) {
      NewEquation(text, 1);
      ModelState.CurrentEquation->Text = text;
      // The code must not be empty: the address of its storage is used below to recognise the
      // record.
      ModelState.CurrentEquation->Code = {CodeConstant, CodeConstant, OpEqual};
    }
    // The storage of Code is remembered rather than the record's address. Moving a vector hands on
    // its storage, so the check holds even if the contents move to another record.
    const int32_t* headCode = ModelState.MainProgramUnit->FirstEquation->Code.data();
    BeginTestPass();
    // The body is entered after the pass has begun, when the old statements are already waiting to
    // be reused.
    TProgramUnitRecord* owner = c.enter();
    ASSERT_TRUE(NewEquation("a=b", 1));
    TEquationRecord* taken = ModelState.CurrentEquation;
    c.leave();
    EndTestPass();
    EXPECT_EQ(taken->Code.data(), headCode);
    if (owner != nullptr) {
      EXPECT_EQ(owner->FirstEquation, taken);
    }
    // The second statement, c=d, was not read again, so it goes at the end of the pass and the
    // main list is empty.
    EXPECT_EQ(ModelState.MainProgramUnit->FirstEquation, nullptr);
    EXPECT_EQ(ModelState.ReusableEquations, nullptr);
    // A second pass would pick up whatever the main program still pointed to, including a record
    // that now belongs to the body.
    BeginTestPass();
    EXPECT_EQ(ModelState.ReusableEquations, nullptr);
    EndTestPass();
    // In the FUNCTION case no unit's list holds the record, so the test has to free it. In the
    // MODULE case the module owns it.
    if (owner == nullptr) DisposeEquationRecord(taken);
  }
}

TEST_F(ProgramUnitsTest, TrialCompileNeverTakesOverARetainedRecord) {
  NewEquation("a=b", 1);
  ModelState.CurrentEquation->Text = "a=b";
  TEquationRecord* kept = ModelState.CurrentEquation;
  BeginTestPass();
  ModelState.TrialCompile = true;
  // The text matches the kept record, but a trial must get a record of its own: it is thrown away
  // afterwards, and the kept one would be lost with it.
  EXPECT_FALSE(NewEquation("a=b", 1));
  TEquationRecord* trial = ModelState.CurrentEquation;
  ModelState.TrialCompile = false;
  EXPECT_NE(trial, kept);
  EXPECT_EQ(ModelState.ReusableEquations, kept);
  DisposeEquationRecord(trial);
  // With the trial over, the same text takes over the record that was left waiting.
  EXPECT_TRUE(NewEquation("a=b", 1));
  EndTestPass();
}

}  // namespace
}  // namespace voq::testing
