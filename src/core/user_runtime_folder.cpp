#include "core/user_runtime_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace voq {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

TUserRuntimePlace CurrentUserRuntimePlace(const std::string& tempDir) {
  TUserRuntimePlace place;
  place.RuntimeDir = Environment("XDG_RUNTIME_DIR");
  place.TempDir = tempDir;
  place.HomeDir = Environment("HOME");
  if (place.HomeDir.empty() || place.HomeDir[0] != '/') {
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) place.HomeDir = pw->pw_dir;
  }
  place.User = unsigned(::getuid());
  return place;
}

bool PrivateFolder(const std::string& dir, unsigned user, bool make, std::string* why) {
  auto fail = [&](const std::string& text) {
    if (why != nullptr) *why = text;
    return false;
  };
  if (dir.empty() || dir[0] != '/') return fail("no folder of the user's own for the program's files");
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) {
    if (!make || ::mkdir(dir.c_str(), 0700) != 0 || ::lstat(dir.c_str(), &st) != 0)
      return fail("the folder " + dir + " for the program's files could not be made");
  }
  if (!S_ISDIR(st.st_mode)) return fail(dir + " is not a folder");
  if (st.st_uid != user) return fail("the folder " + dir + " belongs to another user");
  if ((st.st_mode & 077) != 0) {
    if (!make || ::chmod(dir.c_str(), 0700) != 0) return fail("the folder " + dir + " is open to other users");
  }
  return true;
}

std::string UserRuntimeFolder(const TUserRuntimePlace& place, std::string* why) {
  std::string folder;
  if (PrivateFolder(place.RuntimeDir, place.User, false, nullptr)) {
    folder = place.RuntimeDir;
  } else {
    folder = place.TempDir + "/voq-" + std::to_string(place.User);
    // Any user may make that name in the shared temporary folder first;
    // then the user's home folder, which nobody else can write, holds it.
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0 && st.st_uid != place.User) {
      std::string home = place.HomeDir;
      while (home.size() > 1 && home.back() == '/') home.pop_back();
      folder = home + "/.voq";
      if (home.empty() || home[0] != '/') {
        if (why != nullptr) *why = "the folder " + place.TempDir + "/voq-" + std::to_string(place.User) +
                                   " belongs to another user, and there is no home folder";
        return std::string();
      }
    }
    if (!PrivateFolder(folder, place.User, true, why)) return std::string();
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace voq
