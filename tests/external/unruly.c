/* Test routines that raise signals, fork children and take the memory, as
 * a library's own helpers, clean-ups and caches may.
 *
 * Signals (X is the signal's number): RAISE raises X inside its call and
 * answers X if it goes on; LATEKILL starts a thread that sends X to the
 * process (kill) 100 ms later; LATERAISE one that raises X on itself 100 ms
 * later. PIPE writes into the pipe of a helper it started with popen() and
 * that has ended, until the write fails (SIGPIPE first); LATEPIPE does so
 * on a thread of its own, 100 ms after its call returned. Each thread is
 * started once.
 *
 * Children (each answers the child's end as a shell gives it: its exit
 * status, or 128 + the signal that ended it): FORKEXEC forks a child whose
 * exec fails and which ends with _exit(127), as popen's and system()'s
 * children do; FORKRETURN one that returns from the routine, back into the
 * program that called it; FORKEXIT one that ends with exit(3); FORKCRASH
 * one that writes through a null pointer; FORKTHREAD forks on a thread of
 * its own, and the child's thread returns (the process ends with it).
 *
 * Memory: GREEDY allocates 1 MB at a time until nothing is left and keeps
 * it all, answering the megabytes taken; GREEDYFREE does the same and
 * frees it all before it returns; GREEDYSPIN takes it all as GREEDY does
 * and then never returns, busy in its own code.
 *
 * A listing library, so one file serves every case. */
#define _GNU_SOURCE
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "voq/external.h"

void DLFNames(char* names) {
  strcpy(names,
         "RAISE,LATEKILL,LATERAISE,PIPE,LATEPIPE,FORKEXEC,FORKRETURN,FORKEXIT,FORKCRASH,FORKTHREAD,GREEDY,GREEDYFREE,"
         "GREEDYSPIN");
}

static int Syntax(char* text, int32_t mode, const char* name) {
  if (mode != VOQ_MODE_SYNTAX) return 0;
  strcpy(text, "Y = ");
  strcat(text, name);
  strcat(text, "(X)");
  return 1;
}

static double First(const VoqParamNode* inputs) { return inputs != NULL ? inputs->value : 0; }

static void Pause(long milliseconds) {
  struct timespec pause = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  nanosleep(&pause, NULL);
}

/* --- Signals ---------------------------------------------------------------- */

double RAISE(char* text, int32_t mode, const VoqParamNode* inputs) {
  if (Syntax(text, mode, "RAISE")) return 0;
  raise((int)First(inputs));
  return First(inputs);
}

static int lateSignal = 0;

static void* LateKill(void* unused) {
  (void)unused;
  Pause(100);
  kill(getpid(), lateSignal);
  return NULL;
}

static void* LateRaise(void* unused) {
  (void)unused;
  Pause(100);
  raise(lateSignal);
  Pause(100);
  return NULL;
}

/* Writes into the pipe of a helper that has ended, until a write fails;
 * 0 when it did within 10 s. */
static double WriteToAnEndedHelper(void) {
  FILE* helper = popen("exit 0", "w");
  if (helper == NULL) return -1;
  char block[1024];
  memset(block, 'x', sizeof block);
  for (int i = 0; i < 1000; ++i) {
    if (fwrite(block, 1, sizeof block, helper) != sizeof block || fflush(helper) != 0) break;
    Pause(10);
  }
  pclose(helper);
  return 0;
}

static void* LatePipe(void* unused) {
  (void)unused;
  Pause(100);
  WriteToAnEndedHelper();
  return NULL;
}

static void StartOnce(int* started, void* (*body)(void*)) {
  if (*started) return;
  *started = 1;
  pthread_t thread;
  if (pthread_create(&thread, NULL, body, NULL) == 0) pthread_detach(thread);
}

double LATEKILL(char* text, int32_t mode, const VoqParamNode* inputs) {
  static int started = 0;
  if (Syntax(text, mode, "LATEKILL")) return 0;
  lateSignal = (int)First(inputs);
  StartOnce(&started, LateKill);
  return First(inputs);
}

double LATERAISE(char* text, int32_t mode, const VoqParamNode* inputs) {
  static int started = 0;
  if (Syntax(text, mode, "LATERAISE")) return 0;
  lateSignal = (int)First(inputs);
  StartOnce(&started, LateRaise);
  return First(inputs);
}

