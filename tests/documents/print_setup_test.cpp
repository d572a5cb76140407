// File > Print Setup: the choice is kept for the print jobs, the orientation
// goes into the document's header, and a recorded macro gets its line.
#include "documents/print_setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/document_image.h"
#include "documents/documents_state.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

// The set-up dialog with a scripted printer list: it picks the first
// printer and the orientation and copies it is given.
class ScriptedPrintSetup : public PrintSetupDialog {
 public:
  std::vector<std::string> Printers;
  bool Accept = true;
  bool Landscape = false;
  int32_t Copies = 1;
  TPrintSetupChoice Shown;
  bool PrinterExists() override { return !Printers.empty(); }
  bool Execute(TPrintSetupChoice& choice) override {
    Shown = choice;
    if (!Accept) return false;
    choice.Printer = Printers.empty() ? std::string() : Printers.front();
    choice.Landscape = Landscape;
    choice.Copies = Copies;
    return true;
  }
};

// The header's text: a length byte, then the characters.
std::string SavedHeader() {
  const std::vector<uint8_t> image = WriteDocumentImage("x = 1");
  EXPECT_FALSE(image.empty());
  return std::string(image.begin() + 1, image.begin() + 1 + image[0]);
}

TEST(PrintSetup, LandscapeWithNoCopiesRecordsOneCopyAndSavesTheOrientation) {
  ScriptedPrintSetup dialog;
  dialog.Printers = {"Office Laser", "Plotter"};
  dialog.Landscape = true;
  dialog.Copies = 0;
  ASSERT_EQ(SavedHeader().find('L'), std::string::npos);
  TablesState.MacroRecording = true;
  TablesState.MacroText.clear();
  PrintSetup1Click(dialog);
  TablesState.MacroRecording = false;
  EXPECT_EQ(TablesState.MacroText, "PRINTSETUP  PRINTER='Office Laser'  ORIENTATION=LANDSCAPE  COPIES=1\r\n");
  EXPECT_TRUE(DocumentsState.PrinterLandscape);
  EXPECT_EQ(DocumentsState.PrintSetupPrinter, "Office Laser");
  EXPECT_EQ(DocumentsState.PrintSetupCopies, 1);
  const std::string header = SavedHeader();
  ASSERT_FALSE(header.empty());
  EXPECT_EQ(header.back(), 'L') << header;
  // The next set-up starts from this choice.
  dialog.Accept = false;
  PrintSetup1Click(dialog);
  EXPECT_TRUE(dialog.Shown.Landscape);
  EXPECT_EQ(dialog.Shown.Printer, "Office Laser");
  DocumentsState.PrintSetupPrinter.clear();
  DocumentsState.PrintSetupCopies = 1;
}

TEST(PrintSetup, CancelOrNoPrinterRecordsNothing) {
  ScriptedPrintSetup dialog;
  dialog.Landscape = true;
  TablesState.MacroRecording = true;
  TablesState.MacroText.clear();
  PrintSetup1Click(dialog);  // no printer: the choice is kept, no line
  EXPECT_EQ(TablesState.MacroText, "");
  EXPECT_TRUE(DocumentsState.PrinterLandscape);
  dialog.Printers = {"P"};
  dialog.Accept = false;
  dialog.Landscape = false;
  PrintSetup1Click(dialog);
  TablesState.MacroRecording = false;
  EXPECT_EQ(TablesState.MacroText, "");
  EXPECT_TRUE(DocumentsState.PrinterLandscape) << "Cancel keeps the orientation";
  DocumentsState.PrintSetupPrinter.clear();
  DocumentsState.PrintSetupCopies = 1;
}

}  // namespace
}  // namespace voq
