#pragma once
// File > Print Setup: the printer, orientation and number of copies every
// later print job uses. The orientation is the document's (PrinterLandscape,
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
};

class PrintSetupDialog {
 public:
  virtual ~PrintSetupDialog() = default;
  // The system has at least one printer.
  virtual bool PrinterExists() = 0;
  // Shows the set-up dialog over choice; false on Cancel.
  virtual bool Execute(TPrintSetupChoice& choice) = 0;
};

// The printer and copies chosen last ("" and 1 until Print Setup).
extern std::string PrintSetupPrinter;
extern int32_t PrintSetupCopies;

// Runs the dialog from the current choice; on OK keeps what was chosen
// and, while a macro is being recorded and a printer exists, records the
// PRINTSETUP line.
void PrintSetup1Click(PrintSetupDialog& dialog);

}  // namespace voq
