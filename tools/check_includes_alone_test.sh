#!/usr/bin/env bash
# Cases of check_includes_alone: each builds a small tree (an include root
# src/ whose .cpp files are checked) and expects the check to accept or
# refuse it. Usage: check_includes_alone_test.sh BINARY
set -u
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect NAME accept|refuse: runs the check over $work/NAME/src
expect() {
  local name=$1 wanted=$2
  "$check" "$work/$name/src" -- "$work/$name/src" > "$work/$name.out" 2>&1
  local rc=$?
  local got=accept
  [ $rc -ne 0 ] && got=refuse
  if [ "$got" != "$wanted" ]; then
    echo "FAIL $name: expected $wanted, got $got"
    cat "$work/$name.out"
    failures=$((failures + 1))
  fi
}

# put TREE FILE: FILE in TREE/src with the text on standard input
# (with the shell's own read and printf: the cases start few processes)
put() {
  local file="$work/$1/src/$2" text
  [ -d "${file%/*}" ] || mkdir -p "${file%/*}"
  IFS= read -r -d '' text || true
  printf '%s' "$text" > "$file"
}

# The house's record and a few other declarations, in every tree.
common() {
  put "$1" core/core_state.h <<'H'
#pragma once
#include <cstdint>
namespace voq {
struct TCoreStateRecord {
  int32_t CalcErrorCode = 0;
  void Clear();
};
extern TCoreStateRecord CoreState;
void ResetCoreState();
enum TMode { kModeA, kModeB };
#define VOQ_LIMIT 10
}  // namespace voq
H
  put "$1" core/errors.h <<'H'
#pragma once
#include "core/core_state.h"
namespace voq {
inline int32_t LastError() { return CoreState.CalcErrorCode; }
class QWidget;
}  // namespace voq
H
}

# A source naming the record whose header only a batch-mate includes.
common record
put record session/a.cpp <<'C'
#include <string>
namespace voq {
int32_t Error() { return CoreState.CalcErrorCode; }
}  // namespace voq
C
expect record refuse

# The same through a header that includes the record's: accepted.
common through
put through session/a.cpp <<'C'
#include "core/errors.h"
namespace voq {
int32_t Error() { return CoreState.CalcErrorCode; }
}  // namespace voq
C
expect through accept

# A function, an enumerator and a macro of a header not included.
for name in "ResetCoreState();" "int32_t m = kModeB;" "int32_t n = VOQ_LIMIT;" "int32_t e = voq::LastError();"; do
  tree=named_$(echo "$name" | tr -cd 'a-zA-Z')
  common "$tree"
  printf 'namespace voq {\nvoid F() {\n  %s\n}\n}  // namespace voq\n' "$name" | put "$tree" session/a.cpp
  expect "$tree" refuse
done

# Names in comments and strings, members reached through '.', '->' or
# another scope, the source's own locals and a test's names, and a class
# our headers only declare forward (another library's): all accepted.
common alike
put alike session/a.cpp <<'C'
// CoreState is named in this comment only.
#include <string>
struct TLocal {
  int CalcErrorCode = 0;
};
namespace other {
int ResetCoreState() { return 1; }
}  // namespace other
int F(TLocal* p, TLocal& q) {
  const std::string text = "CoreState";
  int LastError = p->CalcErrorCode + q.CalcErrorCode + other::ResetCoreState();
  QWidget* w = nullptr;
  return LastError + (w == nullptr);
}
TEST(LastError, ResetCoreState) {}
C
expect alike accept

# A free function that shares its name with a class's member: the member
# excuses it only inside that class's own member functions (defined out of
# line, in a class of the source, in a class derived from it, in a fixture's
# tests) or reached through an object or a scope.
members() {
  common "$1"
  put "$1" model/warnings.h <<'H'
#pragma once
#include <string>
namespace voq {
void AddWarning(const std::string& text);
}  // namespace voq
H
  put "$1" shell/dialog.h <<'H'
#pragma once
#include <string>
namespace voq {
class TDialog {
 public:
  void Show() const;
  void AddWarning(const std::string& text);
};
}  // namespace voq
H
}
members member_name
put member_name solver/a.cpp <<'C'
#include "shell/dialog.h"
namespace voq {
void Interpolate(TDialog& dialog) {
  dialog.AddWarning("kept");
  AddWarning("beyond the table");
}
}  // namespace voq
C
expect member_name refuse
members own_member
put own_member shell/dialog.cpp <<'C'
#include "shell/dialog.h"
namespace voq {
void TDialog::Show() const { AddWarning("shown"); }
class TDerived : public TDialog {
  void Again() { AddWarning("again"); }
};
}  // namespace voq
TEST_F(TDialog, Warns) { AddWarning("in a fixture"); }
void Elsewhere(voq::TDialog* dialog) { dialog->AddWarning("through a pointer"); }
C
expect own_member accept

