#include "macros/macro_word_commands.h"

#include <algorithm>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/search_path.h"
#include "core/text_utils.h"
#include "macros/macro_registry.h"
#include "macros/macros_state.h"

namespace voq {

namespace {

constexpr const char* kWordOpenMarker = "Word.Application";

bool WordMarkedOpen() { return MacrosState.WordApplication == kWordOpenMarker; }

void MarkWordClosed() { MacrosState.WordApplication = std::string(1, '\0'); }

// "(name)" or "( 'name' )": the blanks, one leading "(" and one trailing
// ")" removed.
std::string WithoutParentheses(std::string text) {
  text = TrimRightBlanksAndTabs(TrimLeftBlanksAndTabs(text));
  if (!text.empty() && text.front() == '(') text.erase(0, 1);
  if (!text.empty() && text.back() == ')') text.pop_back();
  return TrimRightBlanksAndTabs(TrimLeftBlanksAndTabs(text));
}

// A new object replaces the one held (released, not told to quit).
bool CreateWord() {
  MacrosState.HeldWord.reset();
  MarkWordClosed();
  if (MacrosState.Seams.WordFactory != nullptr) MacrosState.HeldWord = MacrosState.Seams.WordFactory->Create();
  if (MacrosState.HeldWord == nullptr) {
    ReportMacroProblem(kWordNotCreatedText);
    return false;
  }
  MacrosState.WordApplication = kWordOpenMarker;
  return true;
}

void FileOpenCommand(const std::string& typed) {
  if (!CreateWord()) return;
  const size_t open = typed.find('(');
  if (open == std::string::npos) {
    ReportMacroProblem(kWordIllegalFileText + typed);
    return;
  }
  std::string name = TrimRightBlanksAndTabs(typed.substr(open + 1));
  if (!name.empty() && name.back() == ')') name.pop_back();
  RemoveQuoteChars(name);
  if (CoreState.CalcErrorCode > 0) return;
  std::string resolved;
  if (!FileExistsOnPath(name, &resolved)) {
    SetMessageArg(1, name);
    ReportMacroProblem(GetMessageText(kMsgFileNotFound));
    return;
  }
  if (!MacrosState.HeldWord->FileOpen(resolved)) ReportMacroProblem("Unable to open WORD file " + name);
}

// The data type PASTESPECIAL's argument asks for, when the clipboard holds
// that kind of data; 0 otherwise.
int32_t PasteSpecialType(const std::string& upper) {
  const size_t open = upper.find('(');
  if (open == std::string::npos) return kWordPasteText;
  const std::string argument = TrimLeftBlanksAndTabs(upper.substr(open + 1));
  const TWordClipboardFormats formats = MacrosState.Seams.WordFactory != nullptr
                                            ? MacrosState.Seams.WordFactory->ClipboardFormats()
                                            : TWordClipboardFormats{};
  auto starts = [&argument](const char* word) { return argument.rfind(word, 0) == 0; };
  if (starts("RTF")) return kWordPasteRichText;
  if (starts("TEXT")) return formats.Text ? kWordPasteText : 0;
  if (starts("PICTURE")) return formats.Picture ? kWordPastePicture : 0;
  if (starts("BITMAP")) return formats.Bitmap ? kWordPasteBitmap : 0;
  if (starts("DEVICE")) return formats.Bitmap ? kWordPasteDeviceBitmap : 0;
  if (argument.find("ENHANCED") != std::string::npos) return formats.Picture ? kWordPasteEnhancedPicture : 0;
  return 0;
}

bool WordCommand(const std::string& line) {
  // The text after "WORD", as typed (for INSERT's text and file names) and
  // upper-cased (for the command words).
  const std::string typed = TrimLeftBlanksAndTabs(line).substr(4);
  const std::string upper = UpperCaseText(typed);
  // The command word stands before any argument: an inserted text or a file
  // name that holds ".NEW" or ".QUIT" is never taken for that command.
  const std::string command = upper.substr(0, upper.find('('));
  auto has = [&command](const char* word) { return command.find(word) != std::string::npos; };

  if (has(".NEW") || has(".FILENEW")) {
    if (CreateWord()) MacrosState.HeldWord->FileNew();
  } else if (has(".FILEOPEN") || has(".OPEN")) {
    FileOpenCommand(typed);
  } else if (has(".PASTESPECIAL")) {
    const int32_t type = PasteSpecialType(upper);
    if (type == 0) {
      WriteMacroLog(std::string(kWordPasteTypeText) + "\n");
    } else if (WordIsOpen()) {
      MacrosState.HeldWord->PasteSpecial(type);
      MacrosState.HeldWord->Insert("\r");
    }
  } else if (has(".PASTE")) {
    if (WordIsOpen()) {
      MacrosState.HeldWord->EditPaste();
      MacrosState.HeldWord->Insert("\r");
    }
  } else if (has(".FILESAVEAS")) {
    std::string name = WithoutParentheses(typed.substr(upper.find(".FILESAVEAS") + 11));
    RemoveQuoteChars(name);
    if (CoreState.CalcErrorCode <= 0 && WordIsOpen() && !MacrosState.HeldWord->FileSaveAs(name))
      ReportMacroProblem("Unable to save WORD file " + name);
  } else if (has(".INSERT")) {
    std::string text = WithoutParentheses(typed.substr(std::min<size_t>(typed.size(), upper.find(".INSERT") + 7)));
    if (!text.empty() && text.front() == '\'') text.erase(0, 1);
    if (!text.empty() && text.back() == '\'') text.pop_back();
    if (WordIsOpen()) {
      if (!text.empty()) MacrosState.HeldWord->Insert(text);
      MacrosState.HeldWord->Insert("\r");
    }
  } else if (has(".SHOW")) {
    if (WordIsOpen()) MacrosState.HeldWord->SetVisible(true);
  } else if (has(".HIDE")) {
    if (WordIsOpen()) MacrosState.HeldWord->SetVisible(false);
  } else if (has(".QUIT")) {
    if (WordIsOpen()) {
      if (MacrosState.HeldWord->Quit()) {
        MacrosState.HeldWord.reset();
        MarkWordClosed();
      } else {
        ReportMacroProblem(kWordQuitFailedText);
      }
    }
  } else {
    ReportMacroProblem(kWordUnknownText);
  }
  return true;
}

}  // namespace

void SetWordProcessorFactory(WordProcessorFactory* factory) {
  MacrosState.HeldWord.reset();
  MarkWordClosed();
  MacrosState.Seams.WordFactory = factory;
}

WordProcessor* OpenWordProcessor() { return WordMarkedOpen() ? MacrosState.HeldWord.get() : nullptr; }

bool WordIsOpen() {
  if (OpenWordProcessor() != nullptr) return true;
  ReportMacroProblem(kWordNotOpenText);
  return false;
}

void InstallWordMacroCommands() { SetMacroCommand("WORD", WordCommand); }

}  // namespace voq
