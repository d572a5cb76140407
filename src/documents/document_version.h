#pragma once
// The one comparison of document versions. A version text ("4.72", "6.462")
// is taken as a real, increased by 0.0001 and rounded to a six-byte real;
// every gate of the readers compares such values. The small step makes
// "4.6" and "4.60" one version and keeps a version from rounding to just
// below itself, and the six-byte rounding is the precision older files and
// their readers agreed on.
//
// While a problem file is read, its version is the reading version: the
// section readers ask it whether the file is older than the version that
// introduced a field. Outside a read the reading version is the current
// layout's, so that every reader used on its own takes the current layout.
#include <string>

#include "core/version.h"

namespace voq {

// The layout version this program writes: the program's version.
inline constexpr const char* kDocumentVersion = kProgramVersion;

// The text's leading number (blanks before it skipped, nothing read: 0)
// plus 0.0001, rounded to a six-byte real.
double RoundedVersion(const std::string& text);

// The version of the file being read and whether its header was recognised.
// A header without a recognised letter (the oldest layouts) is its version
// text as it stands; the rules peculiar to those layouts ask for it apart.
double ReadingVersion();
bool ReadingRecognisedHeader();
// True when the file being read is older than threshold (a version text):
// ReadingVersion() < RoundedVersion(threshold).
bool ReadingBefore(const char* threshold);

// True when the file being read is of threshold or older.
bool ReadingUpTo(const char* threshold);

// Sets the reading version for the lifetime of the scope and puts the
// previous one back at its end.
class TReadingVersionScope {
 public:
  TReadingVersionScope(const std::string& versionText, bool recognisedHeader);
  ~TReadingVersionScope();
  TReadingVersionScope(const TReadingVersionScope&) = delete;
  TReadingVersionScope& operator=(const TReadingVersionScope&) = delete;

 private:
  double savedVersion_;
  bool savedRecognised_;
};

// The file being read (empty when the bytes come from elsewhere): the
// hot-area pictures of files before 5.5 lie in files beside it.
const std::string& ReadingFileName();
class TReadingFileScope {
 public:
  explicit TReadingFileScope(const std::string& fileName);
  ~TReadingFileScope();
  TReadingFileScope(const TReadingFileScope&) = delete;
  TReadingFileScope& operator=(const TReadingFileScope&) = delete;

 private:
  std::string saved_;
};

}  // namespace voq
