// voq: the desktop program.
#include "platform/process_heap.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  voq::TuneProcessHeap();
  return voq::RunProgram(argc, argv);
}
