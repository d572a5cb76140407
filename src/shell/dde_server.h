#pragma once
// The data-exchange server: another program drives this one through a
// local socket with a small line protocol (src/README.md, "Data
// exchange"). A command runs one macro line, plays a macro file, opens and
// solves a document and saves its solution as text, solves the current
// document, or ends the program; each finished command is answered with
// "ACK CalcsDone" or "ACK Error".
//
// Whoever reaches the socket runs commands (a macro may load a library) as
// the user, so the socket belongs to one user and one session: its name
// lies in a folder only the user may enter, and names the display the
// program shows its windows on. Two sessions of one user (two displays, or
// a desktop copy and a run without a display) never reach each other. The
// first copy of a session serves its name; a later copy of that session
// finds it taken and serves nothing.
#include <sys/types.h>

#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace voq {

class TVOQ_D;
struct TCommandContext;

// What the socket's name is made of.
struct TDdeSession {
  // The user's runtime folder is chosen from these three
  // (core/user_runtime_folder.h, UserRuntimeFolder).
  std::string RuntimeDir;
  std::string TempDir;
  std::string HomeDir;
  // The Qt platform and the display it shows windows on; a platform
  // without a display is a session of the process alone.
  std::string Platform;
  std::string Display;
  long Process = 0;
  unsigned User = 0;
};

// The running program's session.
TDdeSession CurrentDdeSession();
// The socket's full name for the session; "" when no private folder can be
// had, and then why says so. Makes the fallback folder (mode 0700) when it
// is missing.
std::string DdeServerName(const TDdeSession& session, std::string* why = nullptr);

// A client's way in: connects socket to the server of name and waits up to
// waitMs. False when no program serves that name, with why saying so: the
// client never falls back to another session's server.
bool ConnectToDdeServer(QLocalSocket& socket, const std::string& name, std::string* why, int waitMs = 2000);

// The longest line a client may send; a client whose line grows past it
// without a line feed is dropped.
inline constexpr qint64 kMaxDdeLineBytes = 8192;
// How much of a client's lines is read ahead of the one served: more
// waits in the socket (its sender waits when that is full) and is read as
// the lines before it are served, so no line is ever lost.
inline constexpr qint64 kMaxDdeReadAheadBytes = 64 * 1024;
// The most clients served at once. Fewer where the process may hold few
// descriptors (a quarter of its limit): clients never take the descriptors
// the program needs to read and write its files, or to let the next client
// in. With every place taken, a newcomer takes the place of the client
// idle longest among those that may give it up: one that has never had a
// command carried out for kDdeIdleMilliseconds (a stuck script, a burst of
// connections that never write or only greet, never locks the user out),
// or one silent for kDdeSilentMilliseconds, far longer than a working
// client's pause (a client that worked keeps its place); else the newcomer
// is let in without a place.
//
// A place is held only while work is done: a newcomer let in while every
// place is taken stands without one (at most DdeStandingCap() of them, a
// quarter as many; beyond that it is closed at once, unless a standing
// connection that never wrote has stood kDdeIdleMilliseconds), and once it
// sends a line it takes the place of a seated client that has nothing
// running or queued, one that never worked before one that did, idle
// longest: at once when that one has been idle kDdeIdleMilliseconds, else
// as soon as the newcomer has waited that long. A client that answered
// INITIATE and fell silent, or that resends a word now and then, cannot
// keep the user out, nor a crowd of them push out the user's client.
inline constexpr int kMaxDdeClients = 64;
inline constexpr int kDdeIdleMilliseconds = 2000;
inline constexpr int kDdeSilentMilliseconds = 10 * 60 * 1000;
int DdeClientCap();
int DdeStandingCap();
// A client that does not read its replies: once more than this of them
// waits to be sent, no more of its lines are taken (they wait in the
// socket, and its writes wait), and when it stays so for
// kDdeStalledMilliseconds it is dropped. The program never holds more than
// that of any client's replies.
inline constexpr qint64 kMaxDdeUnsentBytes = 64 * 1024;
inline constexpr int kDdeStalledMilliseconds = 5000;

class TDdeServer : public QObject {
 public:
  explicit TDdeServer(TVOQ_D& window);
  ~TDdeServer() override;

  // Serves the current session's name; false when another copy of the
  // session serves it or no private folder can be had (why says which).
  bool Listen(std::string* why = nullptr);
  // Serves name, a full path in a folder of the user's own; false when
  // another process serves it. A name left by a copy that ended without
  // closing it is taken over.
  bool Listen(const std::string& name, std::string* why = nullptr);
  // The name served ("" when none).
  const std::string& Name() const { return name_; }

