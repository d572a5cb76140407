#pragma once
// What a link button does when clicked outside edit mode: start a program,
// open a model file, open a model of a distributable program, open a child
// diagram window or play a macro with parameters. The windows and commands
// it reaches are behind LinkButtonHost.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "diagram/diagram_buttons.h"

namespace voq {

// A distributable program's options for one of its models.
struct TDistributableModelOptions {
  bool AllowTables = true;
  bool AllowPlots = true;   // "Allow access to Plot menu"
  bool AllowLookup = true;  // "Allow access to Lookup table"
};

class LinkButtonHost {
 public:
  virtual ~LinkButtonHost() = default;
  // Opens a document or starts an executable program.
  virtual void OpenWithShell(const std::string& target) = 0;
  // The main window's question about the current document, and the open.
  virtual bool CanClear() = 0;
  virtual void OpenFileName(const std::string& path) = 0;
  // Reads model number model of the running distributable program; false
  // when it could not be read. options: that model's options.
  virtual bool ReadDistributableModel(int32_t model, TDistributableModelOptions& options) = 0;
  virtual void EnableTablesAndPlotsMenus(bool tables, bool plots) = 0;
  virtual void CloseWindow(int32_t windowListSlot) = 0;
  virtual void EnsureCompiled() = 0;
  // Shows the child window of hot area n and brings it to the front.
  virtual void ShowChildWindow(int32_t n) = 0;
  // Runs a macro file; parameters (when given) replace %1, %2, ... while
  // it runs.
  virtual void RunMacro(const std::string& fileName,
                        const std::optional<std::vector<std::string>>& parameters) = 0;
};

// The link button's action. A missing model or macro file shows message 374,
// a distributable link outside a distributable program message 611, a
// macro target without ".VMF" 625 and parentheses among its parameters 16.
void LinkButtonAction(const TPlotButtonRecord& button, LinkButtonHost& host);

}  // namespace voq