# A using-declaration names what the compiler must find there and then: it
# excuses neither itself nor the calls after it, unless it brings in a
# base class's member.
usings() {
  common "$1"
  put "$1" plots/plot_lines.h <<'H'
#pragma once
namespace voq::plot_lines {
int PlotPart(int k);
}  // namespace voq::plot_lines
H
  put "$1" plots/plot_base.h <<'H'
#pragma once
namespace voq {
struct TPlotBase {
  int PlotPart(int k) const;
};
}  // namespace voq
H
}
usings using_name
put using_name plots/a.cpp <<'C'
namespace voq {
using plot_lines::PlotPart;
int Plotted(int k) { return PlotPart(k); }
}  // namespace voq
C
expect using_name refuse
usings using_included
put using_included plots/a.cpp <<'C'
#include "plots/plot_lines.h"
namespace voq {
using plot_lines::PlotPart;
int Plotted(int k) { return PlotPart(k); }
}  // namespace voq
C
expect using_included accept
usings using_member
put using_member plots/a.cpp <<'C'
#include "plots/plot_base.h"
namespace voq {
struct TPlot : TPlotBase {
  using TPlotBase::PlotPart;
};
}  // namespace voq
C
expect using_member accept

# A call after '*' or '&' is no declaration of the name it calls, nor is a
# header's name there; a pointer or a reference the source declares is.
calls=0
for body in "return 2 * PlotDiagram(k);" "return k * PlotDiagram(k);" "return k & PlotDiagram(k);" \
    "return k & kModeB;" "return (k * VOQ_LIMIT);"; do
  calls=$((calls + 1))
  tree=call_$calls
  common "$tree"
  printf '#pragma once
namespace voq {
int PlotDiagram(int k);
}  // namespace voq
' | put "$tree" plots/diagram.h
  printf 'namespace voq {
int Twice(int k) {
  %s
}
}  // namespace voq
' "$body" | put "$tree" plots/a.cpp
  expect "$tree" refuse
done
common declared_pointer
printf '#pragma once
namespace voq {
int PlotDiagram(int k);
}  // namespace voq
' | put declared_pointer plots/diagram.h
put declared_pointer plots/a.cpp <<'C'
namespace voq {
int Twice(int k) {
  const int* diagram = &k;
  int& part = k;
  int (*Call)(int) = nullptr;
  return 2 * *diagram + part + (Call == nullptr);
}
}  // namespace voq
C
expect declared_pointer accept

# A call qualified by a nested namespace must reach a header that declares
# the name in that namespace: the compiler looks it up there (refused with
# no include, accepted with it). Another scope's name stays another's.
nested() {
  common "$1"
  put "$1" solver/interval_count.h <<'H'
#pragma once
namespace voq::xyz {
int ChooseIntervalCount(int n, int k);
}  // namespace voq::xyz
H
  put "$1" solver/steps.h <<'H'
#pragma once
namespace voq {
namespace steps {
int StepCount(int n);
}  // namespace steps
}  // namespace voq
H
}
nested nested_call
put nested_call solver/a.cpp <<'C'
namespace voq {
int Count() { return xyz::ChooseIntervalCount(10, 1); }
}  // namespace voq
C
expect nested_call refuse
nested nested_full
put nested_full solver/a.cpp <<'C'
int Count() { return voq::steps::StepCount(10); }
C
expect nested_full refuse
nested nested_included
put nested_included solver/a.cpp <<'C'
#include "solver/interval_count.h"
#include "solver/steps.h"
namespace voq {
int Count() { return xyz::ChooseIntervalCount(10, 1) + voq::steps::StepCount(2); }
}  // namespace voq
C
expect nested_included accept
nested nested_other
put nested_other solver/a.cpp <<'C'
namespace other {
int ChooseIntervalCount(int n, int k) { return n + k; }
}  // namespace other
struct TCounts {
  static int StepCount(int n) { return n; }
};
int Count() { return other::ChooseIntervalCount(10, 1) + TCounts::StepCount(2) + std::xyz::StepCount(3); }
C
expect nested_other accept

# A struct's field (or member function) declares no free function of the
# same name: a call outside the struct's own member functions needs the
# header; inside them, and through an object, the member is meant.
fields() {
  common "$1"
  put "$1" solver/interval_count.h <<'H'
#pragma once
namespace voq {
int ChooseIntervalCount(int n, int k);
}  // namespace voq
H
}
field_each=0
for field in "int ChooseIntervalCount = 0;" "std::function<int(int, int)> ChooseIntervalCount;" \
    "int ChooseIntervalCount(int n) const;"; do
  field_each=$((field_each + 1))
  fields "field_$field_each"
  printf 'namespace voq {
struct TIntervals {
  %s
};
int Count() { return ChooseIntervalCount(10, 1); }
}  // namespace voq
' "$field" | put "field_$field_each" solver/a.cpp
  expect "field_$field_each" refuse
