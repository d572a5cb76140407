#pragma once
// File > Print Setup: the printer, orientation, number of copies, paper
// and margins every later print job uses. The orientation is the
// document's (PrinterLandscape, which a save writes into the header); the
// printer and copies stay with the program. Free of Qt: the set-up dialog
// is reached through the interface below, so the command is tested
// headless. The choice, TPrintSetupChoice, and what was chosen last,
// PrintSetupPrinter, PrintSetupCopies and PrintSetupPage, are the
// documents state's (documents_state.h).
#include "documents/documents_state.h"

namespace voq {

class PrintSetupDialog {
 public:
  virtual ~PrintSetupDialog() = default;
  // The system has at least one printer.
  virtual bool PrinterExists() = 0;
  // Shows the set-up dialog over choice; false on Cancel.
  virtual bool Execute(TPrintSetupChoice& choice) = 0;
};

// Runs the dialog from the current choice; on OK keeps what was chosen
// and, while a macro is being recorded and a printer exists, records the
// PRINTSETUP line.
void PrintSetup1Click(PrintSetupDialog& dialog);

}  // namespace voq
