#pragma once
// Solving a document and a writing of it through voq-solve, as a user would,
// and judging whether the two answers are the same: the same refusal, or
// the same values within what the case states of them and what its
// conditioning lets an equally good solution move.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "document_rewriter.h"
#include "solver_process.h"

namespace voq::testing {

struct TPrintedValue {
  std::string name, text, units;
  bool numeric = false;
  long double value = 0;
};

struct TSolveOutcome {
  int status = -1;
  std::string refusal;                          // "Error 55", or stderr's first line, when not solved
  std::map<std::string, TPrintedValue> values;  // by upper-case name
  std::vector<std::string> printed;             // the names in their printed order
  std::string out, err;
};

// Every value is printed with 20 digits, so that no comparison meets the
// rounding of a display format.
constexpr const char* kAllDigits = "20";

// What a run that failed said, as one refusal: its error number, or its
// first line without what names the variables (a writing may spell or
// index them otherwise). A variable given two values is one refusal however
// it is told: by the equation that sets it again (22), by the variable met
// a second time (310), by a table's input set in the equations as well
// (44), or by the count of equations and variables (overspecified).
inline std::string RefusalOf(const std::string& err) {
  const std::string setTwice = "a variable set twice (22, 310, 44 or overspecified)";
  const size_t at = err.find("Error ");
  if (at != std::string::npos) {
    const std::string number = err.substr(at, err.find(':', at) - at);
    if (number == "Error 22" || number == "Error 310" || number == "Error 44") return setTwice;
    return number;
  }
  if (err.find("The problem is overspecified") != std::string::npos) return setTwice;
  // A table names the runs whose equations are constrained in its own
  // words: the refusal a single solve calls error 54.
  if (err.find("were constrained and thereby not solved") != std::string::npos) return "Error 54";
  std::string line = err.substr(0, err.find('\n'));
  line = line.substr(0, line.find("  Names ignore case"));
  if (line.rfind("voq-solve: ", 0) == 0) {
    const size_t name = line.find(' ', 11);
    line = "voq-solve:" + (name == std::string::npos ? "" : line.substr(name));
  }
  return line;
}

inline void TakePrinted(TSolveOutcome& o, const std::string& name, const std::string& text, const std::string& units) {
  TPrintedValue v;
  v.name = name;
  v.text = text;
  v.units = units;
  char* end = nullptr;
  v.value = std::strtold(text.c_str(), &end);
  v.numeric = !text.empty() && end == text.c_str() + text.size();
  o.values[UpperText(name)] = v;
  o.printed.push_back(name);
}

inline TSolveOutcome ReadOutcome(const SolverRun& run, bool table) {
  TSolveOutcome o;
  o.status = run.status;
  o.out = run.out;
  o.err = run.err;
  std::vector<std::string> lines;
  std::istringstream in(run.out);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) break;  // the residuals follow a blank line
    lines.push_back(line);
  }
  if (table) {
    // The header names the columns, the one row holds the run's values.
    if (lines.size() >= 2) {
      auto cells = [](const std::string& line) {
        std::vector<std::string> c;
        std::string cell;
        bool quoted = false;
        for (char ch : line + ",") {
          if (ch == '"') {
            quoted = !quoted;
          } else if (ch == ',' && !quoted) {
            c.push_back(TrimBlanks(cell));
            cell.clear();
          } else {
            cell += ch;
          }
        }
        return c;
      };
      const std::vector<std::string> header = cells(lines[0]), row = cells(lines[1]);
      for (size_t k = 0; k < header.size() && k < row.size(); ++k) {
        if (!row[k].empty()) TakePrinted(o, header[k], row[k], "");
      }
    }
  } else {
    for (const std::string& line : lines) {
      const size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      std::string rest = line.substr(eq + 1), units;
      const size_t bracket = rest.find(" [");
      if (bracket != std::string::npos && rest.back() == ']') {
        units = rest.substr(bracket + 2, rest.size() - bracket - 3);
        rest = rest.substr(0, bracket);
      }
      TakePrinted(o, line.substr(0, eq), rest, units);
    }
  }
  if (o.status != 0) o.refusal = RefusalOf(run.err);
  return o;
}

inline std::vector<std::string> OptionArguments(const std::vector<TOption>& options) {
  std::vector<std::string> args;
  for (const TOption& o : options) {
    args.push_back(o.name);
    if (!o.value.empty()) args.push_back(o.value);
  }
  return args;
}

inline void WriteTextFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Solves the text with the options (and the table, when one is given),
// written to the folder as tag.txt: files the text names (lookup tables,
// libraries) are looked for beside it.
inline TSolveOutcome SolveText(const std::string& text, const std::vector<TOption>& options, const std::string& table,
                               const std::string& folder, const std::string& tag,
                               const std::map<std::string, std::string>& files = {}) {
  for (const auto& [name, content] : files) WriteTextFile(folder + "/" + name, content);
  std::vector<std::string> args = OptionArguments(options);
  args.push_back("--digits");
  args.push_back(kAllDigits);
  const std::string stem = folder + "/" + tag;
  if (!table.empty()) {
    args.push_back("--table");
    args.push_back(stem + ".csv");
    WriteTextFile(stem + ".csv", table);
  }
  args.push_back(stem + ".txt");
  WriteTextFile(stem + ".txt", text);
  return ReadOutcome(RunVoqSolve(args), !table.empty());
}

