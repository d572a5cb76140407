#pragma once
// Every writing of one document solved through voq-solve and judged against
// the document's own answer, and the judgement held against a list of the
// differences known today: a listed writing must still differ (so that the
// list only shrinks), any other must agree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "document_reader.h"
#include "document_rewriter.h"
#include "document_writings.h"
#include "solver_process.h"
#include "writing_runs.h"

namespace voq::testing {

// A document to write other ways: its text, how it is solved, and what it
// states of its values.
struct TWritingCase {
  std::string name;  // of the case, or of a generated set
  TDocument doc;
  std::vector<TOption> options;  // --digits left out
  std::string referenceFile;     // the document as the user wrote it
  TAllowances stated;
  TCallNames calls;
  // Writings that do not mean the same for this document, and why.
  std::vector<std::pair<TWriting, std::string>> notEquivalent;
};

struct TWritingResult {
  TWriting writing = TWriting::kAsRead;
  bool formed = false;
  std::string why;   // not formed: the reason
  bool same = true;  // formed: the same answer
  std::string what;  // the differences
  std::string text, table, err;
};

// A difference main still has: the case (or set), the writing, and what
// differs, in a line. One whose outcome turns on the last bits of the
// arithmetic (another compiler's code agrees) is marked so, and may agree.
enum class TSteadiness { kSteady, kEitherWay };

struct TKnownDifference {
  const char* name;
  TWriting writing;
  const char* what;
  TSteadiness steadiness = TSteadiness::kSteady;
};

// Writings whose statements keep their left sides, and so the units their
// comments give: routines' outputs, scaled equations, inlined chains, a
// table's cells and scaled quantities carry none.
inline bool KeepsUnits(TWriting w) {
  return w == TWriting::kAsRead || w == TWriting::kGivenAssigned || w == TWriting::kGivenFunction ||
         w == TWriting::kNamed || w == TWriting::kReversed || w == TWriting::kShuffled ||
         w == TWriting::kDuplicateOfOne || w == TWriting::kGivenLookup || w == TWriting::kGivenElement;
}

// When VOQ_REWRITER_LOG names a file, every document and writing appends its
// outcome there, one line each (the inventory of differences is made from
// it).
inline bool LoggingWritings() {
  const char* path = std::getenv("VOQ_REWRITER_LOG");
  return path != nullptr && *path != '\0';
}

inline void LogWriting(const std::string& line) {
  if (LoggingWritings()) std::ofstream(std::getenv("VOQ_REWRITER_LOG"), std::ios::app) << line << "\n";
}

// When VOQ_REWRITER_ONLY holds a text, only the writings whose names hold
// it are run (to follow one writing's differences quickly).
inline bool WritingChosen(TWriting w) {
  const char* only = std::getenv("VOQ_REWRITER_ONLY");
  return only == nullptr || std::string(WritingName(w)).find(only) != std::string::npos;
}

inline std::string OnOneLine(std::string s) {
  for (char& c : s) {
    if (c == '\n') c = '|';
  }
  while (!s.empty() && s.back() == '|') s.pop_back();
  return s;
}

// Solves the document and each of its writings in the folder; the reference
// is the document as written.
inline std::vector<TWritingResult> RunEveryWriting(const TWritingCase& c, const std::string& folder,
                                                   TSolveOutcome& reference) {
  TCaseContext context;
  context.name = c.name;
  context.options = c.options;
  context.calls = c.calls;
  std::vector<std::string> args = OptionArguments(c.options);
  args.push_back("--digits");
  args.push_back(kAllDigits);
  args.push_back(c.referenceFile);
  reference = ReadOutcome(RunVoqSolve(args), false);
  context.printed = reference.printed;
  for (const auto& [name, value] : reference.values) context.units[name] = value.units;

  // The probes measure how far a solution may move; a refusal has none.
  std::vector<TSolveOutcome> probes;
  for (const bool alternate : {false, true}) {
    if (reference.status != 0) break;
    const TWrittenCase perturbed = PerturbedEquations(c.doc, context, alternate);
    if (!perturbed.formed) break;
    probes.push_back(SolveText(perturbed.text, perturbed.options, "", folder, "probe"));
  }
  const TAllowances allowed = Allowances(reference, probes, c.stated, c.doc.complexMode);

  std::vector<TWritingResult> results;
  for (const TWriting writing : kWritings) {
    if (!WritingChosen(writing)) continue;
    TWritingResult r;
    r.writing = writing;
    TWrittenCase w = WriteCase(c.doc, writing, context);
    for (const auto& [excluded, why] : c.notEquivalent) {
      if (excluded == writing) w = NotFormed(why);
    }
    r.formed = w.formed;
    r.why = w.why;
    std::string start;
    if (w.formed) {
      const TSolveOutcome got = SolveText(w.text, w.options, w.table, folder, "writing", w.files);
      const TVerdict verdict = CompareOutcomes(reference, got, w, allowed, KeepsUnits(writing));
      r.same = verdict.same;
      r.what = verdict.what;
      r.text = w.text;
      r.table = w.table;
      r.err = got.err;
      // For the inventory: whether the writing started where the document
      // starts agrees, which tells a start the writing moved from a fault
      // of the judgement.
      if (!r.same && !w.sameStart.empty() && LoggingWritings()) {
        const TSolveOutcome kept = SolveText(w.text, w.sameStart, w.table, folder, "writing", w.files);
        const TVerdict again = CompareOutcomes(reference, kept, w, allowed, KeepsUnits(writing));
        start =
            again.same ? "\tfrom the document's start: same" : "\tfrom the document's start: " + OnOneLine(again.what);
      }
    }
    LogWriting(c.name + "\t" + WritingName(writing) + "\t" +
               (!r.formed ? "skipped\t" + r.why : (r.same ? "same" : "differs\t" + OnOneLine(r.what) + start)));
    results.push_back(r);
  }
  return results;
}

// Each result against the list: a listed writing that agrees now fails,
// so that its line is taken off; one that is not listed must agree.
inline void ExpectKnownDifferencesOnly(const std::string& name, const std::vector<TWritingResult>& results,
                                       const std::vector<TKnownDifference>& known) {
  for (const TWritingResult& r : results) {
    const TKnownDifference* listed = nullptr;
    for (const TKnownDifference& k : known) {
      if (name == k.name && r.writing == k.writing) listed = &k;
    }
    if (listed != nullptr) {
      if (listed->steadiness == TSteadiness::kEitherWay && r.formed) continue;
      EXPECT_TRUE(r.formed && !r.same) << name << ", " << WritingName(r.writing) << ": listed as differing ("
                                       << listed->what << "), but "
                                       << (r.formed ? "it agrees now: take its line off the list"
                                                    : "not formed: " + r.why);
      continue;
    }
    EXPECT_TRUE(!r.formed || r.same) << name << ", " << WritingName(r.writing) << ":\n"
                                     << r.what << "the writing:\n"
                                     << r.text << r.table << "its stderr:\n"
                                     << r.err;
  }
}

}  // namespace voq::testing
