#pragma once
// File > Print Setup: the printer, orientation, number of copies, paper
// and margins every later print job uses. The orientation is the document's (PrinterLandscape,
// which a save writes into the header); the printer and copies stay with
// the program. Free of Qt: the set-up dialog is reached through the
// interface below, so the command is tested headless.
#include <cstdint>
#include <string>

namespace voq {

struct TPrintSetupChoice {
  std::string Printer;  // "" the system's default printer
  bool Landscape = false;
  int32_t Copies = 1;
  // The paper in millimetres (portrait), 0 x 0 until chosen: Letter then;
  // and the margins of the page in millimetres.
  double PaperWidthMm = 0;
  double PaperHeightMm = 0;
  double MarginLeftMm = 0;
  double MarginTopMm = 0;
  double MarginRightMm = 0;
  double MarginBottomMm = 0;
  bool operator==(const TPrintSetupChoice&) const = default;
};

class PrintSetupDialog {
 public:
  virtual ~PrintSetupDialog() = default;
  // The system has at least one printer.
  virtual bool PrinterExists() = 0;
  // Shows the set-up dialog over choice; false on Cancel.
  virtual bool Execute(TPrintSetupChoice& choice) = 0;
};

// The printer and copies chosen last ("" and 1 until Print Setup), and
// the paper and margins (Printer, Landscape and Copies unused there).
// Members of the shell's state (shell/shell_state.h).
extern std::string& PrintSetupPrinter;
extern int32_t& PrintSetupCopies;
extern TPrintSetupChoice& PrintSetupPage;

// Runs the dialog from the current choice; on OK keeps what was chosen
// and, while a macro is being recorded and a printer exists, records the
// PRINTSETUP line.
void PrintSetup1Click(PrintSetupDialog& dialog);

}  // namespace voq
