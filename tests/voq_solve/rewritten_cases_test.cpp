// Every end-to-end case of tests/cases written other ways that mean the same
// (document_rewriter.h): each writing must give the case's answer, scaled
// back where it scales, or the same refusal. A case is one test, its
// writings its checks; the differences main still has are listed below,
// each with what differs, and the list may only shrink: a listed writing
// that agrees fails as well, so that its line is taken off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "case_files.h"
#include "document_reader.h"
#include "document_rewriter.h"
#include "document_writings.h"
#include "language/language_state.h"
#include "solver_process.h"
#include "writing_checks.h"
#include "writing_runs.h"

namespace voq::rewritten_cases_test {
namespace {

using namespace voq::testing;
namespace fs = std::filesystem;

// The calls whose first arguments are names, units, tables or texts: the
// property functions of the language and the table, unit and string ones.
TCallNames CallNamesOfTheLanguage() {
  std::vector<std::string> properties;
  for (const auto& record : LanguageState.Catalogues.PropertyFunctionTable) {
    if (record) properties.push_back(record->Name);
  }
  return CallNamesOf(properties);
}

// Under the sanitizers, whose runs take ten times as long, every twelfth
// case.
#if defined(VOQ_ADDRESS_SANITIZER)
constexpr size_t kCaseStride = 12;
#else
constexpr size_t kCaseStride = 1;
#endif

// The cases a writing can run: those without a time limit, whose runs
// depend on the machine's speed and not only on the equations.
std::vector<std::string> RewritableCases() {
  std::vector<std::string> cases;
  size_t k = 0;
  for (const std::string& name : FindCases()) {
    ExpectedRun expected;
    std::string error;
    if (!ParseExpected(name, expected, error)) continue;
    bool timed = false;
    for (const std::string& a : expected.args) timed = timed || a == "--time-limit";
    if (!timed && k++ % kCaseStride == 0) cases.push_back(name);
  }
  return cases;
}

// The writings are solved in a folder of their own, beside copies of the
// files the cases read (lookup tables, libraries, variable information);
// included equation files are named by their place.
std::string WritingsFolder() {
  const fs::path folder = TempPath("writings");
  std::error_code ec;
  fs::create_directories(folder, ec);
  for (const fs::directory_entry& entry : fs::directory_iterator(VOQ_CASES_DIR, ec)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && ext != ".txt" && ext != ".expected" && ext != ".py") {
      fs::copy_file(entry.path(), folder / entry.path().filename(), fs::copy_options::overwrite_existing, ec);
    }
  }
  return folder.string();
}

void AnchorIncludes(std::vector<TItem>& items, const fs::path& folder) {
  for (TItem& item : items) {
    if (item.kind != TItemKind::kInclude) continue;
    std::string file = TrimBlanks(item.head.text.substr(9));
    file.erase(std::remove(file.begin(), file.end(), '\''), file.end());
    file.erase(std::remove(file.begin(), file.end(), '"'), file.end());
    if (fs::path(file).extension() == ".txt" && fs::is_regular_file(folder / file)) {
      item.head.text = "$INCLUDE " + (folder / file).string();
    }
  }
}

std::vector<TOption> OptionsOf(const std::vector<std::string>& args) {
  std::vector<TOption> options;
  for (size_t k = 0; k < args.size(); ++k) {
    const std::string& a = args[k];
    const bool takesValue = a == "--guess" || a == "--limits" || a == "--tolerance" || a == "--digits";
    const std::string value = takesValue && k + 1 < args.size() ? args[++k] : "";
    if (a != "--digits") options.push_back({a, value});
  }
  return options;
}

// What the case states of each value: its tolerance against its expected
// values, or the digits of its expected text.
TAllowances StatedAllowances(const ExpectedRun& expected) {
  TAllowances stated;
  for (const std::string& line : expected.valueLines) {
    const size_t eq = line.find('=');
    std::string rest = line.substr(eq + 1);
    rest = rest.substr(0, rest.find(' '));
    long double value = 0;
    if (!ParseCaseNumber(rest, value)) continue;
    const std::string name = UpperText(line.substr(0, eq));
    if (expected.hasTolerance) {
      stated[name] = value == 0 ? expected.tolerance : expected.tolerance * std::fabs(value);
    } else {
      stated[name] = HalfUnitOfText(rest);
    }
  }
  return stated;
}

// Writings that do not mean the same for a case, in the arithmetic of
// 10-byte reals.
struct TNotEquivalent {
  const char* name;
  TWriting writing;
  const char* why;
};
const TNotEquivalent kNotEquivalent[] = {
    {"stalled_block", TWriting::kNamed,
     "the case is that no 10-byte x makes 1e25*(x - 0.1) vanish; named, (x - 0.1) is an unknown that can"},
    {"integral_stiff_fixed_step", TWriting::kQuantitiesHuge,
     "the case is a state at the rounding of 1 + a sum of -1; times 1E12 that rounding is 1E-7, the size of the "
     "difference step of the iteration from the values the fixed steps reach, and it meets no slope (error 57, as "
     "before this case was answered)"},
};

// The differences main has today, one line each: the case, the writing, and
// what differs (its class, then the reference's answer -> the writing's).
// The list may only shrink. Of the writings that keep sizes and forms,
// what is left are two true refusals of a flawed set, each the message of
// how its search ended, not wrong answers:
// R1 a line with no root: named, the line is searched from its own default
//    guess of 1 and runs to its limit (23, as x^2 = -1 from 1 does); as
//    written, guessed at its minimum, it stalls there (54). The written
//    line from the guess 1 is 23 too: the number follows the guess, which
//    a named value does not inherit.
// O1 two lines fix the same unknown of an over-determined set (names ignore
//    case): whichever the pass meets first refuses, 23 on the property
//    call that no temperature brings to a capacity of 0, 55 on the line it
//    leaves inconsistent.
// The writings that change sizes and forms differ in four classes:
// W0 status 0 with a wrong answer: values that are not the document's
//    root (an unknown left at its guess beside a residual that is small
//    only against nothing, as 1E-300*y = 1E-599), or a set refused as
//    singular solved;
// A0 status 0 with another root of the same equations, which the start
//    the writing gives leads to (checked by hand: Powell's badly scaled
//    pair is symmetric in p1 and p2; the motor's lagging capacitor is the
//    first of the case's four roots; the projectile's steep launch angle
//    carries it 150 m as well);
// FR a false refusal: the document solves, the writing is refused;
// RN the refusal's number changes.
// "[start]": started where the document starts (each scaled unknown's
// guess scaled with it), the writing agrees: the difference comes with the
// start of 1 in the writing's measures that a user writing it would have.
const std::vector<TKnownDifference> kKnownDifferences = {
    {"zero_sided_minimum_no_root", TWriting::kNamed, "R1: Error 54 -> Error 23"},
    {"case_forms_property_call", TWriting::kReversed, "O1: Error 23 -> Error 55"},
    {"function_in_newton_block", TWriting::kOneSideLeft, "FR: solved -> Error 57"},
    {"minpack_systems", TWriting::kOneSideLeft, "FR: solved -> Error 323", TSteadiness::kEitherWay},
    {"dependent_scaled_line", TWriting::kOneSideRight, "W0: Error 55 -> solved"},
    {"dependent_under_large_multiplier", TWriting::kOneSideRight, "W0: Error 55 -> solved", TSteadiness::kEitherWay},
    {"function_in_newton_block", TWriting::kOneSideRight, "FR: solved -> Error 57"},
    {"band_pass_cutoff", TWriting::kSizesDrawn, "FR: solved -> Error 55"},
    {"complex_dependent_given_set", TWriting::kSizesDrawn, "RN: Error 55 -> Error 54", TSteadiness::kEitherWay},
    {"complex_explicit_parts", TWriting::kSizesDrawn, "W0: w_i 5 -> 0"},
    {"complex_real_unknown_reactance", TWriting::kSizesDrawn, "FR: solved -> Error 55"},
    {"complex_servo_crossover", TWriting::kSizesDrawn, "FR: solved -> Error 55"},
    {"complex_small_unknown", TWriting::kSizesDrawn, "FR: solved -> Error 55"},
    {"complex_small_unknown_guess_below", TWriting::kSizesDrawn, "FR: solved -> Error 55"},
    {"dependent_across_block_line", TWriting::kSizesDrawn, "RN: Error 55 -> Error 57 [start]"},
    {"dependent_across_blocks", TWriting::kSizesDrawn, "RN: Error 55 -> Error 323 [start]"},
    {"dependent_block_under_large_multiplier", TWriting::kSizesDrawn, "RN: Error 55 -> Error 323 [start]"},
    {"dependent_faint_unknown_runaway", TWriting::kSizesDrawn, "RN: Error 55 -> Error 323", TSteadiness::kEitherWay},
    {"dependent_given_by_assignment", TWriting::kSizesDrawn, "RN: Error 55 -> Error 323"},
    {"dependent_given_by_assignment_product", TWriting::kSizesDrawn, "RN: Error 55 -> Error 323 [start]"},
    {"dependent_given_by_assignment_sum", TWriting::kSizesDrawn, "RN: Error 55 -> Error 323 [start]"},
    {"dependent_runaway", TWriting::kSizesDrawn, "RN: Error 55 -> Error 323"},
    {"dependent_scaled_line", TWriting::kSizesDrawn, "RN: Error 55 -> Error 323 [start]"},
    {"drag_projectile", TWriting::kSizesDrawn, "A0: theta 24.831662 -> 55.174034, t_f 4.0131661 -> 7.4510442 [start]",
     TSteadiness::kEitherWay},
    {"ejector_ammonia", TWriting::kSizesDrawn, "FR: solved -> Error 55"},
    {"ejector_ammonia_guess_at_root_no_limits", TWriting::kSizesDrawn, "FR: solved -> Error 210"},
    {"ejector_n_butane", TWriting::kSizesDrawn, "FR: solved -> Error 210"},
    {"ejector_propane", TWriting::kSizesDrawn, "FR: solved -> Error 57"},
    {"ejector_r134a", TWriting::kSizesDrawn, "FR: solved -> Error 204"},
    {"ejector_r152a", TWriting::kSizesDrawn, "FR: solved -> Error 210"},
    {"ejector_r22", TWriting::kSizesDrawn, "FR: solved -> Error 210"},
    {"ejector_r22_guess_above", TWriting::kSizesDrawn, "FR: solved -> Error 210"},
    {"function_in_newton_block", TWriting::kSizesDrawn, "FR: solved -> Error 55"},
    {"inconsistent_pair", TWriting::kSizesDrawn, "RN: Error 55 -> Error 51 [start]"},
    {"inconsistent_pair_guess_x", TWriting::kSizesDrawn, "RN: Error 55 -> Error 51 [start]"},
    {"inconsistent_pair_guess_y", TWriting::kSizesDrawn, "RN: Error 55 -> Error 51 [start]"},
    {"independent_block_under_large_multiplier", TWriting::kSizesDrawn, "FR: solved -> Error 323"},
    {"independent_scaled_line", TWriting::kSizesDrawn, "FR: solved -> Error 55 [start]"},
    {"integral_spring_damper", TWriting::kSizesDrawn, "FR: solved -> Error 1221"},
    {"minpack_systems", TWriting::kSizesDrawn, "FR: solved -> Error 323"},
    {"nearly_dependent_pair", TWriting::kSizesDrawn, "W0: x 1 -> 1.0021887, y 1 -> 0.9978113 [start]"},
    {"power_factor_capacitor_bank", TWriting::kSizesDrawn, "FR: solved -> Error 55"},
    {"power_factor_capacitor_bank_guess_above", TWriting::kSizesDrawn, "FR: solved -> Error 55"},
    {"power_factor_capacitor_bank_leading_above", TWriting::kSizesDrawn, "FR: solved -> Error 55"},
    {"power_factor_capacitor_bank_leading_below", TWriting::kSizesDrawn, "FR: solved -> Error 55"},
    {"power_factor_motor_star", TWriting::kSizesDrawn, "FR: solved -> Error 55"},
    {"power_factor_motor_star_guess_above", TWriting::kSizesDrawn, "FR: solved -> Error 55"},
    {"power_factor_motor_star_guess_below", TWriting::kSizesDrawn, "FR: solved -> Error 55"},
    {"power_factor_motor_star_guess_far_above", TWriting::kSizesDrawn, "FR: solved -> Error 55"},
    {"power_factor_motor_star_leading_far_above", TWriting::kSizesDrawn, "FR: solved -> Error 55"},
    {"rlc_load_capacitance", TWriting::kSizesDrawn, "FR: solved -> Error 55"},
    {"rlc_load_capacitance_far_guess", TWriting::kSizesDrawn, "RN: Error 51 -> Error 55"},
    {"rlc_parallel_tank", TWriting::kSizesDrawn, "FR: solved -> Error 55"},
    {"rlc_parallel_tank_guess_fifth", TWriting::kSizesDrawn, "FR: solved -> Error 55"},
    {"rlc_series_current", TWriting::kSizesDrawn, "FR: solved -> Error 51"},
    {"transformer_series_capacitor", TWriting::kSizesDrawn, "FR: solved -> Error 51"},
    {"transformer_series_capacitor_high_root_above", TWriting::kSizesDrawn, "FR: solved -> Error 51"},
    {"transformer_series_capacitor_high_root_below", TWriting::kSizesDrawn, "FR: solved -> Error 57",
     TSteadiness::kEitherWay},
    {"transformer_series_capacitor_low_root_above", TWriting::kSizesDrawn, "FR: solved -> Error 51"},
    {"wall_heat_loss", TWriting::kSizesDrawn, "FR: solved -> Error 55"},
    {"zero_sided_minimum_no_root", TWriting::kSizesDrawn, "RN: Error 54 -> Error 23"},
    {"air_conditioning_moist_air", TWriting::kSizesExtreme, "FR: solved -> Error 55 [start]"},
    {"air_reference_values", TWriting::kSizesExtreme, "FR: solved -> Error 55 [start]"},
    {"band_pass_cutoff", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"brayton_air", TWriting::kSizesExtreme, "FR: solved -> Error 55 [start]"},
    {"complex_dependent_given_set", TWriting::kSizesExtreme, "RN: Error 55 -> Error 319"},
    {"complex_explicit_parts", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"complex_independent_given_set", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"complex_product", TWriting::kSizesExtreme, "W0: z_i 10 -> 0, z_r -5 -> 0"},
    {"complex_real_unknown_reactance", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"complex_servo_crossover", TWriting::kSizesExtreme, "FR: solved -> Error 57"},
    {"complex_small_unknown", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"convert_and_constants", TWriting::kSizesExtreme, "FR: solved -> Error 55 [start]"},
    {"dependent_across_block_line", TWriting::kSizesExtreme, "RN: Error 55 -> Error 57"},
    {"dependent_across_blocks_guess", TWriting::kSizesExtreme, "RN: Error 55 -> Error 23 [start]"},
    {"dependent_block_under_large_multiplier", TWriting::kSizesExtreme, "RN: Error 55 -> Error 23"},
    {"dependent_faint_unknown_runaway", TWriting::kSizesExtreme, "RN: Error 55 -> Error 323", TSteadiness::kEitherWay},
    {"dependent_given_by_assignment", TWriting::kSizesExtreme, "RN: Error 55 -> Error 23"},
    {"dependent_given_by_assignment_product", TWriting::kSizesExtreme, "RN: Error 55 -> Error 23"},
    {"dependent_lifted_block", TWriting::kSizesExtreme, "RN: Error 55 -> Error 57", TSteadiness::kEitherWay},
    {"dependent_scaled_line", TWriting::kSizesExtreme, "RN: Error 55 -> Error 23"},
    {"drag_projectile", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"duplicate_bratu1000", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"duplicate_loops", TWriting::kSizesExtreme, "FR: solved -> Error 55 [start]"},
    {"ejector_ammonia", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"ejector_ammonia_guess_at_root_no_limits", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"ejector_n_butane", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"ejector_propane", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"ejector_r134a", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"ejector_r152a", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"ejector_r22", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"ejector_r22_guess_above", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"flat_no_root", TWriting::kSizesExtreme, "RN: Error 54 -> Error 55 [start]"},
    {"fraction_units", TWriting::kSizesExtreme, "FR: solved -> Error 55 [start]"},
    {"function_in_newton_block", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"heat_exchanger_modules", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"helmholtz_saturated_end_derived", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"inconsistent_pair_guess_far", TWriting::kSizesExtreme, "RN: Error 55 -> Error 51"},
    {"inconsistent_pair_guess_y", TWriting::kSizesExtreme, "RN: Error 55 -> Error 51"},
    {"independent_block_under_large_multiplier", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"independent_scaled_line", TWriting::kSizesExtreme, "FR: solved -> Error 23 [start]"},
    {"independent_under_large_multiplier", TWriting::kSizesExtreme, "FR: solved -> Error 55 [start]"},
    {"lookup_functions", TWriting::kSizesExtreme, "FR: solved -> Error 55 [start]"},
    {"martin_hou_ammonia_ph_any_order", TWriting::kSizesExtreme, "FR: solved -> Error 55 [start]"},
    {"martin_hou_ammonia_ph_duplicate_downward", TWriting::kSizesExtreme, "FR: solved -> Error 55 [start]"},
    {"martin_hou_checks", TWriting::kSizesExtreme, "FR: solved -> Error 55 [start]"},
    {"martin_hou_compressed_above_critical", TWriting::kSizesExtreme, "FR: solved -> Error 55 [start]"},
    {"martin_hou_pair_after_state_call", TWriting::kSizesExtreme, "FR: solved -> Error 55 [start]"},
    {"martin_hou_pair_inside_range", TWriting::kSizesExtreme, "FR: solved -> Error 55 [start]"},
    {"martin_hou_supercritical_gas_asked_back", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"minpack_systems", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"moist_air_state", TWriting::kSizesExtreme, "FR: solved -> Error 55 [start]"},
    {"nearly_dependent_pair", TWriting::kSizesExtreme, "FR: solved -> Error 55 [start]"},
    {"nitrogen_liquid_cv_sound_speed", TWriting::kSizesExtreme, "FR: solved -> Error 55 [start]"},
    {"nitrogen_pairs_near_triple_point", TWriting::kSizesExtreme, "FR: solved -> Error 55 [start]"},
    {"power_factor_capacitor_bank", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"power_factor_capacitor_bank_guess_above", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"power_factor_capacitor_bank_leading_above", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"power_factor_capacitor_bank_leading_below", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"power_factor_motor_star", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"power_factor_motor_star_guess_above", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"power_factor_motor_star_guess_below", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"power_factor_motor_star_guess_far_above", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"power_factor_motor_star_leading_far_above", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"rankine_steam", TWriting::kSizesExtreme, "FR: solved -> Error 55 [start]"},
    {"rankine_steam_iapws", TWriting::kSizesExtreme, "FR: solved -> Error 55 [start]"},
    {"refrigeration_r134a_compare", TWriting::kSizesExtreme, "FR: solved -> Error 55 [start]"},
    {"refrigeration_r134a_mh", TWriting::kSizesExtreme, "FR: solved -> Error 55 [start]"},
    {"rlc_load_capacitance", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"rlc_load_capacitance_far_guess", TWriting::kSizesExtreme, "RN: Error 51 -> Error 55"},
    {"rlc_parallel_tank", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"rlc_parallel_tank_guess_fifth", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"rlc_series_current", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"series_negative_index", TWriting::kSizesExtreme, "FR: solved -> Error 55 [start]"},
    {"steam_iapws_prandtl_joules", TWriting::kSizesExtreme, "FR: solved -> Error 55 [start]"},
    {"steam_iapws_saturated_end_derived", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"steam_iapws_specific_heat_joules", TWriting::kSizesExtreme, "FR: solved -> Error 55 [start]"},
    {"steam_nbs_dense_supercritical", TWriting::kSizesExtreme, "FR: solved -> Error 55 [start]"},
    {"steam_nbs_two_phase_pair_after_state_call", TWriting::kSizesExtreme, "FR: solved -> Error 55 [start]"},
    {"steam_nbs_two_phase_pair_alone", TWriting::kSizesExtreme, "FR: solved -> Error 55 [start]"},
    {"steam_saturated_end_derived", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"transformer_series_capacitor", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"transformer_series_capacitor_high_root_above", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"transformer_series_capacitor_high_root_below", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"transformer_series_capacitor_low_root_above", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"transport_near_critical", TWriting::kSizesExtreme, "FR: solved -> Error 55 [start]"},
    {"two_solved_alone", TWriting::kSizesExtreme, "FR: solved -> Error 55 [start]"},
    {"wall_heat_loss", TWriting::kSizesExtreme, "FR: solved -> Error 55 [start]"},
    {"zero_sided_minimum_no_root", TWriting::kSizesExtreme, "RN: Error 54 -> Error 23"},
    {"complex_real_unknown_reactance", TWriting::kOtherUnits, "FR: solved -> Error 51"},
    {"dependent_across_blocks", TWriting::kOtherUnits, "RN: Error 55 -> Error 57"},
    {"ejector_n_butane", TWriting::kOtherUnits, "FR: solved -> Error 57", TSteadiness::kEitherWay},
    {"inconsistent_duplicate_chain", TWriting::kOtherUnits, "RN: Error 55 -> Error 51"},
    {"independent_block_under_large_multiplier", TWriting::kOtherUnits, "FR: solved -> Error 55 [start]"},
    {"independent_scaled_line", TWriting::kOtherUnits, "FR: solved -> Error 55 [start]"},
    {"minpack_systems", TWriting::kOtherUnits,
     "A0: p1 9.1061467 -> 1.0981593E-05, p2 1.0981593E-05 -> 9.1061467 [start]"},
    {"nearly_dependent_pair", TWriting::kOtherUnits, "W0: x 1 -> 3.0755851, y 1 -> -1.0755851 [start]"},
    {"power_factor_motor_star_leading_far_above", TWriting::kOtherUnits,
     "A0: C_r 0.00015860739 -> 5.500365E-05, I_a_i 3.7226508 -> -3.662172, ..."},
};

class RewrittenCaseTest : public ::testing::TestWithParam<std::string> {};

TEST_P(RewrittenCaseTest, EveryWritingGivesTheSameAnswer) {
  TWritingCase c;
  c.name = GetParam();
  ExpectedRun expected;
  std::string error;
  ASSERT_TRUE(ParseExpected(c.name, expected, error)) << error;
  const fs::path file = fs::path(VOQ_CASES_DIR) / expected.file;
  c.doc = ReadDocument(ReadFileText(file.string()));
  AnchorIncludes(c.doc.items, file.parent_path());
  c.options = OptionsOf(expected.args);
  c.referenceFile = file.string();
  c.stated = StatedAllowances(expected);
  c.calls = CallNamesOfTheLanguage();
  for (const TNotEquivalent& n : kNotEquivalent) {
    if (c.name == n.name) c.notEquivalent.emplace_back(n.writing, n.why);
  }
  TSolveOutcome reference;
  const std::vector<TWritingResult> results = RunEveryWriting(c, WritingsFolder(), reference);
  ASSERT_EQ(reference.status, expected.exit) << reference.err;
  ExpectKnownDifferencesOnly(c.name, results, kKnownDifferences);
}

std::string CaseTestName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(RewrittenCases, RewrittenCaseTest, ::testing::ValuesIn(RewritableCases()), CaseTestName);

}  // namespace
}  // namespace voq::rewritten_cases_test
