#include "documents/print_setup.h"

#include <algorithm>

#include "documents/documents_state.h"
#include "session/menu_states.h"
#include "tables/tables_state.h"

namespace voq {

void PrintSetup1Click(PrintSetupDialog& dialog) {
  TPrintSetupChoice choice = PrintSetupPage;
  choice.Printer = PrintSetupPrinter;
  choice.Landscape = PrinterLandscape;
  choice.Copies = PrintSetupCopies;
  if (!dialog.Execute(choice)) return;
  // A job prints at least one copy.
  const int32_t copies = std::max<int32_t>(choice.Copies, 1);
  PrinterLandscape = choice.Landscape;
  PrintSetupPrinter = choice.Printer;
  PrintSetupCopies = copies;
  PrintSetupPage = choice;
  if (MacroRecording && dialog.PrinterExists())
    MacroText += PrintSetupMacroLine(choice.Printer, choice.Landscape, copies) + "\r\n";
}

}  // namespace voq
