#pragma once
// The single-copy check. Each copy number n has a lock file in the user's
// runtime folder (core/user_runtime_folder.h: each user's own, so one
// user's copy never asks another user of the same installation about it;
// "VOQApp.lock" for copy 1, "VOQApp(n).lock" for n = 2 to 10). A
// copy that runs holds a shared lock on every lock file it touched during
// its check until it ends; a new copy's exclusive non-blocking lock on a
// file then fails, which tells it that copy exists. The new copy takes the
// first number nobody holds, asks message 391 first unless "VOQ.NWM" says
// not to, and ends at once when the user declines.
#include <functional>
#include <string>
#include <vector>

namespace voq {

struct TCopyCheck {
  // "VOQ.NWM" (do not ask again) lies here.
  std::string ProgramDir;
  // The folder of the lock files; "" (no folder of the user's own to be
  // had) skips the check, as "/MULT" does.
  std::string LockDir;
  std::vector<std::string> Params;
  // The second-copy question (TWarnMultCopy): true for Yes; noMoreWarn gets
  // the state of "Do not show this dialog next time".
  std::function<bool(bool& noMoreWarn)> AskStartAnother;
  // Ends the process when the user declines (tests replace it).
  std::function<void()> EndProcess;
};

// The lock file of copy n.
std::string CopyLockFileName(int copy);

// Runs the check. Gives the copy number taken (1 when no other copy runs or
// the check was skipped with "/MULT"). When the user declines, the lock
// files this copy created are removed again and EndProcess runs; the result
// is then 0.
int CheckRunningCopies(const TCopyCheck& check);

// The program's title for copy number copy (the shell's InstanceTitle):
// "VOQ" for the first copy (and for 0), "VOQ(n)" for copy n.
std::string InstanceTitleOf(int copy);

// Releases the locks this process holds (the process ending does the same).
void ReleaseCopyLocks();

}  // namespace voq
