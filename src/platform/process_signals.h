#pragma once
// The process's own answer to the signals the system sends it about its
// files and pipes.

namespace voq {

// Called once at the start of a program. A file size limit (ulimit -f)
// that a write would pass sends SIGXFSZ, which ends the program at once,
// the document unsaved and nothing said; ignored, the write fails instead
// (EFBIG) and the save says the disk is full, as a full disk's does.
void IgnoreFileSizeLimitSignal();

// Called once at the start of the desktop program. A write into a pipe or
// a socket whose reader has gone (a client that left, stderr closed, a
// helper a routine writes to that has ended) sends SIGPIPE, which ends the
// program at once, its documents unsaved; ignored, the write fails instead
// (EPIPE) and the writer goes on. Qt ignores it anyway once the program
// has answered a client: ignored from the start, every road of the program
// meets a broken pipe alike. voq-solve keeps the default, so that a
// pipeline's reader that stops early ends it as it ends any command.
void IgnoreBrokenPipeSignal();

}  // namespace voq
