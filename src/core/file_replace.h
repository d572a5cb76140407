#pragma once
// Writing a file so that a failure never costs the file it replaces.
//
// Every writer that replaces a whole file goes through here: the new bytes
// go to a temporary file of a name no other writer uses (the process and a
// count are in it), beside the target so that the rename stays on one file
// system; every write and the close are checked; only then is the temporary
// renamed over the target. A full disk, a missing permission or a second
// program saving the same file at the same moment leave the target either
// the old file or the new one whole, never a fragment or a mix of two.
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace voq {

// The I/O result a failed open, write or close reports for an errno: 5 for
// access denied, a read-only file system and a folder in the file's place,
// 101 for a full disk (or
// quota), otherwise the errno itself; 389 when the write came short
// without the system giving a reason.
int32_t IOResultOfErrno(int error);

// The text shown when file could not be written with that I/O result, the
// file named: "The file ... could not be written: " and the cause in words
// where it is one of a full disk ("the disk is full", also for a write that
// came short, 389), a folder in the file's place ("it is a folder"), a pipe
// nobody reads or whose reader went ("no program reads this pipe"), a pipe
// whose reader stopped reading ("the program reading this pipe stopped
// reading") or a missing folder ("its folder does not exist"); otherwise the alert text ReportIOError shows
// for the result, then the file's name.
std::string FileWriteErrorText(const std::string& fileName, int32_t code);
// Shows FileWriteErrorText as an error alert.
void ReportFileWriteError(const std::string& fileName, int32_t code);

// A name for the temporary beside target that no other writer in this or
// another process uses: the folder, "~$", the name, the process id and a
// count.
std::string UniqueTemporaryName(const std::string& target);

// The longest a write to a pipe waits for its reader to make room.
inline constexpr int kPipeStallSeconds = 10;

// Opens path for writing where it is ("wb", or "ab" with append; a missing
// file is made) without waiting for a reader when it is a pipe: a pipe that
// no program reads fails at once with ENXIO. A write to a pipe whose reader
// stops reading (the pipe full) fails with ETIMEDOUT once it has waited
// kPipeStallSeconds for room, and one whose reader has gone with EPIPE,
// without the signal that would end the program. nullptr with errno on
// failure.
std::FILE* OpenFileInPlace(const std::string& path, bool append);

// Replaces a file in steps; the target is touched only by Commit. Each
// step returns false once anything failed, and Result() then holds the
// I/O result. A target that exists but is no regular file (a device, a
// pipe) is written in place, since a rename would replace it; a pipe that
// no program reads is refused at once (I/O result 6) rather than waited on.
// A symbolic link stays one and the file it points to is replaced. A
// read-only target is refused as access denied (5), as an in-place write
// would be.
class TReplacingFile {
 public:
  explicit TReplacingFile(std::string fileName);
  ~TReplacingFile();
  TReplacingFile(const TReplacingFile&) = delete;
  TReplacingFile& operator=(const TReplacingFile&) = delete;

  bool Open();
  bool Write(const void* data, size_t size);
  bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
  // Closes the temporary and renames it over the target; the target keeps
  // its permissions.
  bool Commit();
  // Drops the temporary; the target stays as it was.
  void Abandon();
  // Abandon, with code as the result unless an earlier failure set one.
  void Fail(int32_t code);

  int32_t Result() const { return result_; }
  // True when the write came short (a full disk) rather than being refused.
  bool ShortWrite() const { return shortWrite_; }
  const std::string& FileName() const { return fileName_; }

 private:
  std::string fileName_;
  std::string target_;
  std::string tempName_;
  std::FILE* file_ = nullptr;
  bool inPlace_ = false;
  bool shortWrite_ = false;
  int32_t result_ = 0;
};

// A TReplacingFile as an output stream, for writers that stream their
// bytes: every insertion reaches the temporary file, a failure sets
// badbit, and only Commit puts the file in place.
class TReplacingOutput : public std::ostream {
 public:
  explicit TReplacingOutput(std::string fileName);
  ~TReplacingOutput() override;
  // False, with Result() set, when anything written failed.
  bool Commit();
  int32_t Result() const { return file_.Result(); }
  bool ShortWrite() const { return file_.ShortWrite(); }
  const std::string& FileName() const { return file_.FileName(); }

 private:
  class TBuffer : public std::streambuf {
   public:
    explicit TBuffer(TReplacingFile& file) : file_(file) {}

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;

   private:
    TReplacingFile& file_;
    int64_t written_ = 0;
  };
  TReplacingFile file_;
  TBuffer buffer_;
};

// The whole file in one call: 0 when path now holds bytes, else the I/O
// result, with path as it was.
int32_t ReplaceFileBytes(const std::string& path, std::string_view bytes);
// Adds bytes at the end of path (a new file when there is none) through
// ReplaceFileBytes: a failure leaves the file without even part of them.
int32_t AppendFileBytes(const std::string& path, std::string_view bytes);
// ReplaceFileBytes, with a failure reported by ReportFileWriteError.
bool SaveFileBytes(const std::string& path, std::string_view bytes);

// A test's disk that fills up: with a limit of n >= 0, the replacing
// writers take only n more bytes in all, then fail as a full disk does
// (ENOSPC). -1: no limit. Back to -1 with every engine reset.
void SetFileWriteLimit(int64_t bytes);

}  // namespace voq
