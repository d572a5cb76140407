#pragma once
// The word processor a macro's WORD.* commands drive (macro_word_commands.h),
// as interfaces: the desktop program gives a document of its own
// (macros/qt/word_document.h), tests give a fake. The macro state holds the
// object a run opened, so this header includes nothing of the macro layer.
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

}  // namespace voq
