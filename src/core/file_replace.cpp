#include "core/file_replace.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "platform/platform.h"

namespace voq {

namespace {

std::atomic<int64_t> writeLimit{-1};
std::atomic<uint32_t> temporaryCount{0};

bool FullDiskErrno(int error) { return error == ENOSPC || error == EFBIG || error == EDQUOT; }

// Why a write failed, in words, where the I/O result alone would hide it:
// a full disk (a write that came short without a reason is one too), a
// folder where the file should go, a pipe nobody reads, or a folder that
// is not there. "" when none of these is the cause.
std::string WriteFailureCause(const std::string& fileName, int32_t code) {
  if (code == 0 || code == 101 || code == kMsgUnexpectedIOError) return "the disk is full";
  struct stat info {};
  if (::stat(fileName.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return "it is a folder";
  const bool pipe = ::stat(fileName.c_str(), &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
  if (pipe && (code == IOResultOfErrno(ENXIO) || code == IOResultOfErrno(EPIPE))) return "no program reads this pipe";
  if (pipe && code == IOResultOfErrno(ETIMEDOUT)) return "the program reading this pipe stopped reading";
  const size_t slash = fileName.find_last_of('/');
  const std::string folder =
      slash == std::string::npos ? std::string(".") : fileName.substr(0, std::max<size_t>(slash, 1));
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return "its folder does not exist";
  return std::string();
}

}  // namespace

int32_t IOResultOfErrno(int error) {
  // A folder where the file should go refuses the write as a protected
  // file does.
  if (error == EACCES || error == EPERM || error == EROFS || error == EISDIR) return 5;
  if (FullDiskErrno(error)) return 101;
  if (error == 0) return kMsgUnexpectedIOError;
  return error;
}

std::string FileWriteErrorText(const std::string& fileName, int32_t code) {
  SetMessageArg(1, std::to_string(code).substr(0, 15));
  if (const std::string cause = WriteFailureCause(fileName, code); !cause.empty())
    return "The file " + fileName + " could not be written: " + cause + ".";
  const std::string text = GetMessageText(code == 5 ? kMsgFileAccessDenied : kMsgUnexpectedIOError);
  return text + "\n" + fileName;
}

void ReportFileWriteError(const std::string& fileName, int32_t code) {
  ShowAlert(FileWriteErrorText(fileName, code), kAlertErrorOk, true);
}

std::string UniqueTemporaryName(const std::string& target) {
  const size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  return folder + "~$" + base + "." + std::to_string(::getpid()) + "." + std::to_string(++temporaryCount);
}

namespace {

// A pipe's descriptor, written without blocking, and the error that ended
// its writing: the flush when the file closes does not wait all over again.
struct TPipeWriter {
  int Fd = -1;
  int Failed = 0;
};

// One write to a pipe. A reader that closed its end fails it with EPIPE:
// the signal the system sends with that, which would end the program, is
// held back on this thread and taken.
ssize_t WriteToPipeOnce(int fd, const char* data, size_t size) {
  sigset_t pipeSignal;
  sigset_t before;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
  const ssize_t written = ::write(fd, data, size);
  const int error = errno;
  if (written < 0 && error == EPIPE) {
    const timespec now{0, 0};
    (void)::sigtimedwait(&pipeSignal, nullptr, &now);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = error;
  return written;
}

// The pipe's writes: while the pipe is full the write waits for room, but
// no longer than kPipeStallSeconds at a time, so a reader that stopped
// reading fails the save (ETIMEDOUT) instead of holding the program for
// ever.
ssize_t WritePipe(void* cookie, const char* data, size_t size) {
  auto* writer = static_cast<TPipeWriter*>(cookie);
  if (writer->Failed != 0) {
    errno = writer->Failed;
    return -1;
  }
  size_t done = 0;
  auto fail = [&](int error) {
    writer->Failed = error;
    errno = error;
    return done > 0 ? ssize_t(done) : ssize_t(-1);
  };
  while (done < size) {
    const ssize_t n = WriteToPipeOnce(writer->Fd, data + done, size - done);
    if (n > 0) {
      done += size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return fail(errno);
    pollfd room{writer->Fd, POLLOUT, 0};
    int ready = 0;
    do ready = ::poll(&room, 1, kPipeStallSeconds * 1000);
    while (ready < 0 && errno == EINTR);
    if (ready == 0) return fail(ETIMEDOUT);
    if (ready < 0) return fail(errno);
  }
  return ssize_t(done);
}

int ClosePipe(void* cookie) {
  auto* writer = static_cast<TPipeWriter*>(cookie);
  const int closed = ::close(writer->Fd);
  delete writer;
  return closed;
}

}  // namespace

std::FILE* OpenFileInPlace(const std::string& path, bool append) {
  // Opening a pipe for writing waits until a program opens it for reading,
  // for ever when none does: it is opened without waiting, which fails
  // with ENXIO then. Once open, a pipe stays without blocking and its
  // writes wait for the reader a bounded time (WritePipe).
  const int flags = O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode)) {
    auto* writer = new TPipeWriter{fd};
    const cookie_io_functions_t functions{nullptr, &WritePipe, nullptr, &ClosePipe};
    std::FILE* pipe = ::fopencookie(writer, append ? "ab" : "wb", functions);
    if (pipe == nullptr) {
      const int error = errno;
      ::close(fd);
      delete writer;
      errno = error;
    }
    return pipe;
  }
  const int status = ::fcntl(fd, F_GETFL);
  if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  std::FILE* file = ::fdopen(fd, append ? "ab" : "wb");
  if (file == nullptr) {
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return file;
}

TReplacingFile::TReplacingFile(std::string fileName) : fileName_(std::move(fileName)), target_(fileName_) {}

TReplacingFile::~TReplacingFile() { Abandon(); }

void TReplacingFile::Abandon() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (!inPlace_ && !tempName_.empty()) std::remove(tempName_.c_str());
  tempName_.clear();
}

void TReplacingFile::Fail(int32_t code) {
  if (result_ == 0) result_ = code;
  Abandon();
}

bool TReplacingFile::Open() {
  if (result_ != 0) return false;
  struct stat info {};
  if (::lstat(fileName_.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    if (char* real = ::realpath(fileName_.c_str(), nullptr)) {
      target_ = real;
      std::free(real);
    }
  }
  if (::stat(target_.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      Fail(IOResultOfErrno(EISDIR));
      return false;
    }
    // A rename would replace a read-only file that an in-place write could
    // not touch: it is refused, and the file stays.
    if ((info.st_mode & S_IWUSR) == 0) {
      Fail(5);
      return false;
    }
    inPlace_ = !S_ISREG(info.st_mode);
  }
  errno = 0;
  if (inPlace_) {
    file_ = OpenFileInPlace(target_, false);
  } else {
    tempName_ = UniqueTemporaryName(target_);
    // "x": never a file of that name left behind by a crash.
    file_ = std::fopen(tempName_.c_str(), "wbx");
  }
  if (file_ == nullptr) {
    const int error = errno;
    tempName_.clear();
    Fail(IOResultOfErrno(error));
    return false;
  }
  return true;
}

bool TReplacingFile::Write(const void* data, size_t size) {
  if (result_ != 0 || file_ == nullptr) return false;
  if (size == 0) return true;
  size_t allowed = size;
  int64_t limit = writeLimit.load();
  if (limit >= 0) {
    allowed = std::min<size_t>(size, size_t(limit));
    writeLimit = limit - int64_t(allowed);
  }
  errno = 0;
  const size_t written = allowed == 0 ? 0 : std::fwrite(data, 1, allowed, file_);
  int error = errno;
  if (written == size) return true;
  if (written == allowed && allowed < size) error = ENOSPC;
  shortWrite_ = error == 0 || FullDiskErrno(error);
  Fail(IOResultOfErrno(error));
  return false;
}

bool TReplacingFile::Commit() {
  if (result_ != 0 || file_ == nullptr) return false;
  errno = 0;
  const bool flushed = std::fflush(file_) == 0;
  int error = flushed ? 0 : errno;
  const bool closed = std::fclose(file_) == 0;
  if (error == 0 && !closed) error = errno;
  file_ = nullptr;
  if (!flushed || !closed) {
    shortWrite_ = error == 0 || FullDiskErrno(error);
    Fail(IOResultOfErrno(error));
    return false;
  }
  if (inPlace_) return true;
  struct stat info {};
  if (::stat(target_.c_str(), &info) == 0) ::chmod(tempName_.c_str(), info.st_mode & 07777);
  errno = 0;
  if (std::rename(tempName_.c_str(), target_.c_str()) != 0) {
    Fail(IOResultOfErrno(errno));
    return false;
  }
  tempName_.clear();
  return true;
}

TReplacingOutput::TReplacingOutput(std::string fileName)
    : std::ostream(nullptr), file_(std::move(fileName)), buffer_(file_) {
  rdbuf(&buffer_);
  if (!file_.Open()) setstate(std::ios::badbit);
}

TReplacingOutput::~TReplacingOutput() = default;

bool TReplacingOutput::Commit() {
  // A stream the writer itself marked bad is a short write too.
  if (!good()) file_.Fail(kMsgUnexpectedIOError);
  if (!file_.Commit()) {
    setstate(std::ios::badbit);
    return false;
  }
  return true;
}

TReplacingOutput::TBuffer::int_type TReplacingOutput::TBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char byte = traits_type::to_char_type(c);
  if (!file_.Write(&byte, 1)) return traits_type::eof();
  ++written_;
  return c;
}

std::streamsize TReplacingOutput::TBuffer::xsputn(const char* s, std::streamsize n) {
  if (n <= 0) return 0;
  if (!file_.Write(s, size_t(n))) return 0;
  written_ += n;
  return n;
}

// Only the question where the stream stands (tellp) is answered.
TReplacingOutput::TBuffer::pos_type TReplacingOutput::TBuffer::seekoff(off_type off, std::ios_base::seekdir dir,
                                                                       std::ios_base::openmode which) {
  if (off != 0 || dir != std::ios_base::cur || (which & std::ios_base::out) == 0) return pos_type(off_type(-1));
  return pos_type(off_type(written_));
}

int32_t ReplaceFileBytes(const std::string& path, std::string_view bytes) {
  TReplacingFile file(path);
  if (file.Open() && file.Write(bytes)) file.Commit();
  return file.Result();
}

int32_t AppendFileBytes(const std::string& path, std::string_view bytes) {
  std::string whole;
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    errno = 0;
    std::FILE* old = std::fopen(path.c_str(), "rb");
    if (old == nullptr) return IOResultOfErrno(errno);
    char block[65536];
    size_t n = 0;
    while ((n = std::fread(block, 1, sizeof block, old)) > 0) whole.append(block, n);
    const bool readError = std::ferror(old) != 0;
    const int error = errno;
    std::fclose(old);
    if (readError) return IOResultOfErrno(error);
  }
  whole.append(bytes);
  return ReplaceFileBytes(path, whole);
}

bool SaveFileBytes(const std::string& path, std::string_view bytes) {
  const int32_t result = ReplaceFileBytes(path, bytes);
  if (result != 0) ReportFileWriteError(path, result);
  return result == 0;
}

void SetFileWriteLimit(int64_t bytes) { writeLimit = bytes < 0 ? -1 : bytes; }

}  // namespace voq
