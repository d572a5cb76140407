#include "documents/document_version.h"

#include <charconv>
#include <cstdint>

#include "core/extended.h"
#include "core/text_utils.h"
#include "documents/documents_state.h"
#include "plots/real48.h"

namespace voq {

namespace {

// Members of the documents' state (TDocumentReading).
double& readingVersion = DocumentsState.Reading.Version;  // -1: no read under way, the current layout
bool& readingRecognised = DocumentsState.Reading.Recognised;
std::string& readingFile = DocumentsState.Reading.File;

}  // namespace

double RoundedVersion(const std::string& text) {
  double v = 0;
  const std::string number = TrimLeftBlanks(text);
  std::from_chars(number.data(), number.data() + number.size(), v);
  uint8_t packed[kReal48Size];
  PackReal48(packed, Extended(v + 0.0001));
  return double(UnpackReal48(packed));
}

double ReadingVersion() {
  if (readingVersion < 0) return RoundedVersion(kDocumentVersion);
  return readingVersion;
}

bool ReadingRecognisedHeader() { return readingRecognised; }

bool ReadingBefore(const char* threshold) { return ReadingVersion() < RoundedVersion(threshold); }

bool ReadingUpTo(const char* threshold) { return ReadingVersion() <= RoundedVersion(threshold); }

TReadingVersionScope::TReadingVersionScope(const std::string& versionText, bool recognisedHeader)
    : savedVersion_(readingVersion), savedRecognised_(readingRecognised) {
  readingVersion = RoundedVersion(versionText);
  readingRecognised = recognisedHeader;
}

TReadingVersionScope::~TReadingVersionScope() {
  readingVersion = savedVersion_;
  readingRecognised = savedRecognised_;
}

const std::string& ReadingFileName() { return readingFile; }

TReadingFileScope::TReadingFileScope(const std::string& fileName) : saved_(readingFile) { readingFile = fileName; }

TReadingFileScope::~TReadingFileScope() { readingFile = saved_; }

}  // namespace voq
