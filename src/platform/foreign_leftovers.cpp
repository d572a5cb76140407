#include "platform/foreign_leftovers.h"

#include <dlfcn.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// libc's own registration, for a handler the guard could not keep.
extern "C" int __cxa_atexit(void (*function)(void*), void* argument, void* dso);

namespace voq {

namespace {

// The record of the call under way on this thread.
thread_local TForeignLeftovers* currentLeftovers = nullptr;

// The exit handlers routines registered, the last at the back. A library's
// own threads may register at any time, so the list has a lock of its own.
struct TRecordedExitHandlers {
  std::mutex Lock;
  std::vector<TRecordedExitHandler> Handlers;
};
// Never destroyed: a library's thread may still register while the
// process's own destructors run.
union TLastingExitHandlers {
  TRecordedExitHandlers List;
  TLastingExitHandlers() : List() {}
  ~TLastingExitHandlers() {}
};
TLastingExitHandlers recordedExitHandlers;

void NoteTimer(timer_t id) {
  TForeignLeftovers* leftovers = currentLeftovers;
  if (leftovers == nullptr) return;
  for (size_t i = 0; i < leftovers->TimerCount; ++i)
    if (leftovers->Timers[i] == id) return;
  // Beyond the record's room a timer goes unseen, and its signal meets the
  // late rescue.
  if (leftovers->TimerCount < TForeignLeftovers::kTimers) leftovers->Timers[leftovers->TimerCount++] = id;
}

void ForgetTimer(timer_t id) {
  TForeignLeftovers* leftovers = currentLeftovers;
  if (leftovers == nullptr) return;
  for (size_t i = 0; i < leftovers->TimerCount; ++i) {
    if (leftovers->Timers[i] != id) continue;
    leftovers->Timers[i] = leftovers->Timers[--leftovers->TimerCount];
    return;
  }
}

// Before the call's first change of signal's disposition: what it was.
void NoteDisposition(int signal) {
  TForeignLeftovers* leftovers = currentLeftovers;
  if (leftovers == nullptr || signal <= 0 || signal >= NSIG) return;
  for (size_t i = 0; i < leftovers->SignalCount; ++i)
    if (leftovers->Signals[i] == signal) return;
  if (leftovers->SignalCount >= TForeignLeftovers::kSignals) return;
  if (::sigaction(signal, nullptr, &leftovers->Saved[leftovers->SignalCount]) != 0) return;
  leftovers->Signals[leftovers->SignalCount++] = signal;
}

// Keeps an exit handler for the guard to run. False when it could not be
// kept (no memory), and libc takes it as it would have.
bool RecordExitHandler(TRecordedExitHandler::TKind kind, void* function, void* argument) {
  try {
    TRecordedExitHandler handler;
    handler.Kind = kind;
    handler.Function = function;
    handler.Argument = argument;
    Dl_info where{};
    if (::dladdr(function, &where) != 0) {
      handler.Base = reinterpret_cast<uintptr_t>(where.dli_fbase);
      if (where.dli_fname != nullptr) handler.Library = where.dli_fname;
    }
    if (const TForeignLeftovers* leftovers = currentLeftovers) {
      if (leftovers->Library != nullptr) handler.Library = *leftovers->Library;
      if (leftovers->Routine != nullptr) handler.Routine = *leftovers->Routine;
    }
    TRecordedExitHandlers& list = recordedExitHandlers.List;
    const std::lock_guard<std::mutex> lock(list.Lock);
    list.Handlers.push_back(std::move(handler));
    return true;
  } catch (...) {
    return false;
  }
}

// The replacements of the library's imports.

extern "C" int OnForeignTimerCreate(clockid_t clock, struct sigevent* event, timer_t* id) {
  const int made = ::timer_create(clock, event, id);
  // A timer that notifies nobody (SIGEV_NONE) sends nothing later.
  if (made == 0 && id != nullptr && (event == nullptr || event->sigev_notify != SIGEV_NONE)) NoteTimer(*id);
  return made;
}

extern "C" int OnForeignTimerSettime(timer_t id, int flags, const struct itimerspec* value, struct itimerspec* old) {
  const int set = ::timer_settime(id, flags, value, old);
  if (set == 0 && value != nullptr && (value->it_value.tv_sec != 0 || value->it_value.tv_nsec != 0)) NoteTimer(id);
  return set;
}

extern "C" int OnForeignTimerDelete(timer_t id) {
  ForgetTimer(id);
  return ::timer_delete(id);
}

extern "C" sighandler_t OnForeignSignal(int signal, sighandler_t handler) {
  NoteDisposition(signal);
  return ::signal(signal, handler);
}

extern "C" sighandler_t OnForeignSysvSignal(int signal, sighandler_t handler) {
  NoteDisposition(signal);
  return ::sysv_signal(signal, handler);
}

// sigset also holds a signal back (SIG_HOLD), which changes the mask the
// guard puts back anyway.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
extern "C" sighandler_t OnForeignSigset(int signal, sighandler_t handler) {
  NoteDisposition(signal);
  return ::sigset(signal, handler);
}
#pragma GCC diagnostic pop

extern "C" int OnForeignSigaction(int signal, const struct sigaction* action, struct sigaction* old) {
  if (action != nullptr) NoteDisposition(signal);
  return ::sigaction(signal, action, old);
}

extern "C" int OnForeignCxaAtexit(void (*function)(void*), void* argument, void* dso) {
  using TKind = TRecordedExitHandler::TKind;
  if (RecordExitHandler(TKind::WithArgument, reinterpret_cast<void*>(function), argument)) return 0;
  return ::__cxa_atexit(function, argument, dso);
}

extern "C" int OnForeignAtexit(void (*function)()) {
  return RecordExitHandler(TRecordedExitHandler::TKind::Plain, reinterpret_cast<void*>(function), nullptr) ? 0 : -1;
}

extern "C" int OnForeignOnExit(void (*function)(int, void*), void* argument) {
  if (RecordExitHandler(TRecordedExitHandler::TKind::WithStatus, reinterpret_cast<void*>(function), argument)) return 0;
  return ::on_exit(function, argument);
}

// A handler for quick_exit runs only when the program calls quick_exit,
// which it never does; a library's own call of it is rescued first. Kept
// from libc, it can never decide how the program ends.
extern "C" int OnForeignAtQuickExit(void (*function)()) {
  return RecordExitHandler(TRecordedExitHandler::TKind::QuickExit, reinterpret_cast<void*>(function), nullptr) ? 0 : -1;
}

extern "C" int OnForeignCxaAtQuickExit(void (*function)(), void*) { return OnForeignAtQuickExit(function); }

}  // namespace

TForeignLeftovers* SwapCurrentLeftovers(TForeignLeftovers* leftovers) {
  TForeignLeftovers* before = currentLeftovers;
  currentLeftovers = leftovers;
  return before;
}

bool PutLeftoversAway(const TForeignLeftovers& leftovers) {
  for (size_t i = leftovers.SignalCount; i-- > 0;) ::sigaction(leftovers.Signals[i], &leftovers.Saved[i], nullptr);
  bool left = false;
  for (size_t i = 0; i < leftovers.TimerCount; ++i) {
    itimerspec now{};
    if (::timer_gettime(leftovers.Timers[i], &now) != 0) continue;
    if (now.it_value.tv_sec == 0 && now.it_value.tv_nsec == 0) continue;
    const itimerspec off{};
    ::timer_settime(leftovers.Timers[i], 0, &off, nullptr);
    left = true;
  }
  return left;
}

size_t LeftoverImportRedirects(TImportRedirect* out, size_t room) {
  const TImportRedirect redirects[] = {
      {"timer_create", reinterpret_cast<void*>(&OnForeignTimerCreate)},
      {"timer_settime", reinterpret_cast<void*>(&OnForeignTimerSettime)},
      {"timer_delete", reinterpret_cast<void*>(&OnForeignTimerDelete)},
      {"signal", reinterpret_cast<void*>(&OnForeignSignal)},
      {"bsd_signal", reinterpret_cast<void*>(&OnForeignSignal)},
      {"ssignal", reinterpret_cast<void*>(&OnForeignSignal)},
      {"sysv_signal", reinterpret_cast<void*>(&OnForeignSysvSignal)},
      {"__sysv_signal", reinterpret_cast<void*>(&OnForeignSysvSignal)},
      {"sigset", reinterpret_cast<void*>(&OnForeignSigset)},
      {"sigaction", reinterpret_cast<void*>(&OnForeignSigaction)},
      {"__sigaction", reinterpret_cast<void*>(&OnForeignSigaction)},
      {"__cxa_atexit", reinterpret_cast<void*>(&OnForeignCxaAtexit)},
      {"atexit", reinterpret_cast<void*>(&OnForeignAtexit)},
      {"on_exit", reinterpret_cast<void*>(&OnForeignOnExit)},
      {"at_quick_exit", reinterpret_cast<void*>(&OnForeignAtQuickExit)},
      {"__cxa_at_quick_exit", reinterpret_cast<void*>(&OnForeignCxaAtQuickExit)},
  };
  const size_t count = std::min(room, sizeof redirects / sizeof redirects[0]);
  std::copy(redirects, redirects + count, out);
  return count;
}

bool TakeLastExitHandler(uintptr_t base, TRecordedExitHandler& handler) {
  TRecordedExitHandlers& list = recordedExitHandlers.List;
  const std::lock_guard<std::mutex> lock(list.Lock);
  for (size_t i = list.Handlers.size(); i-- > 0;) {
    if (base != 0 && list.Handlers[i].Base != base) continue;
    handler = std::move(list.Handlers[i]);
    list.Handlers.erase(list.Handlers.begin() + std::ptrdiff_t(i));
    return true;
  }
  return false;
}

void TRecordedExitHandler::Run(int status) const {
  switch (Kind) {
    case TKind::Plain: reinterpret_cast<void (*)()>(Function)(); break;
    case TKind::WithArgument: reinterpret_cast<void (*)(void*)>(Function)(Argument); break;
    case TKind::WithStatus: reinterpret_cast<void (*)(int, void*)>(Function)(status, Argument); break;
    case TKind::QuickExit: break;
  }
}

}  // namespace voq
