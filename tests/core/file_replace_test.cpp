// The replacing writer every file writer goes through: what it does with
// the targets a user can name (a new file, an old one, a read-only one, a
// link, a folder, a device, a pipe, a missing folder) and what it says when it
// fails. /dev/full is a real full disk: every write to it fails with ENOSPC.
#include "core/file_replace.h"

#include <fcntl.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/host.h"
#include "platform/scripted_platform.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

class FileReplaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("voq_replace_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    SetFileWriteLimit(-1);
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir);
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  size_t Entries() const { return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator())); }

  fs::path dir;
  ScriptedPlatform platform;
  ScopedPlatform scoped{platform};
};

TEST_F(FileReplaceTest, ReplacesWholeAndKeepsTheFilesPermissions) {
  EXPECT_EQ(ReplaceFileBytes(Path("new.txt"), "first"), 0);
  EXPECT_EQ(Read(Path("new.txt")), "first");
  ::chmod(Path("new.txt").c_str(), 0640);
  EXPECT_EQ(ReplaceFileBytes(Path("new.txt"), "second, longer"), 0);
  EXPECT_EQ(Read(Path("new.txt")), "second, longer");
  struct stat info {};
  ASSERT_EQ(::stat(Path("new.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(), 1u);
  // Appending adds at the end, or makes the file.
  EXPECT_EQ(AppendFileBytes(Path("new.txt"), "+"), 0);
  EXPECT_EQ(Read(Path("new.txt")), "second, longer+");
  EXPECT_EQ(AppendFileBytes(Path("other.txt"), "x"), 0);
  EXPECT_EQ(Read(Path("other.txt")), "x");
}

// What each target gives: the I/O result and the alert's text, with the
// file named; the file as it was.
TEST_F(FileReplaceTest, FailuresKeepTheFileAndSayWhatWentWrongWithItsName) {
  Write("locked.txt", "locked");
  ::chmod(Path("locked.txt").c_str(), 0444);
  fs::create_directories(dir / "folder");
  Write("full.txt", "old");
  struct Case {
    std::string path;
    int64_t room;      // -1: the disk has room
    int32_t result;    // the I/O result
    std::string text;  // the alert's text
    std::string kept;  // the file afterwards ("" when there is none)
  };
  const std::string locked = Path("locked.txt");
  const std::string folder = Path("folder");
  const std::string missing = Path("no/such/folder.txt");
  const std::string full = Path("full.txt");
  const Case cases[] = {
      {locked, -1, 5,
       "File access denied.  Either the file is marked read-only or the drive is write-protected.\n" + locked,
       "locked"},
      // A folder in the file's place is refused, and is no full disk.
      {folder, -1, 5, "The file " + folder + " could not be written: it is a folder.", ""},
      {missing, -1, ENOENT,
       "The file " + missing + " could not be written: its folder does not exist.", ""},
      {full, 0, 101, "The file " + full + " could not be written: the disk is full.", "old"},
      {full, 2, 101, "The file " + full + " could not be written: the disk is full.", "old"},
      // The real device of a full disk: written in place, and full.
      {"/dev/full", -1, 101, "The file /dev/full could not be written: the disk is full.", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " room " + std::to_string(c.room));
    platform.alerts.clear();
    SetFileWriteLimit(c.room);
    EXPECT_FALSE(SaveFileBytes(c.path, "new bytes"));
    SetFileWriteLimit(-1);
    ASSERT_EQ(platform.alerts.size(), 1u);
    EXPECT_EQ(platform.alerts[0].text, c.text);
    EXPECT_EQ(ReplaceFileBytes(c.path, "new bytes"), c.room < 0 ? c.result : 0);
    if (c.room >= 0) {
      // With room again the write goes through; put the old file back.
      Write("full.txt", "old");
      SetFileWriteLimit(c.room);
      EXPECT_EQ(AppendFileBytes(c.path, "more"), c.result);
      SetFileWriteLimit(-1);
    }
    if (!c.kept.empty()) {
      EXPECT_EQ(Read(c.path), c.kept);
    }
  }
  // Nothing but the files made above is left in the folder.
  EXPECT_EQ(Entries(), 3u);
}

// A pipe (mkfifo) in the file's place: opening it for writing would wait
// until a program reads it, for ever when none does. Without a reader it
// is refused at once and said so with its name; with one the bytes reach
// the reader, in place. An alarm ends the test process if a write waits.
TEST_F(FileReplaceTest, APipeNobodyReadsIsRefusedAtOnce) {
  const std::string pipe = Path("pipe.txt");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  ::alarm(20);
  EXPECT_FALSE(SaveFileBytes(pipe, "new bytes"));
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text,
            "The file " + pipe + " could not be written: no program reads this pipe.");
  EXPECT_EQ(ReplaceFileBytes(pipe, "new bytes"), ENXIO);
  EXPECT_EQ(AppendFileBytes(pipe, "new bytes"), ENXIO);
  errno = 0;
  EXPECT_EQ(OpenFileInPlace(pipe, true), nullptr);
  EXPECT_EQ(errno, ENXIO);

  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(ReplaceFileBytes(pipe, "new bytes"), 0);
  char got[32] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 9);
  EXPECT_STREQ(got, "new bytes");
  ::close(reader);
  ::alarm(0);
  EXPECT_EQ(Entries(), 1u);
}

// A pipe whose reader stops reading: once the pipe is full a write would
// wait for ever. It waits kPipeStallSeconds for room, then fails, named as
// such, the reader keeping what it got; a reader that closed its end fails
// the write without the signal that would end the program.
TEST_F(FileReplaceTest, APipeWhoseReaderStopsFailsTheWriteInsteadOfWaiting) {
  const std::string pipe = Path("pipe.txt");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  ::alarm(kPipeStallSeconds + 30);
  // More than a pipe holds (64 KB here; up to 1 MB where raised).
  const std::string bytes(4 * 1024 * 1024, 'x');
  int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_FALSE(SaveFileBytes(pipe, bytes));
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text,
            "The file " + pipe + " could not be written: the program reading this pipe stopped reading.");
  ::close(reader);
  // The reader opens and leaves again before the first write.
  reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::FILE* file = OpenFileInPlace(pipe, false);
  ASSERT_NE(file, nullptr);
  ::close(reader);
  errno = 0;
  const bool written = std::fwrite(bytes.data(), 1, 100, file) == 100 && std::fflush(file) == 0;
  EXPECT_FALSE(written);
  EXPECT_EQ(errno, EPIPE);
  std::fclose(file);
  EXPECT_EQ(FileWriteErrorText(pipe, IOResultOfErrno(EPIPE)),
            "The file " + pipe + " could not be written: no program reads this pipe.");
  sigset_t pending;
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
  ::alarm(0);
}

