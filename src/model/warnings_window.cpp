#include "model/warnings_window.h"

#include <algorithm>

#include "model/model_state.h"

namespace voq {

namespace {

bool NoteShown() {
  return !ModelState.WarningList.empty() && ModelState.WarningList.back() == kWarningsNotDisplayedNote;
}

// Lines the window holds now: two for each warning, one for the note.
size_t MemoLineCount() {
  return NoteShown() ? 2 * (ModelState.WarningList.size() - 1) + 1 : 2 * ModelState.WarningList.size();
}
}  // namespace

void SetWarningRunReader(WarningRunReader reader) { ModelState.Seams.WarningRun = reader; }

void AddWarning(const std::string& text) {
  ModelState.WarningsPending = true;
  std::string line = text;
  const int32_t run = ModelState.Seams.WarningRun != nullptr ? ModelState.Seams.WarningRun() : 0;
  if (run > 0) {
    line = "Run " + std::to_string(run) + ": " + text;
    if (line.size() > 255) line.resize(255);
  }
  if (std::find(ModelState.WarningList.begin(), ModelState.WarningList.end(), line) != ModelState.WarningList.end())
    return;
  // The note goes in place of the first warning that no longer fits, and
  // only once: every later warning finds it there.
  if (NoteShown()) return;
  if (MemoLineCount() + 2 > kMaxWarningMemoLines) {
    ModelState.WarningList.push_back(kWarningsNotDisplayedNote);
    return;
  }
  ModelState.WarningList.push_back(line);
}

size_t WarningLineCount() { return ModelState.WarningList.size(); }

void ClearWarningsAfter(size_t n) {
  if (n < ModelState.WarningList.size()) ModelState.WarningList.resize(n);
  if (ModelState.WarningList.empty()) ModelState.WarningsPending = false;
}

const std::vector<std::string>& WarningLines() { return ModelState.WarningList; }

std::vector<std::string> WarningMemoLines() {
  std::vector<std::string> lines;
  for (const std::string& w : ModelState.WarningList) {
    lines.push_back(w);
    if (w != kWarningsNotDisplayedNote) lines.emplace_back();
  }
  return lines;
}

std::string WarningMemoText() {
  std::string text;
  const std::vector<std::string> lines = WarningMemoLines();
  for (size_t k = 0; k < lines.size(); ++k) {
    if (k > 0) text += "\r\n";
    text += lines[k];
  }
  return text;
}

}  // namespace voq
