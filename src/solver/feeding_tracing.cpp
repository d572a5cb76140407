#include "solver/feeding_tracing.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "model/compiled_code.h"
#include "model/model_state.h"
#include "model/occurrence_lists.h"
#include "model/program_unit_records.h"
#include "model/program_units.h"
#include "solver/feeding_traces.h"
#include "solver/solver_state.h"

namespace voq {

std::vector<int32_t> FeedingVariablesRead(const TProgramUnitRecord& u, const TEquationRecord& e) {
  std::vector<int32_t> read;
  const size_t n = e.Code.size();
  for (size_t k = 0; k + 1 < n; ++k) {
    const int32_t word = e.Code[k];
    if (word != CodeVariable && word != CodeComplexVariable) continue;
    const int32_t w = e.Code[++k];
    if (u.Variable(w) != nullptr && std::find(read.begin(), read.end(), w) == read.end()) read.push_back(w);
  }
  return read;
}

int32_t FeedingColumnVariable(const TProgramUnitRecord& u, int32_t i) {
  for (const TOccurrenceRecord* e = u.ColumnHeads[static_cast<size_t>(i)]; e != nullptr; e = e->NextInColumn) {
    if (e->Variable > 0) return e->Variable;
  }
  return 0;
}

TEquationRecord* FeedingRowEquation(const TProgramUnitRecord& u, int32_t i) {
  for (const TOccurrenceRecord* e = u.RowHeads[static_cast<size_t>(i)]; e != nullptr; e = e->NextInRow) {
    if (e->Equation != nullptr) return e->Equation;
  }
  return nullptr;
}

namespace {

// What the fed equations read from, directly or through the lines and
// blocks that solved it (feeding_traces.h).
TFeedingTrace TraceFeedingLines(const TProgramUnitRecord& u, const std::vector<TEquationRecord*>& fed,
                                const std::vector<int32_t>& fedUnknowns, int32_t block) {
  TFeedingTrace trace;
  // Most blocks read nothing but their own unknowns: they are done with a
  // pass over their code.
  {
    std::vector<uint8_t> own(static_cast<size_t>(std::max<int32_t>(u.VariableCount, 0)) + 1, 0);
    for (int32_t w : fedUnknowns) {
      if (w >= 1 && static_cast<size_t>(w) < own.size()) own[static_cast<size_t>(w)] = 1;
    }
    bool readsOthers = false;
    for (const TEquationRecord* e : fed) {
      const size_t n = e->Code.size();
      for (size_t k = 0; k + 1 < n && !readsOthers; ++k) {
        const int32_t word = e->Code[k];
        if (word != CodeVariable && word != CodeComplexVariable) continue;
        const int32_t w = e->Code[++k];
        readsOthers = w >= 1 && static_cast<size_t>(w) < own.size() && own[static_cast<size_t>(w)] == 0;
      }
      if (readsOthers) break;
    }
    if (!readsOthers) return trace;
  }
  trace.ReadsOthers = true;
  // The lines solved alone in the order they were solved, each with the
  // variable it fixed. The compiler's assignments (a = 2) came before any
  // line was solved, though their block mark sorts below every other.
  std::vector<TEquationRecord*> alone;
  for (TEquationRecord* e = u.FirstEquation; e != nullptr; e = e->Next) {
    if (e->SolvedAlone != 0 && e->Block < 0 && std::find(fed.begin(), fed.end(), e) == fed.end()) alone.push_back(e);
  }
  auto solvedOrder = [](const TEquationRecord* e) {
    return e->Block == kNeverSolveAloneBlock ? std::numeric_limits<int32_t>::max() : e->Block;
  };
  std::stable_sort(alone.begin(), alone.end(),
                   [&](const TEquationRecord* a, const TEquationRecord* b) { return solvedOrder(a) > solvedOrder(b); });
  std::map<int32_t, TEquationRecord*> solvedBy;
  std::set<int32_t> known;
  for (TEquationRecord* e : alone) {
    // A line that does not say which fixed the one variable it reads that
    // no line before fixed.
    int32_t newcomer = 0, count = 0;
    for (int32_t w : FeedingVariablesRead(u, *e)) {
      if (known.count(w) == 0) {
        newcomer = w;
        ++count;
      }
    }
    if (e->SolvedVariable > 0 && u.Variable(e->SolvedVariable) != nullptr) {
      solvedBy[e->SolvedVariable] = e;
    } else if (count == 1) {
      solvedBy[newcomer] = e;
    }
    for (int32_t w : FeedingVariablesRead(u, *e)) known.insert(w);
  }
  // What the fed equations read, directly or through the lines and blocks
  // that solved it.
  std::set<TEquationRecord*> lines;
  std::set<int32_t> blocks, seen(fedUnknowns.begin(), fedUnknowns.end());
  std::vector<int32_t> work;
  for (TEquationRecord* e : fed) {
    for (int32_t w : FeedingVariablesRead(u, *e)) work.push_back(w);
  }
  while (!work.empty()) {
    const int32_t w = work.back();
    work.pop_back();
    if (!seen.insert(w).second) continue;
    const TVariableRecord* v = u.Variable(w);
    std::vector<TEquationRecord*> sources;
    if (auto it = solvedBy.find(w); it != solvedBy.end()) {
      if (lines.insert(it->second).second) sources.push_back(it->second);
    } else if (v->UnknownPosition > 0 && v->Block >= 1 && v->Block < block && blocks.insert(v->Block).second) {
      for (TEquationRecord* e = u.FirstEquation; e != nullptr; e = e->Next) {
        if (e->SolvedAlone == 0 && e->Block == v->Block) sources.push_back(e);
      }
    }
    for (TEquationRecord* e : sources) {
      for (int32_t r : FeedingVariablesRead(u, *e)) work.push_back(r);
    }
  }
  for (TEquationRecord* e : alone) {
    if (lines.count(e) == 0) continue;
    std::vector<int32_t> fixed;
    for (const auto& [w, source] : solvedBy) {
      if (source == e) fixed.push_back(w);
    }
    trace.Lines.emplace_back(e, std::move(fixed));
  }
  trace.Blocks.assign(blocks.begin(), blocks.end());
  for (TEquationRecord* e = u.FirstEquation; e != nullptr; e = e->Next) {
    if (lines.count(e) != 0 || (e->SolvedAlone == 0 && blocks.count(e->Block) != 0)) trace.Sources.push_back(e);
  }
  return trace;
}

}  // namespace

bool IntegrationRuns(const TProgramUnitRecord& u) {
  const auto& integrating = SolverState.FeedingTraces.Integrating;
  return std::find(integrating.begin(), integrating.end(), &u) != integrating.end();
}

const TFeedingTrace& FeedingTraceOf(const TProgramUnitRecord& u, const std::vector<TEquationRecord*>& fed,
                                    const std::vector<int32_t>& fedUnknowns, int32_t block, TFeedingTrace& scratch) {
  if (!IntegrationRuns(u)) return scratch = TraceFeedingLines(u, fed, fedUnknowns, block);
  auto& kept = SolverState.FeedingTraces.Traces;
  for (const TKeptFeedingTrace& k : kept) {
    if (k.Unit == &u && k.Block == block && k.Fed == fed && k.FedUnknowns == fedUnknowns) return k.Trace;
  }
  scratch = TraceFeedingLines(u, fed, fedUnknowns, block);
  if (kept.size() >= kMostKeptFeedingTraces) return scratch;
  kept.push_back({&u, block, fed, fedUnknowns, scratch});
  return kept.back().Trace;
}

TKeepFeedingTraces::TKeepFeedingTraces(const TProgramUnitRecord& unit) {
  // A unit integrated inside its own integration (nothing the language
  // allows) would find the traces of the outer one: only the outer keeps.
  if (IntegrationRuns(unit)) return;
  unit_ = &unit;
  SolverState.FeedingTraces.Integrating.push_back(unit_);
}

TKeepFeedingTraces::~TKeepFeedingTraces() {
  if (unit_ == nullptr) return;
  TFeedingTraces& traces = SolverState.FeedingTraces;
  std::erase(traces.Integrating, unit_);
  std::erase_if(traces.Traces, [&](const TKeptFeedingTrace& k) { return k.Unit == unit_; });
  std::erase_if(traces.Reads, [&](const TKeptFedReads& k) { return k.Unit == unit_; });
  std::erase_if(traces.Ranks, [&](const TKeptRank& k) { return k.Unit == unit_; });
  // Emptied whole when nothing integrates: the record is as a fresh one.
  if (traces.Integrating.empty()) traces = {};
}

namespace {

TFedReads TraceFedReads(const TProgramUnitRecord& u) {
  const size_t count = static_cast<size_t>(std::max<int32_t>(u.VariableCount, 0)) + 1;
  // 1: the range's own unknown; 2: a value a line solved alone met exactly
  // from exact values (what the compiler assigned, lambda = 1; a line such
  // as h = 1/(N+1)); 3: a value a solve left within its tolerance, an
  // earlier block's unknown or a line's that kept a residual or read such a
  // value. A table's inputs are exact as given, and read as constants.
  std::vector<uint8_t> kind(count, 0);
  for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p) {
    const int32_t w = FeedingColumnVariable(u, p);
    if (w >= 1 && static_cast<size_t>(w) < count) kind[static_cast<size_t>(w)] = 1;
  }
  // What the range reads beside its unknowns; an earlier block's unknown
  // settles it.
  std::vector<int32_t> read;
  for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p) {
    const TEquationRecord* e = FeedingRowEquation(u, p);
    if (e == nullptr) continue;
    const size_t n = e->Code.size();
    for (size_t k = 0; k + 1 < n; ++k) {
      const int32_t word = e->Code[k];
      if (word != CodeVariable && word != CodeComplexVariable) continue;
      const int32_t w = e->Code[++k];
      if (w < 1 || static_cast<size_t>(w) >= count || kind[static_cast<size_t>(w)] == 1) continue;
      const TVariableRecord* v = u.Variable(w);
      if (v != nullptr && v->UnknownPosition > 0) return TFedReads::kInexact;
      read.push_back(w);
    }
  }
  if (read.empty()) return TFedReads::kNone;
  std::vector<const TEquationRecord*> alone;
  for (const TEquationRecord* e = u.FirstEquation; e != nullptr; e = e->Next) {
    if (e->SolvedAlone != 0 && e->Block < 0) alone.push_back(e);
  }
  // In the order they were solved; the compiler's assignments first.
  auto solvedOrder = [](const TEquationRecord* e) {
    return e->Block == kNeverSolveAloneBlock ? std::numeric_limits<int32_t>::max() : e->Block;
  };
  std::stable_sort(alone.begin(), alone.end(),
                   [&](const TEquationRecord* a, const TEquationRecord* b) { return solvedOrder(a) > solvedOrder(b); });
  for (const TEquationRecord* e : alone) {
    const int32_t w = e->SolvedVariable;
    if (w < 1 || static_cast<size_t>(w) >= count || kind[static_cast<size_t>(w)] == 1) continue;
    bool inexact = e->Residual != 0;
    const size_t n = e->Code.size();
    for (size_t k = 0; k + 1 < n && !inexact; ++k) {
      if (e->Code[k] != CodeVariable && e->Code[k] != CodeComplexVariable) continue;
      const int32_t r = e->Code[++k];
      inexact = r != w && r >= 1 && static_cast<size_t>(r) < count && kind[static_cast<size_t>(r)] == 3;
    }
    kind[static_cast<size_t>(w)] = inexact ? 3 : 2;
  }
  TFedReads reads = TFedReads::kNone;
  for (int32_t w : read) {
    if (kind[static_cast<size_t>(w)] == 3) return TFedReads::kInexact;
    if (kind[static_cast<size_t>(w)] == 2) reads = TFedReads::kExact;
  }
  return reads;
}

}  // namespace

// What a range reads follows the code and the marks of the lines solved
// alone, and the residuals those lines were left with, none of which an
// integration's positions change: it is kept for the whole integration.
TFedReads RangeFedReads() {
  const TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  if (!IntegrationRuns(u)) return TraceFedReads(u);
  auto& kept = SolverState.FeedingTraces.Reads;
  for (const TKeptFedReads& k : kept) {
    if (k.Unit == &u && k.RangeFirst == u.RangeFirst && k.RangeLast == u.RangeLast)
      return static_cast<TFedReads>(k.Reads);
  }
  const TFedReads reads = TraceFedReads(u);
  if (kept.size() < kMostKeptFeedingTraces)
    kept.push_back({&u, u.RangeFirst, u.RangeLast, static_cast<int32_t>(reads)});
  return reads;
}

bool RangeReadsFedValues() { return RangeFedReads() != TFedReads::kNone; }

}  // namespace voq
