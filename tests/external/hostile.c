/* Test routines that harm the program they run in without crashing it:
 * SPILL, SPILLP and SPILLF write past the end of their text (a function, a
 * list-style and an array-style procedure); DEAF makes Ctrl+C ignored,
 * blocks SIGTERM and takes SIGSEGV for itself, then answers 2 X. A
 * listing library, so one file serves every case. */
#include <signal.h>
#include <string.h>

#include "voq/external.h"

void DLFNames(char* names) { strcpy(names, "SPILL,DEAF"); }
void DLPNames(char* names) { strcpy(names, "SPILLP"); }
void FDLNames(char* names) { strcpy(names, "SPILLF"); }

/* A message of 300 letters where 255 fit. */
static void Spill(char* text) {
  memset(text, 'x', 300);
  text[300] = '\0';
}

double SPILL(char* text, int32_t mode, const VoqParamNode* inputs) {
  (void)mode;
  (void)inputs;
  Spill(text);
  return 1;
}

void SPILLP(char* text, int32_t mode, const VoqParamNode* inputs, VoqParamNode* outputs) {
  (void)mode;
  (void)inputs;
  (void)outputs;
  Spill(text);
}

void SPILLF(char* text, int32_t textLength, int32_t* mode, int32_t* inputCount, double* inputs,
            int32_t* outputCount, double* outputs) {
  (void)textLength;
  (void)inputCount;
  (void)inputs;
  (void)outputCount;
  outputs[0] = 1;
  *mode = 0;
  Spill(text);
}

static void OwnFaultHandler(int signal) { (void)signal; }

double DEAF(char* text, int32_t mode, const VoqParamNode* inputs) {
  (void)text;
  (void)mode;
  signal(SIGINT, SIG_IGN);
  signal(SIGSEGV, OwnFaultHandler);
  sigset_t block;
  sigemptyset(&block);
  sigaddset(&block, SIGTERM);
  sigprocmask(SIG_BLOCK, &block, NULL);
  return inputs != NULL ? 2 * inputs->value : 0;
}