double PIPE(char* text, int32_t mode, const VoqParamNode* inputs) {
  if (Syntax(text, mode, "PIPE")) return 0;
  return WriteToAnEndedHelper() + First(inputs);
}

double LATEPIPE(char* text, int32_t mode, const VoqParamNode* inputs) {
  static int started = 0;
  if (Syntax(text, mode, "LATEPIPE")) return 0;
  StartOnce(&started, LatePipe);
  return First(inputs);
}

/* --- Children --------------------------------------------------------------- */

/* The child's end as a shell gives it. */
static double EndOf(pid_t child) {
  if (child < 0) return -1;
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -2;
}

double FORKEXEC(char* text, int32_t mode, const VoqParamNode* inputs) {
  (void)inputs;
  if (Syntax(text, mode, "FORKEXEC")) return 0;
  const pid_t child = fork();
  if (child == 0) {
    execl("/nonexistent/voq-helper", "voq-helper", (char*)NULL);
    _exit(127);
  }
  return EndOf(child);
}

double FORKRETURN(char* text, int32_t mode, const VoqParamNode* inputs) {
  if (Syntax(text, mode, "FORKRETURN")) return 0;
  const pid_t child = fork();
  if (child == 0) return First(inputs);
  return EndOf(child);
}

double FORKEXIT(char* text, int32_t mode, const VoqParamNode* inputs) {
  (void)inputs;
  if (Syntax(text, mode, "FORKEXIT")) return 0;
  const pid_t child = fork();
  if (child == 0) exit(3);
  return EndOf(child);
}

__attribute__((no_sanitize("undefined"))) double FORKCRASH(char* text, int32_t mode, const VoqParamNode* inputs) {
  (void)inputs;
  if (Syntax(text, mode, "FORKCRASH")) return 0;
  const pid_t child = fork();
  if (child == 0) {
    volatile int* volatile nowhere = NULL;
    *nowhere = 1;
    _exit(0);
  }
  return EndOf(child);
}

static double threadChildEnd = -1;

static void* ForkOnThisThread(void* unused) {
  (void)unused;
  const pid_t child = fork();
  /* The child's only thread returns, and the child's process ends. */
  if (child == 0) return NULL;
  threadChildEnd = EndOf(child);
  return NULL;
}

double FORKTHREAD(char* text, int32_t mode, const VoqParamNode* inputs) {
  (void)inputs;
  if (Syntax(text, mode, "FORKTHREAD")) return 0;
  pthread_t thread;
  if (pthread_create(&thread, NULL, ForkOnThisThread, NULL) != 0) return -1;
  pthread_join(thread, NULL);
  return threadChildEnd;
}

/* --- Memory ----------------------------------------------------------------- */

typedef struct Block {
  struct Block* next;
} Block;

/* Takes 1 MB at a time until nothing is left; the blocks in a chain. */
static Block* TakeEverything(double* megabytes) {
  Block* taken = NULL;
  *megabytes = 0;
  for (;;) {
    Block* block = (Block*)malloc(1 << 20);
    if (block == NULL) break;
    block->next = taken;
    taken = block;
    *megabytes += 1;
  }
  return taken;
}

static Block* kept = NULL;

double GREEDY(char* text, int32_t mode, const VoqParamNode* inputs) {
  (void)inputs;
  if (Syntax(text, mode, "GREEDY")) return 0;
  double megabytes = 0;
  Block* taken = TakeEverything(&megabytes);
  while (taken != NULL) {
    Block* next = taken->next;
    taken->next = kept;
    kept = taken;
    taken = next;
  }
  return megabytes;
}

double GREEDYFREE(char* text, int32_t mode, const VoqParamNode* inputs) {
  (void)inputs;
  if (Syntax(text, mode, "GREEDYFREE")) return 0;
  double megabytes = 0;
  Block* taken = TakeEverything(&megabytes);
  while (taken != NULL) {
    Block* next = taken->next;
    free(taken);
    taken = next;
  }
  return megabytes;
}

double GREEDYSPIN(char* text, int32_t mode, const VoqParamNode* inputs) {
  if (Syntax(text, mode, "GREEDYSPIN")) return 0;
  GREEDY(text, mode, inputs);
  volatile unsigned long spins = 0;
  for (;;) ++spins;
}
