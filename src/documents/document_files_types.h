#pragma once
// The forms of a document other subsystems write and read, apart from the
// document files so that the documents' state record can hold them.
#include <cstddef>
#include <string>

namespace voq {

// The older layout and the text export are written and read by their own
// subsystems, which install themselves here. Until they do, asking for them
// is refused with a clear alert.
struct TDocumentFormatHooks {
  bool (*WriteDocumentOldFormat)(const std::string& fileName, bool purge) = nullptr;
  bool (*ExportDocumentText)(const std::string& fileName) = nullptr;
  bool (*ImportDocumentText)(const std::string& fileName, bool merge) = nullptr;
  // A distributable program reads its model from inside the program file:
  // the byte offset where the model to open starts (0: the file's start).
  size_t (*DistributableModelOffset)(const std::string& programFile) = nullptr;
  bool operator==(const TDocumentFormatHooks&) const = default;
};
// The forms the documents layer installs itself: the older layout's writer
// and the text export and import (documents_install.cpp).
TDocumentFormatHooks EngineDocumentFormatHooks();

}  // namespace voq
