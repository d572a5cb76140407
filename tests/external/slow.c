/* Test routines slower than a calculation's time limit, which return in the
 * end: SLOWSPIN busies itself for X seconds in its own code, SLOWSLEEP
 * sleeps X seconds in the C library (one sleep()); each then returns X. A
 * listing library. */
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "voq/external.h"

void DLFNames(char* names) { strcpy(names, "SLOWSPIN,SLOWSLEEP"); }

static int Syntax(char* text, int32_t mode, const char* form) {
  if (mode != VOQ_MODE_SYNTAX) return 0;
  strcpy(text, form);
  return 1;
}

static double Seconds(const VoqParamNode* inputs) { return inputs != NULL ? inputs->value : 1; }

double SLOWSPIN(char* text, int32_t mode, const VoqParamNode* inputs) {
  if (Syntax(text, mode, "Y = SLOWSPIN(X)")) return 0;
  const double seconds = Seconds(inputs);
  struct timespec start, now;
  clock_gettime(CLOCK_MONOTONIC, &start);
  volatile double count = 0;
  do {
    for (int i = 0; i < 100000; ++i) count = count + 1;
    clock_gettime(CLOCK_MONOTONIC, &now);
  } while ((double)(now.tv_sec - start.tv_sec) + 1E-9 * (double)(now.tv_nsec - start.tv_nsec) < seconds);
  return seconds;
}

double SLOWSLEEP(char* text, int32_t mode, const VoqParamNode* inputs) {
  if (Syntax(text, mode, "Y = SLOWSLEEP(X)")) return 0;
  const double seconds = Seconds(inputs);
  sleep(seconds >= 1 ? (unsigned)seconds : 1);
  return seconds;
}
