#pragma once
// The end-to-end cases of tests/cases: finding them and reading each
// NAME.expected (tests/cases/README.md describes the files). Shared by the
// runner of the cases and by the runner of their rewritten forms.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "solver_process.h"

namespace voq::testing {

struct ExpectedRun {
  std::string source;
  std::string file;  // the equations, relative to the cases folder
  std::vector<std::string> args;
  int exit = 0;
  bool hasTolerance = false;
  long double tolerance = 0;             // relative, or absolute for a zero value
  std::vector<std::string> stderrParts;  // each in stderr, in this order
  std::vector<std::string> valueLines;   // the whole of the value list
};

inline std::vector<std::string> CaseLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

inline std::string CaseTrim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

inline bool ParseCaseNumber(const std::string& text, long double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtold(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

// Reads NAME.expected; a line it does not understand is an error, so a
// mistyped key cannot quietly drop a check.
inline bool ParseExpected(const std::string& name, ExpectedRun& run, std::string& error) {
  const std::filesystem::path path = std::filesystem::path(VOQ_CASES_DIR) / (name + ".expected");
  if (!std::filesystem::is_regular_file(path)) {
    error = "no " + path.filename().string() + " beside the case";
    return false;
  }
  run.file = name + ".txt";
  for (const std::string& line : CaseLines(ReadFileText(path.string()))) {
    if (CaseTrim(line).empty()) continue;
    if (line[0] != '#') {
      if (line.find('=') == std::string::npos) {
        error = "not a name=value line: " + line;
        return false;
      }
      run.valueLines.push_back(line);
      continue;
    }
    const size_t colon = line.find(':');
    const std::string key = colon == std::string::npos ? "" : CaseTrim(line.substr(1, colon - 1));
    // stderr text is taken as written after "# stderr: ", leading spaces too.
    std::string raw = colon == std::string::npos ? "" : line.substr(colon + 1);
    if (!raw.empty() && raw[0] == ' ') raw.erase(0, 1);
    const std::string value = CaseTrim(raw);
    if (key == "source" || key == "note") {
      if (key == "source") run.source = value;
    } else if (key == "file") {
      run.file = value;
    } else if (key == "args") {
      std::istringstream words(value);
      for (std::string w; words >> w;) run.args.push_back(w);
    } else if (key == "exit") {
      long double e = 0;
      if (!ParseCaseNumber(value, e) || e != std::floor(e) || e < 0 || e > 255) {
        error = "exit is not a status: " + line;
        return false;
      }
      run.exit = static_cast<int>(e);
    } else if (key == "tolerance") {
      if (!ParseCaseNumber(value, run.tolerance) || !(run.tolerance >= 0)) {
        error = "tolerance is not a number: " + line;
        return false;
      }
      run.hasTolerance = true;
    } else if (key == "stderr") {
      if (raw.empty()) {
        error = "empty stderr text: " + line;
        return false;
      }
      run.stderrParts.push_back(raw);
    } else {
      error = "unknown line (keys: source, note, file, args, exit, tolerance, stderr): " + line;
      return false;
    }
  }
  if (run.source.empty()) {
    error = "the expected values name no source (# source: ...)";
    return false;
  }
  return true;
}

// Every name that has NAME.txt or NAME.expected in the cases folder, so a
// case that lacks either file fails rather than going unnoticed.
inline std::vector<std::string> FindCases() {
  std::set<std::string> names;
  std::error_code ec;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(VOQ_CASES_DIR, ec)) {
    const std::filesystem::path& p = entry.path();
    if (entry.is_regular_file() && (p.extension() == ".txt" || p.extension() == ".expected")) {
      names.insert(p.stem().string());
    }
  }
  return {names.begin(), names.end()};
}

}  // namespace voq::testing
