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

#include "macros/word_processor.h"

namespace voq {

// The data types of PASTESPECIAL.
inline constexpr int32_t kWordPasteRichText = 1;
inline constexpr int32_t kWordPasteText = 2;
inline constexpr int32_t kWordPastePicture = 3;
inline constexpr int32_t kWordPasteBitmap = 4;
inline constexpr int32_t kWordPasteDeviceBitmap = 5;
inline constexpr int32_t kWordPasteEnhancedPicture = 9;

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
