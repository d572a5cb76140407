#pragma once
// The checked writer every form of a document goes through.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/file_replace.h"

namespace voq {

// Writes a file block by block and checks each block: the stream must report
// no error and take every byte. The bytes go to a temporary file of its own
// beside the target (TReplacingFile); Commit renames it over the target. The
// first failure is reported with the file's name (388 for access denied,
// else 389 with the code, "Disk full" never: a short write is 389), sets
// CalcErrorCode and drops the temporary file; no later block is written.
class TCheckedFileWriter {
 public:
  explicit TCheckedFileWriter(std::string fileName);
  ~TCheckedFileWriter();
  TCheckedFileWriter(const TCheckedFileWriter&) = delete;
  TCheckedFileWriter& operator=(const TCheckedFileWriter&) = delete;

  bool Open();
  bool Write(const void* data, size_t size);
  // Closes the temporary file and renames it over the target.
  bool Commit();
  bool Failed() const { return failed_; }

 private:
  void Fail();
  TReplacingFile file_;
  bool failed_ = false;
};

// The I/O result a short write is reported with (as on a full disk).
inline constexpr int32_t kShortWriteCode = 389;

// A test's disk that fills up: with a limit of n >= 0, the checked writer
// takes only n more bytes in all and writes the rest short. -1: no limit.
// Back to -1 with every engine reset.
void SetDocumentWriteLimit(int64_t bytes);

}  // namespace voq