done
fields field_local
put field_local solver/a.cpp <<'C'
namespace voq {
int Count() {
  struct TIntervals {
    int ChooseIntervalCount = 0;
  };
  return ChooseIntervalCount(10, 1);
}
}  // namespace voq
C
expect field_local refuse
fields field_member
put field_member solver/a.cpp <<'C'
#include <functional>
namespace voq {
struct TIntervals {
  std::function<int(int, int)> ChooseIntervalCount;
  int Twice() const { return 2 * ChooseIntervalCount(10, 1); }
  int Thrice() const;
  TIntervals();
};
int TIntervals::Thrice() const { return 3 * ChooseIntervalCount(10, 1); }
TIntervals::TIntervals() : ChooseIntervalCount([](int n, int k) { return n + k; }) {}
int Count(const TIntervals& intervals) { return intervals.ChooseIntervalCount(10, 1); }
}  // namespace voq
C
expect field_member accept

# A name taken through a namespace alias must reach a header declaring it in
# the namespace the alias stands for, the alias declared in the source (at
# namespace scope or in a function, its target spelled in full or not) or
# in a header the source includes; and the alias itself must be reached.
aliases() {
  common "$1"
  put "$1" solver/sparse_lu_system.h <<'H'
#pragma once
namespace voq::sparse_lu {
inline constexpr int kMinDenseSize = 96;
}  // namespace voq::sparse_lu
H
  put "$1" solver/sparse_lu_alias.h <<'H'
#pragma once
#include "solver/sparse_lu_system.h"
namespace voq {
namespace slu = voq::sparse_lu;
}  // namespace voq
H
  put "$1" solver/dense_alias.h <<'H'
#pragma once
namespace voq {
namespace slu = sparse_lu;
}  // namespace voq
H
}
alias_each=0
for source in \
    'namespace voq {
namespace slu = sparse_lu;
bool Dense(int n) { return n >= slu::kMinDenseSize; }
}  // namespace voq' \
    'namespace voq {
bool Dense(int n) {
  namespace slu = voq::sparse_lu;
  return n >= slu::kMinDenseSize;
}
}  // namespace voq' \
    '#include "solver/dense_alias.h"
namespace voq {
bool Dense(int n) { return n >= slu::kMinDenseSize; }
}  // namespace voq' \
    '#include "solver/sparse_lu_system.h"
namespace voq {
bool Dense(int n) { return n >= slu::kMinDenseSize; }
}  // namespace voq'; do
  alias_each=$((alias_each + 1))
  aliases "alias_$alias_each"
  printf '%s\n' "$source" | put "alias_$alias_each" solver/a.cpp
  expect "alias_$alias_each" refuse
done
aliases alias_included
put alias_included solver/a.cpp <<'C'
#include "solver/sparse_lu_alias.h"
namespace voq {
bool Dense(int n) { return n >= slu::kMinDenseSize; }
bool Denser(int n) {
  namespace slu = sparse_lu;
  return n >= 2 * slu::kMinDenseSize;
}
}  // namespace voq
C
expect alias_included accept

# A header is checked as a source is: one that names a type it neither
# declares nor includes compiles only after the includes of whatever
# includes it first, even when its own source's later includes declare the
# type. A forward declaration, a member named through a macro's argument
# and a pointer to a member function are its own.
headers() {
  common "$1"
  put "$1" model/equation_records.h <<'H'
#pragma once
namespace voq {
struct TEquationRecord {
  int Line = 0;
};
}  // namespace voq
H
  put "$1" solver/accuracy.cpp <<'C'
#include "solver/accuracy.h"
#include "model/equation_records.h"
namespace voq {
void ReportPole(TEquationRecord* equation) { equation->Line = 1; }
}  // namespace voq
C
}
headers header_alone
put header_alone solver/accuracy.h <<'H'
#pragma once
namespace voq {
void ReportPole(TEquationRecord* equation);
}  // namespace voq
H
expect header_alone refuse
headers header_declared
put header_declared solver/accuracy.h <<'H'
#pragma once
#include "core/core_state.h"
namespace voq {
struct TEquationRecord;
void ReportPole(TEquationRecord* equation);
#define VOQ_FIELD(record, member) #member, record.member
struct TErrors {
  int32_t (TErrors::*LastError)() const = nullptr;
};
inline const TErrors kErrors;
inline const auto kLast = std::make_pair(VOQ_FIELD(kErrors, LastError));
}  // namespace voq
H
expect header_declared accept

# A tree with no source, and a missing folder: nothing checked is refused.
common empty
expect empty refuse
"$check" "$work/none" -- "$work/none" > /dev/null 2>&1 && { echo "FAIL missing: accepted"; failures=$((failures + 1)); }

if [ $failures -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "all cases passed"
