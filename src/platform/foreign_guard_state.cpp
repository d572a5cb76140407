/*
 * Records what foreign code can change in the process and puts it back: signal actions and mask,
 * floating-point modes, locale and interval timers. Each saving routine fills a record the caller
 * owns, and its counterpart reads that record, so the save must come before the foreign code runs.
 * Nothing is kept here between calls. The timer pair differs from the others: it compares before
 * and after, and cancels only what is new.
 */
#include "platform/foreign_guard_state.h"

#include <locale.h>
#include <pthread.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <cfenv>
#include <cstddef>
#include <cstdint>
#include <ctime>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace voq {

namespace {

#if defined(__x86_64__) || defined(__i386__)
uint16_t X87ControlWord() {
  uint16_t word = 0;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}
void SetX87ControlWord(uint16_t word) { __asm__ volatile("fldcw %0" : : "m"(word)); }
// The exception flags of MXCSR; the rest is control.
constexpr uint32_t kSseFlags = 0x3F;
#endif

// Only it_value tells whether a timer runs; an it_interval left with a zero it_value does not arm
// it.
bool TimerArmed(const itimerval& timer) { return timer.it_value.tv_sec != 0 || timer.it_value.tv_usec != 0; }

}  // namespace

// Without details, or with SI_KERNEL, the signal counts as outside. A sent one is judged by its
// sender's process id, and other codes, such as a timer's SI_TIMER, count as inside.
bool SignalFromOutside(const siginfo_t* info) {
  if (info == nullptr || info->si_code == SI_KERNEL) return true;
  const bool sent = info->si_code == SI_USER || info->si_code == SI_QUEUE || info->si_code == SI_TKILL;
  return sent && info->si_pid != ::getpid();
}

// Adds to what set holds, so the caller must have initialised it, for example with sigemptyset.
void AddLateSignals(sigset_t& set) {
  for (const int signal : kLateFixedSignals) sigaddset(&set, signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&set, signal);
}

void SaveSignalHandling(TSignalHandling& saved) {
  for (size_t i = 0; i < kRestoredSignalCount; ++i) sigaction(kRestoredSignals[i], nullptr, &saved.Actions[i]);
  sigprocmask(SIG_BLOCK, nullptr, &saved.Mask);
}

// The actions go back before the mask: lifting a block can deliver a waiting signal at once, and
// it must meet the restored action.
void RestoreSignalHandling(const TSignalHandling& saved) {
  for (size_t i = 0; i < kRestoredSignalCount; ++i) sigaction(kRestoredSignals[i], &saved.Actions[i], nullptr);
  sigprocmask(SIG_SETMASK, &saved.Mask, nullptr);
}

void SaveEnvironment(TForeignEnvironment& saved) {
  std::fegetenv(&saved.FloatingPoint);
#if defined(__x86_64__) || defined(__i386__)
  saved.X87Control = X87ControlWord();
  saved.SseControl = _mm_getcsr();
#endif
  saved.ThreadLocale = ::uselocale(static_cast<locale_t>(nullptr));
  // A null locale only asks for the name. The string belongs to the C library and a later
  // setlocale may overwrite it, hence the copy.
  const char* global = ::setlocale(LC_ALL, nullptr);
  saved.GlobalLocale = global != nullptr ? global : "";
}

void RestoreEnvironment(const TForeignEnvironment& saved) {
  // feupdateenv installs the saved modes but raises again the exceptions that are set now, so they
  // are not lost.
  std::feupdateenv(&saved.FloatingPoint);
#if defined(__x86_64__) || defined(__i386__)
  if (X87ControlWord() != saved.X87Control) SetX87ControlWord(saved.X87Control);
  const uint32_t sse = _mm_getcsr();
  // Only control bits are compared and put back; the flags stay as they are. With 0x1F80 saved and
  // 0x9FA0 found, 0x1FA0 is written.
  if ((sse & ~kSseFlags) != (saved.SseControl & ~kSseFlags))
    _mm_setcsr((saved.SseControl & ~kSseFlags) | (sse & kSseFlags));
#endif
  if (::uselocale(static_cast<locale_t>(nullptr)) != saved.ThreadLocale) ::uselocale(saved.ThreadLocale);
  const char* global = ::setlocale(LC_ALL, nullptr);
  if (!saved.GlobalLocale.empty() && (global == nullptr || saved.GlobalLocale != global))
    ::setlocale(LC_ALL, saved.GlobalLocale.c_str());
}

void SaveTimers(TForeignTimers& timers) {
  sigemptyset(&timers.Pending);
  sigpending(&timers.Pending);
  for (size_t i = 0; i < kIntervalTimerCount; ++i) {
    itimerval timer{};
    timers.Armed[i] = ::getitimer(kIntervalTimers[i], &timer) == 0 && TimerArmed(timer);
  }
}

bool CancelLeftTimers(const TForeignTimers& before) {
  bool left = false;
  for (size_t i = 0; i < kIntervalTimerCount; ++i) {
    // A timer already running before the call is not counted as left behind, and is not stopped.
    if (before.Armed[i]) continue;
    itimerval timer{};
    if (::getitimer(kIntervalTimers[i], &timer) == 0 && TimerArmed(timer)) {
      const itimerval off{};
      ::setitimer(kIntervalTimers[i], &off, nullptr);
      left = true;
    }
  }
  // Pending signals are looked at only after the timers are stopped, so an interval timer
  // cancelled above cannot add another one later.
  sigset_t signals;
  sigemptyset(&signals);
  AddLateSignals(signals);
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  bool anyPending = false;
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(&signals, signal) != 1) continue;
    // A signal that was already waiting before the call leaves the set, so the loop below does not
    // swallow it.
    if (sigismember(&before.Pending, signal) == 1) {
      sigdelset(&signals, signal);
    } else {
      anyPending |= sigismember(&pending, signal) == 1;
    }
  }
  if (anyPending) {
    // Taken while blocked, so no handler (nor the default end) sees it.
    sigset_t old;
    pthread_sigmask(SIG_BLOCK, &signals, &old);
    // A zero timeout makes sigtimedwait poll, failing once nothing is left. It loops because
    // real-time signals queue: three waiting instances need three rounds.
    const timespec now{0, 0};
    while (::sigtimedwait(&signals, nullptr, &now) > 0) left = true;
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }
  return left;
}

}  // namespace voq
