/* Test routines that return normally but leave something behind to act
 * later, as a library's own time-outs, worker threads and clean-ups do.
 *
 * Left armed when the call returns (the guard cancels each): TIMERALRM,
 * TIMERUSR1, TIMERRT and TIMERVTALRM start a POSIX timer sending SIGALRM
 * (real time), SIGUSR1 and SIGRTMIN (monotonic) or SIGVTALRM (the
 * process's processor time); TIMERTHREAD one whose notification runs a
 * function on a thread of its own that calls exit(11); TIMERTID one that
 * sends SIGUSR2 to the calling thread; ITIMERVIRT and ITIMERPROF the
 * virtual and profiling interval timers. HANDLER takes SIGUSR1 for a
 * handler of its own and ignores SIGRTMIN. WAIT waits 0.6 s of the clock
 * and 0.1 s of the process's processor time, a span in which any of those
 * timers would have gone off.
 *
 * Acting after the call returned, on a thread the routine left running
 * (100 ms later): LATEALARM calls alarm(1), LATEITIMER sets the virtual
 * timer, LATETIMER starts a POSIX timer sending SIGUSR1, LATERAISE raises
 * SIGRTMIN on its thread, LATEEXIT calls exit(9), LATECRASH writes through
 * a null pointer. Each starts its thread once.
 *
 * Exit handlers: ATEXIT13 registers one that calls _exit(13), ATEXITPAUSE
 * one that waits for ever, ONEXIT14 an on_exit handler that calls exit(14),
 * QUICKHANDLER a quick_exit handler that calls _exit(15).
 *
 * Each answers X. A listing library, so one file serves every case. */
#define _GNU_SOURCE
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include "voq/external.h"

void DLFNames(char* names) {
  strcpy(names,
         "TIMERALRM,TIMERUSR1,TIMERRT,TIMERVTALRM,TIMERTHREAD,TIMERTID,ITIMERVIRT,ITIMERPROF,HANDLER,WAIT,"
         "LATEALARM,LATEITIMER,LATETIMER,LATERAISE,LATEEXIT,LATECRASH,ATEXIT13,ATEXITPAUSE,ONEXIT14,QUICKHANDLER");
}

static int Syntax(char* text, int32_t mode, const char* name) {
  if (mode != VOQ_MODE_SYNTAX) return 0;
  strcpy(text, "Y = ");
  strcat(text, name);
  strcat(text, "(X)");
  return 1;
}

static double First(const VoqParamNode* inputs) { return inputs != NULL ? inputs->value : 0; }

/* --- Left armed ------------------------------------------------------------ */

static void StartTimer(clockid_t clock, int notify, int signal, void (*function)(union sigval), long nanoseconds) {
  struct sigevent event;
  memset(&event, 0, sizeof event);
  event.sigev_notify = notify;
  event.sigev_signo = signal;
  if (notify == SIGEV_THREAD) event.sigev_notify_function = function;
  if (notify == SIGEV_THREAD_ID) event._sigev_un._tid = (pid_t)syscall(SYS_gettid);
  timer_t timer;
  if (timer_create(clock, &event, &timer) != 0) return;
  struct itimerspec value;
  memset(&value, 0, sizeof value);
  value.it_value.tv_sec = nanoseconds / 1000000000L;
  value.it_value.tv_nsec = nanoseconds % 1000000000L;
  timer_settime(timer, 0, &value, NULL);
}

static void ExitEleven(union sigval unused) {
  (void)unused;
  exit(11);
}

