#pragma once
// The word processor the WORD.* macro commands drive, as a document of our
// own on QTextDocument: made new or read from an HTML or text file, text
// inserted and the clipboard's text (rich where it has it) or else its
// picture pasted at its end,
// written by QTextDocumentWriter as ODF (".odt", and any name without a
// known text extension) or HTML (".htm", ".html") or plain text (".txt"),
// and shown by opening the written file with the desktop's program for it.
#include <QTextDocument>
#include <functional>
#include <memory>
#include <string>

#include "macros/macro_word_commands.h"

namespace voq {

class TWordDocument : public WordProcessor {
 public:
  // openFile opens a written file with the desktop's program for its kind.
  explicit TWordDocument(std::function<void(const std::string&)> openFile);

  void FileNew() override;
  bool FileOpen(const std::string& fileName) override;
  void EditPaste() override;
  void PasteSpecial(int32_t dataType) override;
  void Insert(const std::string& text) override;
  bool FileSaveAs(const std::string& fileName) override;
  // Shown: the document as last saved, or (never saved) a copy written to
  // the temporary folder, opened on the desktop. Hidden: nothing to close,
  // the desktop's program belongs to the user.
  void SetVisible(bool visible) override;
  bool Quit() override { return true; }

  QTextDocument& Document() { return document_; }
  // The file last written ("" before the first save).
  const std::string& SavedFile() const { return savedFile_; }
  bool Visible() const { return visible_; }

 private:
  void PasteText(bool rich);
  void PasteImage();
  QTextDocument document_;
  std::function<void(const std::string&)> openFile_;
  std::string savedFile_;
  bool visible_ = false;
  int32_t images_ = 0;
};

// Makes TWordDocument objects and reads the formats on the system clipboard.
class TWordDocumentFactory : public WordProcessorFactory {
 public:
  explicit TWordDocumentFactory(std::function<void(const std::string&)> openFile) : openFile_(std::move(openFile)) {}
  std::unique_ptr<WordProcessor> Create() override;
  TWordClipboardFormats ClipboardFormats() override;

 private:
  std::function<void(const std::string&)> openFile_;
};

}  // namespace voq