  // The commands, as the socket's lines reach them; the reply line, or
  // nothing when the command is not answered.
  std::optional<std::string> Initiate(const std::string& application, const std::string& topic);
  std::optional<std::string> Request(const std::string& item, const std::string& argument);
  std::optional<std::string> Execute(const std::string& text);

  // Ends the program at once, asking nothing (QUIT).
  std::function<void()> Quit;
  // Nobody can answer a box (no display): a command's boxes are answered
  // as a macro named on the command line has them answered, and a command
  // that raised an alert (whose text went to stderr) or needed a file named
  // in a dialog is answered "ACK Error", also where it would have had no
  // answer (a file not found).
  bool NobodyAnswers = false;
  // How long a connection that never wrote keeps a place or standing room
  // against newcomers, and how long a seated client must have been idle, or
  // an asker have waited, before a place changes hands. A test that brings
  // a crowd in lengthens it, so that how slowly the crowd arrives on a busy
  // machine decides nothing.
  int IdleMilliseconds = kDdeIdleMilliseconds;

  // A command waits while one runs, a calculation runs, a macro plays
  // (from the Macro window or a file), a modal dialog, a box or a menu is
  // open, or an event loop runs inside another (the program's own wait for
  // the user).
  bool MustWait() const;
  // The clients that hold a place now, and those let in without one.
  int Clients() const;
  int Standing() const;
  // Answers every line read and not yet served, and the command running,
  // "ACK Error" straight on its socket, for a program about to end at once
  // (a fatal error): no client waits for an answer that cannot come.
  void AnswerAllBeforeTheEnd();

 private:
  struct TConnection;
  void Accept();
  bool MakeRoom();
  bool MakeStandingRoom();
  // Whether a client without a place that sent a line may take one now.
  bool SeatAsking(const std::shared_ptr<TConnection>& asking);
  void Drop(const std::shared_ptr<TConnection>& connection);
  void Queue(const std::shared_ptr<TConnection>& connection);
  void ScheduleServe();
  void Sweep();
  void ServeWaiting();
  void ServeLine(QLocalSocket* socket, const std::string& line);
  // A line's command with the user's macro recording paused around it.
  std::optional<std::string> HandleLine(const std::string& line);
  std::optional<std::string> HandleCommand(const std::string& line);
  void ListenAgain();
  // The lock that keeps the name this server's, made again when its file
  // or its folder went; false when another copy took the name meanwhile.
  bool KeepLock();
  // Drops the clients that stayed too long with their replies unread.
  void DropStalled();
  // The socket file made by the last listen (its device and inode), and
  // whether the name still holds that very file.
  void NoteSocketFile();
  bool SocketFileIsOurs() const;
  std::optional<std::string> Bracketed(const std::string& line);
  // The running client's [STOPCRIT ...] gave a time: it keeps it for its
  // later commands.
  void RememberClientTime(const std::string& stopCrit);
  std::optional<std::string> Play(const std::string& file, const std::string& executeAnswer);
  std::optional<std::string> RunDocument(const std::string& file);
  std::optional<std::string> SolveCurrent();
  // The Solve menu's solve for the client's command.
  void Solve(const TCommandContext& context);
  void CloseName();
  TVOQ_D& window_;
  QLocalServer* server_;
  std::string name_;
  // Every client let in, and those with a line to serve, in the order
  // their lines came.
  std::vector<std::shared_ptr<TConnection>> connections_;
  std::deque<std::shared_ptr<TConnection>> waiting_;
  // A command runs: every other waits, whoever sent it.
  bool commandRunning_ = false;
  std::shared_ptr<TConnection> running_;
  // The line ServeLine served last was a command carried out and answered
  // (a REQUEST or an EXECUTE), which makes its client a working one.
  bool lineWorked_ = false;
  // A call of ServeWaiting is posted to the event loop.
  bool servePosted_ = false;
  // Looks again for waiting lines while the user's dialog or the
  // calculation holds them back.
  QTimer retry_;
  // The socket's listener closes itself when it cannot let a client in
  // (no descriptor left): this listens again.
  QTimer watch_;
  // The lock that keeps the name this server's while it runs (-1: none).
  int lockFd_ = -1;
  std::pair<dev_t, ino_t> socketFile_{};
};

// The solution file of a RUN: the document's name cut before ".VOQ" (any
// case) within its file name, folders untouched, then ".TXT".
std::string DdeSolutionFileName(const std::string& document);

}  // namespace voq
