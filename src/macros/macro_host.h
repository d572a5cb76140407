#pragma once
// What the macro interpreter needs of the program around it: the main
// window's commands that a macro line stands for (open, new, exit, solve,
// reset guesses, load a library), the Macro window's lines and selection,
// and the event loop between lines. The desktop program implements it over
// its windows; EngineMacroHost does the engine's part of each command for a
// host without windows (and as the base of the tests' fakes).
#include <cstdint>
#include <string>

namespace voq {

struct TCommandContext;

inline constexpr const char* kMacroLogName = "VOQMacro.log";
// The log of copy number copy of the program, named as its single-copy
// lock is (core/single_copy.h): "VOQMacro.log" for the first copy (and 0),
// "VOQMacro(n).log" for copy n.
std::string MacroLogNameOf(int copy);

class MacroHost {
 public:
  virtual ~MacroHost() = default;

  // --- Document commands --------------------------------------------------------
  // Reads a document as File Open does (the name exists): false when it
  // could not be read, which the reading has told the user.
  virtual bool ReadaFile(const std::string& fileName) = 0;
  // File New without the save question.
  virtual void NewDocument() = 0;
  // File Exit.
  virtual void ExitProgram() = 0;
  // Loads one user library file (the name exists).
  virtual void LoadLibrary(const std::string& fileName) = 0;
  // The current document's file name ("" when untitled).
  virtual std::string DocumentFileName() const = 0;
  // SAVE wrote the document to fileName: the document goes by that name
  // from now on, as after File > Save As (PRINT's PDF, the next SOLVE's log
  // line and the caption take it).
  virtual void DocumentSaved(const std::string& fileName) = 0;
  // The Equations editor's caret, before a merge.
  virtual void SetEquationsCaret(int32_t position) = 0;

  // --- Calculation commands --------------------------------------------------------
  // The Solve command, run with the macro line's context.
  virtual void Solve(const TCommandContext& context) = 0;
  virtual void ResetGuesses() = 0;
  // The windows' part of a change of unit settings (results shown in the old
  // units are no longer valid).
  virtual void UnitSettingsChanged() {}

  // --- The Macro window ---------------------------------------------------------------
  virtual int32_t MacroWindowLineCount() const { return 0; }
  virtual std::string MacroWindowLine(int32_t /*index*/) const { return std::string(); }
  // Selects the whole line (0-based) of the Macro window's text.
  virtual void SelectMacroLine(int32_t /*index*/) {}

  // --- The Plot window ----------------------------------------------------------------
  // A plot command changed PlotList or the shown plot: the window's tabs
  // follow, and with bringToFront the window is shown in front.
  virtual void PlotsChanged(bool /*bringToFront*/) {}
  // The screen's logical pixels per inch, which frame sizes are drawn at.
  virtual int32_t LogicalDpi() const { return 96; }
  // An X-Y-Z plot made as the X-Y-Z Plot dialog's OK makes it, from the
  // table window of kind (its tab counted from 0) and the x, y and z
  // variables named (all empty: the table's cells as 2-D data). The plot's
  // number, or 0 with the reason in why. Only the desktop program has the
  // dialog.
  virtual int32_t NewContourPlot(int32_t /*kind*/, int32_t /*tab*/, const std::string& /*x*/,
                                 const std::string& /*y*/, const std::string& /*z*/, std::string& why) {
    why = "X-Y-Z plots are made in the desktop program only.";
    return 0;
  }

  // --- The Solution window ---------------------------------------------------------------
  // A command solved without the Calculate menu (MINIMIZE, MAXIMIZE): the
  // Solution window shows the result as after the menu's command.
  virtual void SolutionChanged() {}

  // --- The table windows ----------------------------------------------------------------
  // A table command made, changed or showed a table of kind (1..3): its
  // window follows (made when it has none), in front when show is set.
  virtual void TablesChanged(int32_t /*kind*/, bool /*show*/) {}

  // --- The run ------------------------------------------------------------------------
  // Lets pending window events through between lines.
  virtual void ProcessEvents() {}
  // Asks the application to end after a command-line run.
  virtual void TerminateApplication() {}
  // Nobody can answer a box (no display): a command-line run then ends at
  // the first error alert instead of going on as if it had been read.
  virtual bool NobodyAnswers() const { return false; }
  // The run's log file, in a folder of the user's own where the program
  // keeps its single-copy locks (core/user_runtime_folder.h): one user's
  // macros never overwrite another's log, nor one copy's another copy's
  // (MacroLogNameOf); "" when no such folder can be had.
  virtual std::string MacroLogFile() const = 0;
};

// The engine's part of every command: documents read and reset through the
// document layer, the solve sequence run directly.
class EngineMacroHost : public MacroHost {
 public:
  bool ReadaFile(const std::string& fileName) override;
  void NewDocument() override;
  void ExitProgram() override { ExitRequested = true; }
  void LoadLibrary(const std::string& fileName) override;
  std::string DocumentFileName() const override { return FileName; }
  void DocumentSaved(const std::string& fileName) override { FileName = fileName; }
  void SetEquationsCaret(int32_t position) override;
  void Solve(const TCommandContext& context) override;
  void ResetGuesses() override;
  void TerminateApplication() override { TerminateRequested = true; }
  // The first copy's log in the user's runtime folder.
  std::string MacroLogFile() const override;

  std::string FileName;
  bool ExitRequested = false;
  bool TerminateRequested = false;

  bool operator==(const EngineMacroHost& o) const {
    return FileName == o.FileName && ExitRequested == o.ExitRequested && TerminateRequested == o.TerminateRequested;
  }
};

// The host in force; nullptr puts a built-in EngineMacroHost back.
MacroHost& Macros();
void SetMacroHost(MacroHost* host);

}  // namespace voq
