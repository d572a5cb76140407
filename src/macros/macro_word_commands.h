#pragma once
// The WORD.* macro commands: a macro assembles a report in a word processor
// out of inserted text and pasted results (FILENEW or NEW, FILEOPEN or OPEN,
// PASTESPECIAL, PASTE, FILESAVEAS, INSERT, SHOW, HIDE, QUIT).
//
// The word processor is an object behind the WordProcessor interface: the
// desktop program gives a document of its own (macros/qt/word_document.h),
// tests give a fake. The parsing and the checks are here, free of Qt. While
// no object is open, WordApplication holds one character 0; an open one is
// named there by "Word.Application".
#include <cstdint>
#include <memory>
#include <string>

namespace voq {

// What the clipboard offers, as PASTESPECIAL asks about it.
struct TWordClipboardFormats {
  bool Text = false;
  bool Bitmap = false;
  bool Picture = false;  // a drawing or a bitmap
};

// The data types of PASTESPECIAL.
inline constexpr int32_t kWordPasteRichText = 1;
inline constexpr int32_t kWordPasteText = 2;
inline constexpr int32_t kWordPastePicture = 3;
inline constexpr int32_t kWordPasteBitmap = 4;
inline constexpr int32_t kWordPasteDeviceBitmap = 5;
inline constexpr int32_t kWordPasteEnhancedPicture = 9;

// One open document of the word processor. Texts are Windows-1252 bytes;
// "\r" ends a paragraph.
class WordProcessor {
 public:
  virtual ~WordProcessor() = default;
  // An empty document.
  virtual void FileNew() = 0;
  // The file's content as the document; false when it cannot be read.
  virtual bool FileOpen(const std::string& fileName) = 0;
  // The clipboard's picture, else its text, at the end.
  virtual void EditPaste() = 0;
  // The clipboard's data of that type at the end.
  virtual void PasteSpecial(int32_t dataType) = 0;
  virtual void Insert(const std::string& text) = 0;
  // False when the file cannot be written.
  virtual bool FileSaveAs(const std::string& fileName) = 0;
  virtual void SetVisible(bool visible) = 0;
  // False when the word processor cannot be ended.
  virtual bool Quit() = 0;
};

// Makes the word processor's objects and tells what the clipboard holds.
class WordProcessorFactory {
 public:
  virtual ~WordProcessorFactory() = default;
  // nullptr when no object can be made.
  virtual std::unique_ptr<WordProcessor> Create() = 0;
  virtual TWordClipboardFormats ClipboardFormats() = 0;
};

// The factory in force (nullptr: none, so no object can be made). Changing
// it releases the object held.
void SetWordProcessorFactory(WordProcessorFactory* factory);
// The object a run opened; nullptr while WordApplication means "not open".
WordProcessor* OpenWordProcessor();

// The texts the command reports.
inline constexpr const char* kWordNotOpenText =
    "WORD must be opened with the WORD.FILENEW or WORD.FILEOPEN commands before this command can be accepted.";
inline constexpr const char* kWordNotCreatedText = "WORD object was not created.";
inline constexpr const char* kWordIllegalFileText = "Illegal WORD filename ";
inline constexpr const char* kWordQuitFailedText = "Unable to Quit WORD";
inline constexpr const char* kWordUnknownText = "Unrecognized WORD command";
inline constexpr const char* kWordPasteTypeText =
    "Unrecognized PASTESPECIAL type or format not available on clipboard";

// True when a word processor is open; otherwise the not-open text is
// reported (ReportMacroProblem) and the result is false.
bool WordIsOpen();

// Puts WORD into the dispatcher's table (done once, when the table is
// first used).
void InstallWordMacroCommands();

}  // namespace voq
