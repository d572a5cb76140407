#include "platform/process_signals.h"

#include <signal.h>

namespace voq {

namespace {

void Ignore(int signal) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(signal, &ignore, nullptr);
}

}  // namespace

void IgnoreFileSizeLimitSignal() { Ignore(SIGXFSZ); }

void IgnoreBrokenPipeSignal() { Ignore(SIGPIPE); }

}  // namespace voq