#define LEFT_TIMER(NAME, CLOCK, NOTIFY, SIGNAL, FUNCTION, NANOSECONDS)         \
  double NAME(char* text, int32_t mode, const VoqParamNode* inputs) {           \
    if (Syntax(text, mode, #NAME)) return 0;                                    \
    StartTimer(CLOCK, NOTIFY, SIGNAL, FUNCTION, NANOSECONDS);                   \
    return First(inputs);                                                       \
  }

LEFT_TIMER(TIMERALRM, CLOCK_REALTIME, SIGEV_SIGNAL, SIGALRM, NULL, 200000000L)
LEFT_TIMER(TIMERUSR1, CLOCK_MONOTONIC, SIGEV_SIGNAL, SIGUSR1, NULL, 200000000L)
LEFT_TIMER(TIMERRT, CLOCK_MONOTONIC, SIGEV_SIGNAL, SIGRTMIN, NULL, 200000000L)
LEFT_TIMER(TIMERVTALRM, CLOCK_PROCESS_CPUTIME_ID, SIGEV_SIGNAL, SIGVTALRM, NULL, 10000000L)
LEFT_TIMER(TIMERTHREAD, CLOCK_MONOTONIC, SIGEV_THREAD, 0, ExitEleven, 200000000L)
LEFT_TIMER(TIMERTID, CLOCK_MONOTONIC, SIGEV_THREAD_ID, SIGUSR2, NULL, 200000000L)

static void SetIntervalTimer(int which) {
  struct itimerval value;
  memset(&value, 0, sizeof value);
  value.it_value.tv_usec = 10000;
  setitimer(which, &value, NULL);
}

double ITIMERVIRT(char* text, int32_t mode, const VoqParamNode* inputs) {
  if (Syntax(text, mode, "ITIMERVIRT")) return 0;
  SetIntervalTimer(ITIMER_VIRTUAL);
  return First(inputs);
}

double ITIMERPROF(char* text, int32_t mode, const VoqParamNode* inputs) {
  if (Syntax(text, mode, "ITIMERPROF")) return 0;
  SetIntervalTimer(ITIMER_PROF);
  return First(inputs);
}

static void Swallow(int signal) { (void)signal; }

double HANDLER(char* text, int32_t mode, const VoqParamNode* inputs) {
  if (Syntax(text, mode, "HANDLER")) return 0;
  signal(SIGUSR1, Swallow);
  struct sigaction ignore;
  memset(&ignore, 0, sizeof ignore);
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGRTMIN, &ignore, NULL);
  return First(inputs);
}

static double Seconds(clockid_t clock) {
  struct timespec now;
  clock_gettime(clock, &now);
  return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

double WAIT(char* text, int32_t mode, const VoqParamNode* inputs) {
  if (Syntax(text, mode, "WAIT")) return 0;
  const double wall = Seconds(CLOCK_MONOTONIC);
  const double busy = Seconds(CLOCK_PROCESS_CPUTIME_ID);
  while (Seconds(CLOCK_MONOTONIC) - wall < 0.6 || Seconds(CLOCK_PROCESS_CPUTIME_ID) - busy < 0.1) {
  }
  return First(inputs);
}

/* --- Acting later, from a thread left running --------------------------------- */

static void Pause100() {
  struct timespec pause = {0, 100000000L};
  nanosleep(&pause, NULL);
}

static void* LateAlarm(void* unused) {
  (void)unused;
  Pause100();
  alarm(1);
  return NULL;
}

static void* LateItimer(void* unused) {
  (void)unused;
  Pause100();
  SetIntervalTimer(ITIMER_VIRTUAL);
  return NULL;
}

static void* LateTimer(void* unused) {
  (void)unused;
  Pause100();
  StartTimer(CLOCK_MONOTONIC, SIGEV_SIGNAL, SIGUSR1, NULL, 50000000L);
  return NULL;
}

static void* LateRaise(void* unused) {
  (void)unused;
  Pause100();
  raise(SIGRTMIN);
  Pause100();
  return NULL;
}

static void* LateExit(void* unused) {
  (void)unused;
  Pause100();
  exit(9);
}

__attribute__((no_sanitize("undefined"))) static void* LateCrash(void* unused) {
  (void)unused;
  Pause100();
  volatile int* volatile nowhere = NULL;
  *nowhere = 1;
  return NULL;
}

#define LATE(NAME, BODY)                                          \
  double NAME(char* text, int32_t mode, const VoqParamNode* inputs) { \
    static int started = 0;                                       \
    if (Syntax(text, mode, #NAME)) return 0;                      \
    if (!started) {                                               \
      started = 1;                                                \
      pthread_t thread;                                           \
      if (pthread_create(&thread, NULL, BODY, NULL) == 0) pthread_detach(thread); \
    }                                                             \
    return First(inputs);                                         \
  }

LATE(LATEALARM, LateAlarm)
LATE(LATEITIMER, LateItimer)
LATE(LATETIMER, LateTimer)
LATE(LATERAISE, LateRaise)
LATE(LATEEXIT, LateExit)
LATE(LATECRASH, LateCrash)

/* --- Exit handlers -------------------------------------------------------------- */

static void UnderscoreExit13(void) { _exit(13); }

static void PauseForEver(void) {
  for (;;) pause();
}

static void Exit14(int status, void* argument) {
  (void)status;
  (void)argument;
  exit(14);
}

static void UnderscoreExit15(void) { _exit(15); }

#define REGISTERS(NAME, REGISTRATION)                             \
  double NAME(char* text, int32_t mode, const VoqParamNode* inputs) { \
    static int registered = 0;                                    \
    if (Syntax(text, mode, #NAME)) return 0;                      \
    if (!registered) {                                            \
      registered = 1;                                             \
      REGISTRATION;                                               \
    }                                                             \
    return First(inputs);                                         \
  }

REGISTERS(ATEXIT13, atexit(UnderscoreExit13))
REGISTERS(ATEXITPAUSE, atexit(PauseForEver))
REGISTERS(ONEXIT14, on_exit(Exit14, NULL))
REGISTERS(QUICKHANDLER, at_quick_exit(UnderscoreExit15))
