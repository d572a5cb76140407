#pragma once
// The folder of one user's own where the program keeps what marks it
// running (the data-exchange socket, the single-copy locks): nobody else
// may enter it, so no other user can take or hold those names.
#include <string>

namespace voq {

// Where that folder may be.
struct TUserRuntimePlace {
  // $XDG_RUNTIME_DIR, taken only when it is the user's own and closed to
  // others; else a folder "voq-<user id>" of mode 0700 in TempDir; and when
  // another user holds that name, the folder ".voq" of mode 0700 in the
  // user's home folder, where no other user can make it first.
  std::string RuntimeDir;
  std::string TempDir;
  std::string HomeDir;
  unsigned User = 0;
};

// The running process's place: its environment's XDG_RUNTIME_DIR and HOME
// (the password file's home when HOME is not a full path), its user, and
// tempDir, the temporary folder the caller uses.
TUserRuntimePlace CurrentUserRuntimePlace(const std::string& tempDir);

// The folder, without a trailing "/"; "" when no private folder can be
// had, and then why says so. Makes the fallback folder (mode 0700) when it
// is missing.
std::string UserRuntimeFolder(const TUserRuntimePlace& place, std::string* why = nullptr);

// Whether dir is a folder nobody but user may enter: a real folder (no
// link), the user's, with no rights for group or others. A missing one is
// made when make is set; one of the user's own with wider rights is closed
// when make is set. why says what is wrong otherwise.
bool PrivateFolder(const std::string& dir, unsigned user, bool make, std::string* why);

}  // namespace voq