// A symbolic link stays a link; the file it points to is replaced.
TEST_F(FileReplaceTest, ALinkStaysALink) {
  Write("real.txt", "old");
  fs::create_symlink(Path("real.txt"), Path("link.txt"));
  EXPECT_EQ(ReplaceFileBytes(Path("link.txt"), "new"), 0);
  EXPECT_TRUE(fs::is_symlink(Path("link.txt")));
  EXPECT_EQ(Read(Path("real.txt")), "new");
}

TEST_F(FileReplaceTest, TemporaryNamesAreNeverShared) {
  std::set<std::string> names;
  for (int k = 0; k < 100; ++k) names.insert(UniqueTemporaryName("/a/b/doc.voq"));
  EXPECT_EQ(names.size(), 100u);
  const std::string name = *names.begin();
  EXPECT_EQ(name.rfind("/a/b/~$doc.voq." + std::to_string(getpid()) + ".", 0), 0u) << name;
}

// The stream form: tellp answers where the stream stands, a failure shows
// as a bad stream, and nothing reaches the target before Commit.
TEST_F(FileReplaceTest, TheStreamFormPutsTheFileInPlaceOnlyOnCommit) {
  Write("s.bin", "old");
  {
    TReplacingOutput out(Path("s.bin"));
    out << "abc" << 12;
    EXPECT_EQ(out.tellp(), std::streampos(5));
    EXPECT_EQ(Read(Path("s.bin")), "old");
    EXPECT_TRUE(out.Commit());
  }
  EXPECT_EQ(Read(Path("s.bin")), "abc12");
  {
    TReplacingOutput out(Path("s.bin"));
    SetFileWriteLimit(2);
    out << "abcdef";
    SetFileWriteLimit(-1);
    EXPECT_FALSE(out.good());
    EXPECT_FALSE(out.Commit());
    EXPECT_EQ(out.Result(), 101);
  }
  {
    // Dropped without Commit: the writer gave up on its own.
    TReplacingOutput out(Path("s.bin"));
    out << "zzz";
  }
  EXPECT_EQ(Read(Path("s.bin")), "abc12");
  EXPECT_EQ(Entries(), 1u);
}

}  // namespace
}  // namespace voq
