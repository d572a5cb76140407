#include "documents/print_setup.h"

#include <algorithm>

#include "documents/documents_state.h"
#include "session/menu_states.h"
#include "tables/tables_state.h"

namespace voq {

void PrintSetup1Click(PrintSetupDialog& dialog) {
  TPrintSetupChoice choice = DocumentsState.PrintSetupPage;
  choice.Printer = DocumentsState.PrintSetupPrinter;
  choice.Landscape = DocumentsState.PrinterLandscape;
  choice.Copies = DocumentsState.PrintSetupCopies;
  if (!dialog.Execute(choice)) return;
  // A job prints at least one copy.
  const int32_t copies = std::max<int32_t>(choice.Copies, 1);
  DocumentsState.PrinterLandscape = choice.Landscape;
  DocumentsState.PrintSetupPrinter = choice.Printer;
  DocumentsState.PrintSetupCopies = copies;
  DocumentsState.PrintSetupPage = choice;
  if (TablesState.MacroRecording && dialog.PrinterExists())
    TablesState.MacroText += PrintSetupMacroLine(choice.Printer, choice.Landscape, copies) + "\r\n";
}

}  // namespace voq
