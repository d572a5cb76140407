/* Test routines slower than a calculation's time limit, which return in the
 * end: SLOWSPIN busies itself for X seconds in its own code, SLOWSLEEP
 * sleeps X seconds in the C library (one sleep()); each then returns X.
 * The procedures SLOWPROC (list style) and SLOWARRAY (array style) busy
 * themselves as SLOWSPIN does and give X as their output. A listing
 * library. */
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "voq/external.h"

void DLFNames(char* names) { strcpy(names, "SLOWSPIN,SLOWSLEEP"); }
void DLPNames(char* names) { strcpy(names, "SLOWPROC"); }
void FDLNames(char* names) { strcpy(names, "SLOWARRAY"); }

static int Syntax(char* text, int32_t mode, const char* form) {
  if (mode != VOQ_MODE_SYNTAX) return 0;
  strcpy(text, form);
  return 1;
}

static double Seconds(const VoqParamNode* inputs) { return inputs != NULL ? inputs->value : 1; }

static void Busy(double seconds) {
  struct timespec start, now;
  clock_gettime(CLOCK_MONOTONIC, &start);
  volatile double count = 0;
  do {
    for (int i = 0; i < 100000; ++i) count = count + 1;
    clock_gettime(CLOCK_MONOTONIC, &now);
  } while ((double)(now.tv_sec - start.tv_sec) + 1E-9 * (double)(now.tv_nsec - start.tv_nsec) < seconds);
}

double SLOWSPIN(char* text, int32_t mode, const VoqParamNode* inputs) {
  if (Syntax(text, mode, "Y = SLOWSPIN(X)")) return 0;
  const double seconds = Seconds(inputs);
  Busy(seconds);
  return seconds;
}

void SLOWPROC(char* text, int32_t mode, const VoqParamNode* inputs, VoqParamNode* outputs) {
  if (Syntax(text, mode, "CALL SLOWPROC(X:Y)")) return;
  const double seconds = Seconds(inputs);
  Busy(seconds);
  if (outputs != NULL) outputs->value = seconds;
}

void SLOWARRAY(char* text, int32_t textLength, int32_t* mode, int32_t* inputCount, double* inputs,
               int32_t* outputCount, double* outputs) {
  (void)textLength;
  if (Syntax(text, *mode, "CALL SLOWARRAY(X:Y)")) return;
  const double seconds = *inputCount > 0 ? inputs[0] : 1;
  Busy(seconds);
  if (*outputCount > 0) outputs[0] = seconds;
  *mode = 0;
}

double SLOWSLEEP(char* text, int32_t mode, const VoqParamNode* inputs) {
  if (Syntax(text, mode, "Y = SLOWSLEEP(X)")) return 0;
  const double seconds = Seconds(inputs);
  sleep(seconds >= 1 ? (unsigned)seconds : 1);
  return seconds;
}
