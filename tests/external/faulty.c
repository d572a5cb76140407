/* Test routines that misbehave as foreign code may: CRASH writes through a
 * null pointer, QUIT ends the process with exit(0), STOP aborts, SPIN never
 * returns. A listing library, so one file serves every case. */
#include <stdlib.h>
#include <string.h>

#include "voq/external.h"

void DLFNames(char* names) { strcpy(names, "CRASH,QUIT,STOP,SPIN"); }

static int Syntax(char* text, int32_t mode, const char* form) {
  if (mode != VOQ_MODE_SYNTAX) return 0;
  strcpy(text, form);
  return 1;
}

/* A fault of the processor's, as a library built without checks has it:
 * a checking build's own report would end the process first. */
__attribute__((no_sanitize("undefined"))) double CRASH(char* text, int32_t mode, const VoqParamNode* inputs) {
  if (Syntax(text, mode, "Y = CRASH(X)")) return 0;
  /* The pointer is read at run time, so the compiler cannot see the fault
   * coming and turn the store into a trap of its own. */
  volatile int* volatile nowhere = NULL;
  *nowhere = inputs != NULL ? (int)inputs->value : 0;
  return 0;
}

double QUIT(char* text, int32_t mode, const VoqParamNode* inputs) {
  (void)inputs;
  if (Syntax(text, mode, "Y = QUIT(X)")) return 0;
  exit(0);
}

double STOP(char* text, int32_t mode, const VoqParamNode* inputs) {
  (void)inputs;
  if (Syntax(text, mode, "Y = STOP(X)")) return 0;
  abort();
}

/* Busy for ever, calling nothing: no poll of the program's is reached. */
double SPIN(char* text, int32_t mode, const VoqParamNode* inputs) {
  if (Syntax(text, mode, "Y = SPIN(X)")) return 0;
  volatile double x = inputs != NULL ? inputs->value : 0;
  for (;;) x = x + 1;
  return x;
}
