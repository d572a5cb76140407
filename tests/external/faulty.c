/* Test routines that misbehave as foreign code may: CRASH writes through a
 * null pointer, QUIT ends the process with exit(0), QEXIT with
 * quick_exit(5), UEXIT with _exit(6), STOP aborts, SPIN never returns; and
 * so do SPINBLOCK, SPINIGNORE, SPINALARM0 and SPINTIMER, after blocking
 * SIGALRM, ignoring it, cancelling the alarm and setting the real-time
 * timer an hour off. ALARM returns with alarm(X) armed, as a library's own
 * time-out left behind; ALARMBLOCKED returns once the timer it armed went
 * off while it kept SIGALRM blocked, the signal pending; THREADEXIT starts a
 * thread that calls exit(7) while the routine waits. A listing library,
 * so one file serves every case. */
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include "voq/external.h"

void DLFNames(char* names) {
  strcpy(names,
         "CRASH,QUIT,QEXIT,UEXIT,STOP,SPIN,SPINBLOCK,SPINIGNORE,SPINALARM0,SPINTIMER,ALARM,ALARMBLOCKED,THREADEXIT");
}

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

double QEXIT(char* text, int32_t mode, const VoqParamNode* inputs) {
  (void)inputs;
  if (Syntax(text, mode, "Y = QEXIT(X)")) return 0;
  quick_exit(5);
}

double UEXIT(char* text, int32_t mode, const VoqParamNode* inputs) {
  (void)inputs;
  if (Syntax(text, mode, "Y = UEXIT(X)")) return 0;
  _exit(6);
}

static double Forever(const VoqParamNode* inputs) {
  volatile double x = inputs != NULL ? inputs->value : 0;
  for (;;) x = x + 1;
  return x;
}

double SPINBLOCK(char* text, int32_t mode, const VoqParamNode* inputs) {
  if (Syntax(text, mode, "Y = SPINBLOCK(X)")) return 0;
  sigset_t alarm;
  sigemptyset(&alarm);
  sigaddset(&alarm, SIGALRM);
  sigprocmask(SIG_BLOCK, &alarm, NULL);
  return Forever(inputs);
}

double SPINIGNORE(char* text, int32_t mode, const VoqParamNode* inputs) {
  if (Syntax(text, mode, "Y = SPINIGNORE(X)")) return 0;
  signal(SIGALRM, SIG_IGN);
  return Forever(inputs);
}

double SPINALARM0(char* text, int32_t mode, const VoqParamNode* inputs) {
  if (Syntax(text, mode, "Y = SPINALARM0(X)")) return 0;
  alarm(0);
  return Forever(inputs);
}

double SPINTIMER(char* text, int32_t mode, const VoqParamNode* inputs) {
  if (Syntax(text, mode, "Y = SPINTIMER(X)")) return 0;
  struct itimerval hour;
  memset(&hour, 0, sizeof hour);
  hour.it_value.tv_sec = 3600;
  setitimer(ITIMER_REAL, &hour, NULL);
  return Forever(inputs);
}

double ALARM(char* text, int32_t mode, const VoqParamNode* inputs) {
  if (Syntax(text, mode, "Y = ALARM(X)")) return 0;
  const double seconds = inputs != NULL ? inputs->value : 1;
  alarm(seconds >= 1 ? (unsigned)seconds : 1);
  return seconds;
}

double ALARMBLOCKED(char* text, int32_t mode, const VoqParamNode* inputs) {
  if (Syntax(text, mode, "Y = ALARMBLOCKED(X)")) return 0;
  sigset_t alarm;
  sigemptyset(&alarm);
  sigaddset(&alarm, SIGALRM);
  sigprocmask(SIG_BLOCK, &alarm, NULL);
  struct itimerval soon;
  memset(&soon, 0, sizeof soon);
  soon.it_value.tv_usec = 1000;
  setitimer(ITIMER_REAL, &soon, NULL);
  /* Waits for the signal to be pending (a minute at most). */
  struct timespec start, now;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    sigset_t pending;
    sigpending(&pending);
    if (sigismember(&pending, SIGALRM) == 1) break;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec - start.tv_sec > 60) break;
  }
  return inputs != NULL ? inputs->value : 0;
}

static void* ExitSeven(void* unused) {
  (void)unused;
  exit(7);
}

double THREADEXIT(char* text, int32_t mode, const VoqParamNode* inputs) {
  if (Syntax(text, mode, "Y = THREADEXIT(X)")) return 0;
  pthread_t thread;
  if (pthread_create(&thread, NULL, ExitSeven, NULL) != 0) return -1;
  /* Waits for the end the thread asks for (a minute at most). */
  struct timespec start, now;
  clock_gettime(CLOCK_MONOTONIC, &start);
  do clock_gettime(CLOCK_MONOTONIC, &now);
  while (now.tv_sec - start.tv_sec < 60);
  return inputs != NULL ? inputs->value : 0;
}
