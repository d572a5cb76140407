#pragma once
// Opening a document, in the three steps ReadDocumentFile (document_files.h)
// runs in turn, each of which can be run on its own:
//   reading   ReadDocumentContents: the file's bytes and its start parsed
//             (the form, the version, the separator, the Equations text);
//             it asks nothing and shows nothing, a failure is only recorded;
//   questions AskDocumentQuestions: the alert for what stopped the read, the
//             question about a newer version, the editor's limit;
//   applying  ApplyDocumentContents: the open document replaced, the text
//             in the system's separators given to the editor, the sections
//             read.
#include <cstdint>
#include <string>
#include <vector>

namespace voq {

// Why reading a file stopped before anything was asked. The error number
// and its arguments are set when the reason is found; the alert is the
// questions step's.
enum class TDocumentReadStop : uint8_t {
  None,
  OutOfMemory,   // the file did not fit in memory (75)
  NotFound,      // no such file (the I/O error 2; the alert names the file)
  ReadFailed,    // the system's read failed (the unexpected I/O error, naming the file)
  Damaged,       // the header or the text is cut short or unreadable (naming the file)
  TextTooLong,   // the stored length is beyond the editor's limit (found before the text is taken)
};

// What reading a document's file found.
struct TDocumentContents {
  TDocumentReadStop Stop = TDocumentReadStop::None;
  // The document's bytes (a distributable program's from its model on).
  std::vector<uint8_t> Data;
  bool ProblemFile = false;  // ".VOQ", or a distributable program's model
  bool Library = false;      // the "$SB1" library form
  // A header of a known layout (every library); a problem file without one
  // gives its text alone, its lone CR line ends repaired.
  bool Recognised = false;
  // The decimal separator the document was written under: the header's,
  // else a "{$DS,}" directive's, else the point.
  char DocumentSeparator = '.';
  // The version that saved it (problem files and libraries).
  std::string VersionText;
  // The Equations text as stored, without the "{$DS.}" directive.
  std::string Text;
};

// Reads fileName whole and parses its start. Nothing is shown, asked or
// changed but the error state and the search path (the file's folder).
TDocumentContents ReadDocumentContents(const std::string& fileName);

// The user's part: the alert for a stop, the newer-version question (OK
// reads on), then the editor's limit. True when the read goes on.
bool AskDocumentQuestions(const TDocumentContents& contents, const std::string& fileName);

// The editor-limit error (399) with the limit, and its alert.
void RefuseBeyondEditorLimit();

// The text the editor gets: converted to the system's decimal and statement
// separators when the document was written under the other one, and lone
// CR line ends repaired in a problem file of no known layout.
std::string EditorTextOf(const TDocumentContents& contents, char systemSeparator, char statementSeparator);

// What applying the contents came to.
struct TDocumentApplied {
  // The merged text would pass the editor's limit: nothing was inserted.
  bool MergeBeyondLimit = false;
  // The read's result (false when a damaged section brought the previous
  // document back).
  bool Read = false;
  // What the child windows are arranged for (PlanDocumentWindows).
  bool ArrangeProblemFile = false;
  bool ArrangeRecognised = false;
};

// Replaces the open document (or, merge, inserts the text at the caret),
// then reads the sections: a problem file's unless merging, a library's
// program units always. A problem file of a known layout whose sections
// fail leaves the open document as it was.
TDocumentApplied ApplyDocumentContents(const TDocumentContents& contents, const std::string& fileName, bool merge);

}  // namespace voq
