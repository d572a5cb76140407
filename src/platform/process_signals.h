#pragma once
// The process's own answer to the signals the system sends it about its
// files.

namespace voq {

// Called once at the start of a program. A file size limit (ulimit -f)
// that a write would pass sends SIGXFSZ, which ends the program at once,
// the document unsaved and nothing said; ignored, the write fails instead
// (EFBIG) and the save says the disk is full, as a full disk's does.
void IgnoreFileSizeLimitSignal();

}  // namespace voq
