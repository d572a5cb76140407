// voq: the desktop program.
#include "platform/process_heap.h"
#include "platform/process_signals.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  voq::TuneProcessHeap();
  voq::IgnoreFileSizeLimitSignal();
  voq::IgnoreBrokenPipeSignal();
  return voq::RunProgram(argc, argv);
}
