#include "documents/document_version.h"

#include <charconv>
#include <cstdint>

#include "core/extended.h"
#include "core/text_utils.h"
#include "documents/documents_state.h"
#include "plots/real48.h"

namespace voq {


double RoundedVersion(const std::string& text) {
  double v = 0;
  const std::string number = TrimLeftBlanks(text);
  std::from_chars(number.data(), number.data() + number.size(), v);
  uint8_t packed[kReal48Size];
  PackReal48(packed, Extended(v + 0.0001));
  return double(UnpackReal48(packed));
}

double ReadingVersion() {
  if (DocumentsState.Reading.Version < 0) return RoundedVersion(kDocumentVersion);
  return DocumentsState.Reading.Version;
}

bool ReadingRecognisedHeader() { return DocumentsState.Reading.Recognised; }

bool ReadingBefore(const char* threshold) { return ReadingVersion() < RoundedVersion(threshold); }

bool ReadingUpTo(const char* threshold) { return ReadingVersion() <= RoundedVersion(threshold); }

TReadingVersionScope::TReadingVersionScope(const std::string& versionText, bool recognisedHeader)
    : savedVersion_(DocumentsState.Reading.Version), savedRecognised_(DocumentsState.Reading.Recognised) {
  DocumentsState.Reading.Version = RoundedVersion(versionText);
  DocumentsState.Reading.Recognised = recognisedHeader;
}

TReadingVersionScope::~TReadingVersionScope() {
  DocumentsState.Reading.Version = savedVersion_;
  DocumentsState.Reading.Recognised = savedRecognised_;
}

const std::string& ReadingFileName() { return DocumentsState.Reading.File; }

TReadingFileScope::TReadingFileScope(const std::string& fileName) : saved_(DocumentsState.Reading.File) {
  DocumentsState.Reading.File = fileName;
}

TReadingFileScope::~TReadingFileScope() { DocumentsState.Reading.File = saved_; }

}  // namespace voq