// Half a unit in the last digit of a printed value: what its text states
// of it ("1.123" is 1.123 +- 0.0005). Zero states nothing.
inline long double HalfUnitOfText(const std::string& text) {
  const size_t e = text.find_first_of("eE");
  const std::string mantissa = text.substr(0, e);
  const int exponent = e == std::string::npos ? 0 : std::atoi(text.c_str() + e + 1);
  const size_t point = mantissa.find('.');
  const int decimals = point == std::string::npos ? 0 : int(mantissa.size() - point - 1);
  if (mantissa.find_first_of("123456789") == std::string::npos) return 0;
  return 0.5L * std::pow(10.0L, exponent - decimals);
}

// How far each value may honestly move, by upper-case name.
using TAllowances = std::map<std::string, long double>;

// The allowance of each value of the reference: the larger of what the case
// states of it (its tolerance against the reference values, or the digits
// of its expected text), twice the most the probes moved it (the equations
// held to a residual of the solver's tolerance: a solution as good may lie
// that far on either side of the exact one, through the case's
// conditioning), and the rounding of 10-byte reals through the rewritten
// arithmetic (1E-15 of the value).
inline TAllowances Allowances(const TSolveOutcome& reference, const std::vector<TSolveOutcome>& probes,
                              const TAllowances& stated, bool complexMode) {
  TAllowances a;
  // In complex mode a variable is one number printed as two parts, NAME_R
  // and NAME_I; each part is rounded beside the number's size, as the
  // solver judges it, so a part that is 0 (f = 50) may be left at the
  // rounding of 50, not of 0.
  auto size = [&](const std::string& name, long double value) {
    const size_t n = name.size();
    if (!complexMode || n < 3 || name[n - 2] != '_' || (name[n - 1] != 'R' && name[n - 1] != 'I')) {
      return std::fabs(value);
    }
    const auto twin = reference.values.find(name.substr(0, n - 1) + (name[n - 1] == 'R' ? "I" : "R"));
    if (twin == reference.values.end() || !twin->second.numeric) return std::fabs(value);
    return std::hypot(value, twin->second.value);
  };
  for (const auto& [name, v] : reference.values) {
    if (!v.numeric) continue;
    long double allowed = 1e-15L * size(name, v.value);
    const auto s = stated.find(name);
    if (s != stated.end()) allowed = std::max(allowed, s->second);
    for (const TSolveOutcome& probe : probes) {
      const auto p = probe.values.find(name);
      if (probe.status == 0 && p != probe.values.end() && p->second.numeric) {
        allowed = std::max(allowed, 2 * std::fabs(p->second.value - v.value));
      }
    }
    a[name] = allowed;
  }
  return a;
}

struct TVerdict {
  bool same = true;
  std::string what;  // the differences, one line each
};

inline std::string ShortText(long double v) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.8LG", v);
  return buffer;
}

inline std::string RefusalOrSolved(const TSolveOutcome& o) { return o.status == 0 ? "solved" : o.refusal; }

// The writing's answer against the reference's; units are compared where
// the writing keeps the statements that carry them.
inline TVerdict CompareOutcomes(const TSolveOutcome& reference, const TSolveOutcome& got, const TWrittenCase& w,
                                const TAllowances& allowed, bool compareUnits) {
  TVerdict verdict;
  auto differ = [&](const std::string& line) {
    verdict.same = false;
    verdict.what += line + "\n";
  };
  if (reference.status != got.status || (reference.status != 0 && reference.refusal != got.refusal)) {
    differ(RefusalOrSolved(reference) + ", written so: " + RefusalOrSolved(got));
    return verdict;
  }
  if (reference.status != 0) return verdict;
  int listed = 0;
  for (const std::string& printed : reference.printed) {
    const std::string name = UpperText(printed);
    // A module's copies are numbered by the order of the CALLs; the main
    // program's values tell what they hold.
    if (w.dropped.count(name) != 0 || printed[0] == '@') continue;
    const TPrintedValue& ref = reference.values.at(name);
    const auto renamed = w.renamed.find(name);
    const auto found = got.values.find(renamed == w.renamed.end() ? name : renamed->second);
    std::string line;
    if (found == got.values.end()) {
      line = printed + " is not printed";
    } else if (!ref.numeric || !found->second.numeric) {
      if (ref.text != found->second.text) line = printed + ": " + ref.text + ", written so: " + found->second.text;
    } else {
      const auto scale = w.scale.find(name);
      const long double s = scale == w.scale.end() ? 1 : scale->second;
      const long double back = found->second.value / s;
      const long double limit = allowed.count(name) ? allowed.at(name) : 0;
      if (!(std::fabs(back - ref.value) <= limit)) {
        line = printed + ": " + ShortText(ref.value) + ", written so: " + ShortText(back) +
               (s == 1 ? "" : " (scaled back)") + ", allowed +-" + ShortText(limit);
      } else if (compareUnits && ref.units != found->second.units) {
        line = printed + ": units [" + ref.units + "], written so [" + found->second.units + "]";
      }
    }
    if (line.empty()) continue;
    // The first few tell the story.
    if (++listed <= 4) differ(line);
    if (listed == 5) differ("...");
  }
  return verdict;
}

}  // namespace voq::testing
