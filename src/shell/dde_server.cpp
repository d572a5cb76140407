#include "shell/dde_server.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QtGlobal>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <algorithm>

#include "core/calc_state.h"
#include "core/calculation_deadline.h"
#include "core/command_modes.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "core/search_path.h"
#include "core/text_utils.h"
#include "core/user_runtime_folder.h"
#include "documents/shell_commands.h"
#include "macros/macro_interpreter.h"
#include "macros/macro_recording_pause.h"
#include "model/model_state.h"
#include "model/store_state.h"
#include "output/solution_text.h"
#include "platform/foreign_calls.h"
#include "platform/platform.h"
#include "platform/qt/qt_platform.h"
#include "session/command_context.h"
#include "session/session_state.h"
#include "shell/calculate_menu.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"

namespace voq {

namespace {

std::string Status() { return CoreState.CalcErrorCode > 0 ? "ACK Error" : "ACK CalcsDone"; }

void FileNotFoundAlert(const std::string& text) { ShowAlert(text, kAlertErrorOk, true); }

// The part of the name that tells the session: the platform and its
// display, or the process where there is no display to share.
std::string SessionKey(const TDdeSession& session) {
  std::string key = (session.Platform.empty() ? std::string("none") : session.Platform) + "-" +
                    (session.Display.empty() ? "p" + std::to_string(session.Process) : session.Display);
  for (char& c : key) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '-';
    if (!plain) c = '_';
  }
  return key;
}

}  // namespace

TDdeSession CurrentDdeSession() {
  TDdeSession session;
  const TUserRuntimePlace place = CurrentUserRuntimePlace(QDir::tempPath().toStdString());
  session.RuntimeDir = place.RuntimeDir;
  session.TempDir = place.TempDir;
  session.HomeDir = place.HomeDir;
  session.Platform = QGuiApplication::platformName().toStdString();
  // Windows shown on an X or a Wayland display belong to that display;
  // every other platform (offscreen, minimal) shows them to nobody else.
  if (session.Platform == "xcb") {
    session.Display = qEnvironmentVariable("DISPLAY").toStdString();
  } else if (session.Platform.rfind("wayland", 0) == 0) {
    session.Display = qEnvironmentVariable("WAYLAND_DISPLAY").toStdString();
    if (session.Display.empty()) session.Display = "wayland-0";
  }
  session.Process = long(::getpid());
  session.User = place.User;
  return session;
}

std::string DdeServerName(const TDdeSession& session, std::string* why) {
  const std::string folder =
      UserRuntimeFolder(TUserRuntimePlace{session.RuntimeDir, session.TempDir, session.HomeDir, session.User}, why);
  if (folder.empty()) return std::string();
  return folder + "/voq-dde-" + SessionKey(session);
}

bool ConnectToDdeServer(QLocalSocket& socket, const std::string& name, std::string* why, int waitMs) {
  if (!name.empty()) {
    socket.connectToServer(QString::fromStdString(name));
    if (socket.waitForConnected(waitMs)) return true;
    socket.abort();
  }
  if (why != nullptr) *why = "No VOQ program serves this session" + (name.empty() ? std::string() : " (" + name + ")");
  return false;
}

std::string DdeSolutionFileName(const std::string& document) {
  // Only the file name is cut: a folder such as "x.voq.d" stays whole.
  const size_t slash = document.find_last_of('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t at = UpperCaseText(document).find(".VOQ", nameStart);
  return (at == std::string::npos ? document : document.substr(0, at)) + ".TXT";
}

int DdeClientCap() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kMaxDdeClients;
  return int(std::clamp<rlim_t>(limit.rlim_cur / 4, 1, kMaxDdeClients));
}

int DdeStandingCap() { return std::max(1, DdeClientCap() / 4); }

// One client's state. A command may wait in a box's event loop, where the
// client can leave: its socket then stays until the command returns, which
// reads it and answers on it. The lines a client sent before it left still
// run, in order, and its socket goes after the last.
struct TDdeServer::TConnection {
  QPointer<QLocalSocket> Socket;
  // Read from the socket and not yet served: whole lines, then the start
  // of the next.
  QByteArray Pending;
  // A command of this client runs.
  bool Running = false;
  // In the queue of clients with a line to serve.
  bool Queued = false;
  // The client left.
  bool Gone = false;
  // The client had a command carried out (a REQUEST or an EXECUTE the
  // server answered; INITIATE only greets): it is a working client, which
  // keeps its place while it pauses, before every connection that did no
  // work.
  bool Worked = false;
  // It holds one of the places; a newcomer let in while every place was
  // taken has none until it sends a line, and its lines wait till then.
  bool Seated = true;
  // The seconds its own [STOPCRIT TIME n] gave its commands (0: none
  // given, the document's Elapsed Time holds): a document it or another
  // client opens later brings its own criteria, which never lengthen it.
  int32_t TimeLimit = 0;
  // Since the client's last line came or was answered.
  QElapsedTimer Idle;
  // Since a client without a place sent its first line (invalid: it has
  // sent none).
  QElapsedTimer Asking;
  // Since its unsent replies passed kMaxDdeUnsentBytes (invalid: they do
  // not).
  QElapsedTimer Stalled;

  // More of its replies wait to be sent than the program holds for a client.
  bool Backlogged() const { return Socket != nullptr && Socket->bytesToWrite() > kMaxDdeUnsentBytes; }

  bool HasLine() const { return Pending.contains('\n'); }
  // The next line read asks for a command (a REQUEST or an EXECUTE), not
  // only a greeting or a word the server does not know.
  bool NextLineIsCommand() const {
    return HasLine() && (Pending.startsWith("REQUEST ") || Pending.startsWith("EXECUTE "));
  }
  // It may give its place up to a client asking for one: nothing of it
  // runs, and it has no command waiting. A connection that never worked
  // and waits only to greet again holds no place by that.
  bool MayYieldPlace() const {
    if (Running) return false;
    if (!Worked) return !NextLineIsCommand();
    return !Queued && !HasLine();
  }
  // The next line has grown past the longest a command may be.
  bool Overlong() const {
    const qsizetype end = Pending.indexOf('\n');
    return (end < 0 ? Pending.size() : end) >= kMaxDdeLineBytes;
  }
  // Reads what the socket holds, up to the read-ahead. Reading empties the
  // socket's own buffer, which lets it read on: a full one is never read
  // again by itself.
  void Fill() {
    if (Socket == nullptr || Pending.size() >= kMaxDdeReadAheadBytes) return;
    Pending += Socket->readAll();
  }
  std::string TakeLine() {
    const qsizetype end = Pending.indexOf('\n');
    std::string line = Pending.left(end).toStdString();
    Pending.remove(0, end + 1);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
  }
};

TDdeServer::TDdeServer(TVOQ_D& window) : QObject(&window), window_(window), server_(new QLocalServer(this)) {
  Quit = [this] {
    window_.Exiting = true;
    QCoreApplication::exit(0);
  };
  connect(server_, &QLocalServer::newConnection, this, [this] { Accept(); });
  retry_.setInterval(50);
  connect(&retry_, &QTimer::timeout, this, [this] { ServeWaiting(); });
  watch_.setInterval(500);
  connect(&watch_, &QTimer::timeout, this, [this] {
    ListenAgain();
    DropStalled();
    // A client without a place that has asked for one gets it once a
    // seated client has been idle long enough: looked at again from here,
    // since nothing on the sockets need happen meanwhile.
    if (Standing() > 0) ScheduleServe();
  });
}

TDdeServer::~TDdeServer() {
  // The program ends (a macro named on the command line ends it) before
  // these lines could run: each is told it was not carried out rather than
  // left without an answer.
  for (const std::shared_ptr<TConnection>& connection : connections_) {
    connection->Fill();
    QLocalSocket* socket = connection->Socket;
    if (socket == nullptr || socket->state() != QLocalSocket::ConnectedState) continue;
    while (connection->HasLine()) {
      (void)connection->TakeLine();
      socket->write("ACK Error\n");
    }
    socket->flush();
  }
  waiting_.clear();
  connections_.clear();
  CloseName();
}

void TDdeServer::AnswerAllBeforeTheEnd() {
  // Written straight on each descriptor: the program ends at once after
  // this, with nothing of the event loop run again.
  auto answer = [](const std::shared_ptr<TConnection>& connection, int lines) {
    QLocalSocket* socket = connection->Socket;
    if (socket == nullptr || lines == 0) return;
    const qintptr fd = socket->socketDescriptor();
    if (fd < 0) return;
    socket->flush();
    for (int i = 0; i < lines; ++i) {
      const ssize_t sent = ::send(int(fd), "ACK Error\n", 10, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (sent != 10) return;
    }
  };
  for (const std::shared_ptr<TConnection>& connection : connections_) {
    connection->Fill();
    // And what the socket did not take in yet, up to the read-ahead.
    if (connection->Socket != nullptr && connection->Socket->socketDescriptor() >= 0) {
      const int fd = int(connection->Socket->socketDescriptor());
      char buffer[4096];
      while (connection->Pending.size() < kMaxDdeReadAheadBytes) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got <= 0) break;
        connection->Pending.append(buffer, qsizetype(got));
      }
    }
    int lines = int(connection->Pending.count('\n'));
    if (connection == running_) ++lines;
    answer(connection, lines);
    // Each line is answered once, whoever asks again.
    connection->Pending.clear();
  }
  running_.reset();
}

void TDdeServer::Accept() {
  const int cap = DdeClientCap();
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    bool seated = true;
    if (Clients() >= cap && !MakeRoom()) {
      // Every place is taken: the newcomer stands until it sends a line,
      // then takes the place of a seated client that does no work
      // (SeatAsking). Newcomers that never write cannot push anybody out.
      seated = false;
      if (Standing() >= DdeStandingCap() && !MakeStandingRoom()) {
        // Refused: its descriptor is given back at once.
        socket->abort();
        socket->deleteLater();
        continue;
      }
    }
    auto connection = std::make_shared<TConnection>();
    connection->Socket = socket;
    connection->Seated = seated;
    connection->Idle.start();
    connections_.push_back(connection);
    // The socket reads no more than a line may hold; the server takes it
    // from there into the connection's read-ahead.
    socket->setReadBufferSize(kMaxDdeLineBytes);
    connect(socket, &QLocalSocket::disconnected, this, [this, connection] {
      connection->Gone = true;
      // Nobody waits for the command any more: it stops as Ctrl+C stops a
      // calculation, instead of holding the server up to its time limit.
      if (connection->Running) CoreState.AbortRequested = true;
      ScheduleServe();
    });
    // Lines are served from the event loop, never inside this signal: a
    // line that comes while the socket's own signal runs is not announced
    // again, and the serving looks at every client anyway.
    connect(socket, &QLocalSocket::readyRead, this, [this] { ScheduleServe(); });
    // A client that read its replies may have lines waiting behind them.
    connect(socket, &QLocalSocket::bytesWritten, this, [this] { ScheduleServe(); });
    ScheduleServe();
  }
}

int TDdeServer::Clients() const {
  return int(std::count_if(connections_.begin(), connections_.end(),
                           [](const std::shared_ptr<TConnection>& c) { return c->Seated; }));
}

int TDdeServer::Standing() const { return int(connections_.size()) - Clients(); }

bool TDdeServer::MakeRoom() {
  // The seated client idle longest among those that may give their place
  // up to any newcomer: a connection that has never had a command carried
  // out (a script that connected and never wrote, only greeted, or wrote
  // nothing the server knows; a burst of connections), or a client silent
  // for many minutes. A client that worked pauses between its commands and
  // keeps its place against newcomers that ask for nothing: a burst of them
  // never drops the user's own.
  std::shared_ptr<TConnection> longest;
  for (const std::shared_ptr<TConnection>& connection : connections_) {
    if (!connection->Seated) continue;
    connection->Fill();
    if (connection->Running || connection->Queued || connection->HasLine()) continue;
    const qint64 idle = connection->Idle.elapsed();
    if (idle < (connection->Worked ? kDdeSilentMilliseconds : IdleMilliseconds)) continue;
    if (longest == nullptr || idle > longest->Idle.elapsed()) longest = connection;
  }
  if (longest == nullptr) return false;
  Drop(longest);
  return true;
}

bool TDdeServer::MakeStandingRoom() {
  // The standing connection idle longest that has asked for nothing.
  std::shared_ptr<TConnection> longest;
  for (const std::shared_ptr<TConnection>& connection : connections_) {
    if (connection->Seated) continue;
    connection->Fill();
    if (connection->HasLine() || connection->Idle.elapsed() < IdleMilliseconds) continue;
    if (longest == nullptr || connection->Idle.elapsed() > longest->Idle.elapsed()) longest = connection;
  }
  if (longest == nullptr) return false;
  Drop(longest);
  return true;
}

bool TDdeServer::SeatAsking(const std::shared_ptr<TConnection>& asking) {
  if (Clients() < DdeClientCap()) return true;
  // A place is held only while work is done: a seated client with nothing
  // running and no command waiting (MayYieldPlace) gives it up to a client
  // that asks with a line, once it has been idle IdleMilliseconds, or at once
  // when the asker has waited that long (a client that sends a word every
  // moment does no work either). The one that gives it up is a connection
  // that never worked, idle longest, before any client that did: a crowd
  // that greets once never pushes out the user's client pausing between
  // its commands. One that works without a pause (its lines queued one
  // behind another) keeps its place.
  std::shared_ptr<TConnection> longest;
  auto before = [](const TConnection& a, const TConnection& b) {
    if (a.Worked != b.Worked) return !a.Worked;
    return a.Idle.elapsed() > b.Idle.elapsed();
  };
  for (const std::shared_ptr<TConnection>& connection : connections_) {
    if (!connection->Seated) continue;
    connection->Fill();
    if (!connection->MayYieldPlace()) continue;
    if (longest == nullptr || before(*connection, *longest)) longest = connection;
  }
  if (longest == nullptr) return false;
  if (longest->Idle.elapsed() < IdleMilliseconds && asking->Asking.elapsed() < IdleMilliseconds) return false;
  Drop(longest);
  return true;
}

void TDdeServer::DropStalled() {
  const std::vector<std::shared_ptr<TConnection>> all = connections_;
  for (const std::shared_ptr<TConnection>& connection : all) {
    if (connection->Running || !connection->Stalled.isValid()) continue;
    if (!connection->Backlogged()) {
      connection->Stalled.invalidate();
    } else if (connection->Stalled.elapsed() >= kDdeStalledMilliseconds) {
      Drop(connection);
    }
  }
}

void TDdeServer::Drop(const std::shared_ptr<TConnection>& connection) {
  connections_.erase(std::remove(connections_.begin(), connections_.end(), connection), connections_.end());
  waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), connection), waiting_.end());
  connection->Queued = false;
  connection->Pending.clear();
  if (QLocalSocket* socket = connection->Socket) {
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
  }
}

bool TDdeServer::KeepLock() {
  const std::string lockPath = name_ + ".lock";
  struct stat held {};
  struct stat named {};
  if (::fstat(lockFd_, &held) == 0 && ::lstat(lockPath.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
      held.st_ino == named.st_ino) {
    return true;
  }
  // The folder went (a cleaner of the runtime folder removed it whole) or
  // the lock file alone: both are made again, the folder closed to others,
  // so a later copy of the session cannot take the name.
  const std::string folder = name_.substr(0, name_.rfind('/'));
  if (!PrivateFolder(folder, unsigned(::getuid()), true, nullptr)) return false;
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  ::close(lockFd_);
  lockFd_ = fd;
  return true;
}

void TDdeServer::ListenAgain() {
  if (name_.empty()) return;
  // Listening is not enough: the socket file may be gone (a cleaner of the
  // runtime folder) or another file may stand under the name, and then no
  // client reaches this server.
  if (server_->isListening() && SocketFileIsOurs()) return;
  // Another copy took the name while its folder was gone: it serves it.
  if (!KeepLock()) {
    server_->close();
    return;
  }
  // The name stays this server's: the lock is still held.
  server_->close();
  const QString serverName = QString::fromStdString(name_);
  QLocalServer::removeServer(serverName);
  if (server_->listen(serverName)) NoteSocketFile();
}

void TDdeServer::NoteSocketFile() {
  struct stat st {};
  socketFile_ =
      ::lstat(name_.c_str(), &st) == 0 ? std::pair<dev_t, ino_t>(st.st_dev, st.st_ino) : std::pair<dev_t, ino_t>();
}

bool TDdeServer::SocketFileIsOurs() const {
  struct stat st {};
  return ::lstat(name_.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && std::pair(st.st_dev, st.st_ino) == socketFile_;
}

bool TDdeServer::MustWait() const {
  // A macro file plays (named on the command line, or a link button's):
  // a client's command runs after its last line, never between two.
  if (commandRunning_ || window_.InCalculation() || window_.Exiting || CoreState.MacroPlayingFromWindow ||
      CoreState.PlayingMacroFile) {
    return true;
  }
  if (QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr) return true;
  // The program's own waits for the user (the progress window's Continue,
  // the preview's pages) run an event loop inside the main one.
  return QThread::currentThread()->loopLevel() > 1;
}

void TDdeServer::Queue(const std::shared_ptr<TConnection>& connection) {
  if (connection->Queued || connection->Running) return;
  connection->Queued = true;
  waiting_.push_back(connection);
}

void TDdeServer::ScheduleServe() {
  if (servePosted_) return;
  servePosted_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        servePosted_ = false;
        ServeWaiting();
      },
      Qt::QueuedConnection);
}

void TDdeServer::Sweep() {
  // Every client, whether or not its socket said it had news: reads what
  // came, queues those with a whole line, lets go of those that left with
  // nothing more to serve or whose line has no end.
  const std::vector<std::shared_ptr<TConnection>> all = connections_;
  for (const std::shared_ptr<TConnection>& connection : all) {
    if (connection->Running) continue;
    // A client that does not read its replies: its lines wait in the
    // socket (its writes wait when that is full) until it reads them, or
    // until it is dropped for not reading.
    if (connection->Backlogged() && connection->Socket->state() == QLocalSocket::ConnectedState) {
      if (!connection->Stalled.isValid()) connection->Stalled.start();
      continue;
    }
    connection->Stalled.invalidate();
    connection->Fill();
    if (connection->Socket == nullptr) {
      Drop(connection);
    } else if (connection->HasLine() && !connection->Overlong()) {
      if (!connection->Seated) {
        if (!connection->Asking.isValid()) connection->Asking.start();
        // Its line waits until it has a place.
        if (!SeatAsking(connection)) continue;
        connection->Seated = true;
      }
      Queue(connection);
    } else if (connection->Gone || connection->Overlong() ||
               connection->Socket->state() != QLocalSocket::ConnectedState) {
      // Gone, or a line longer than any command follows.
      if (!connection->Queued) Drop(connection);
    }
  }
}

void TDdeServer::ServeWaiting() {
  // One line at a time, of the clients in turn: no command runs inside
  // another, nor inside the user's dialog or calculation; those lines wait
  // until it is over, and the timer looks again.
  if (commandRunning_) {
    if (!retry_.isActive()) retry_.start();
    return;
  }
  Sweep();
  if (waiting_.empty()) {
    retry_.stop();
    return;
  }
  if (MustWait()) {
    if (!retry_.isActive()) retry_.start();
    return;
  }
  std::shared_ptr<TConnection> connection = waiting_.front();
  waiting_.pop_front();
  connection->Queued = false;
  QPointer<QLocalSocket> socket = connection->Socket;
  // Its replies wait unread: its next line waits too (the sweep queues it
  // again once they are read).
  if (connection->Backlogged()) {
    ScheduleServe();
    return;
  }
  if (socket != nullptr && connection->HasLine()) {
    const std::string line = connection->TakeLine();
    connection->Running = true;
    running_ = connection;
    commandRunning_ = true;
    lineWorked_ = false;
    ServeLine(socket, line);
    commandRunning_ = false;
    running_.reset();
    // Only a command carried out makes a client a working one: a greeting,
    // a blank line or a word the server does not know holds no place for
    // the many minutes a working client may pause.
    if (lineWorked_) connection->Worked = true;
    // Whoever sent a line while it ran comes before this client's next.
    Sweep();
    connection->Running = false;
    connection->Idle.start();
  }
  // The next line, of this client or another, from the event loop again:
  // what the user does in between is served in between.
  ScheduleServe();
}

void TDdeServer::ServeLine(QLocalSocket* client, const std::string& line) {
  // The command may wait in a box, where the socket can go.
  QPointer<QLocalSocket> socket(client);
  std::optional<std::string> reply;
  QtPlatform* platform = NobodyAnswers ? dynamic_cast<QtPlatform*>(&Platform()) : nullptr;
  if (platform == nullptr) {
    reply = HandleLine(line);
  } else {
    // With nobody to read it, a box the command raised (its file not
    // found, nothing to solve, no file named) is the client's only news: it
    // hears "Error", where a person would have read the box.
    const bool before = platform->NobodyAnswers();
    const int64_t stopped = platform->UnansweredStops();
    platform->SetNobodyAnswers(true);
    reply = HandleLine(line);
    platform->SetNobodyAnswers(before);
    if (platform->UnansweredStops() != stopped && !window_.Exiting) reply = "ACK Error";
  }
  const std::string verb = line.substr(0, line.find(' '));
  lineWorked_ = reply.has_value() && (verb == "REQUEST" || verb == "EXECUTE");
  if (reply && socket != nullptr && socket->state() == QLocalSocket::ConnectedState) {
    socket->write(QByteArray::fromStdString(*reply + "\n"));
    socket->flush();
  }
}

void TDdeServer::CloseName() {
  watch_.stop();
  server_->close();
  if (lockFd_ >= 0) {
    // Unlinked while still held, so no later copy takes a lock file that
    // is about to go.
    ::unlink((name_ + ".lock").c_str());
    ::close(lockFd_);
    lockFd_ = -1;
  }
  name_.clear();
}

bool TDdeServer::Listen(std::string* why) {
  const std::string name = DdeServerName(CurrentDdeSession(), why);
  if (name.empty()) return false;
  return Listen(name, why);
}

bool TDdeServer::Listen(const std::string& name, std::string* why) {
  CloseName();
  auto fail = [&](const std::string& text) {
    if (why != nullptr) *why = text;
    return false;
  };
  // A socket's whole path must fit the system's address of a socket (its
  // end byte included); a longer one (a deep XDG_RUNTIME_DIR) could only
  // fail, so the reason is said plainly.
  constexpr size_t kMaxName = sizeof(sockaddr_un{}.sun_path) - 1;
  if (name.size() > kMaxName) {
    return fail("the data-exchange socket " + name + " is " + std::to_string(name.size()) +
                " bytes long, longer than the " + std::to_string(kMaxName) + " a socket name may have");
  }
  // The lock decides which copy of the session serves the name: no two
  // copies starting together both take it, and a running copy's name is
  // never removed.
  const std::string lockPath = name + ".lock";
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return fail("the data-exchange lock " + lockPath + " could not be opened");
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return fail("another copy of this session serves " + name);
  }
  // A name left behind by a copy that ended without closing it.
  const QString serverName = QString::fromStdString(name);
  QLocalServer::removeServer(serverName);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(serverName)) {
    ::unlink(lockPath.c_str());
    ::close(fd);
    return fail("the data-exchange socket " + name + " could not be made: " + server_->errorString().toStdString());
  }
  lockFd_ = fd;
  name_ = name;
  NoteSocketFile();
  watch_.start();
  return true;
}

std::optional<std::string> TDdeServer::HandleLine(const std::string& line) {
  const TMacroRecordingPause pause;
  // Others are served after this client: a routine still running at its
  // time limit ends its command, not the program, wherever it can be left.
  const TLeaveOverdueCallsScope leaveOverdueCalls;
  // The client's own time bounds the whole command, whatever the criteria
  // of the document open now (one a macro of its opened, or another
  // client's): each step within it keeps the earlier of that end and the
  // document's own Elapsed Time, so a document or a macro may shorten it,
  // never lengthen it.
  std::optional<TCommandScope> clientTime;
  if (running_ != nullptr && running_->TimeLimit > 0) {
    TCommandContext context;
    context.Recorded = false;
    context.Deadline = DeadlineAfterSeconds(running_->TimeLimit);
    clientTime.emplace(context);
  }
  return HandleCommand(line);
}

std::optional<std::string> TDdeServer::HandleCommand(const std::string& line) {
  const size_t blank = line.find(' ');
  const std::string verb = line.substr(0, blank);
  const std::string rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
  std::optional<std::string> reply;
  if (verb == "INITIATE") {
    const size_t b = rest.find(' ');
    reply = Initiate(rest.substr(0, b), b == std::string::npos ? std::string() : rest.substr(b + 1));
  } else if (verb == "REQUEST") {
    const size_t tab = rest.find('\t');
    reply = Request(rest.substr(0, tab), tab == std::string::npos ? std::string() : rest.substr(tab + 1));
  } else if (verb == "EXECUTE") {
    reply = Execute(rest);
  }
  return reply;
}

std::optional<std::string> TDdeServer::Initiate(const std::string& application, const std::string& /*topic*/) {
  // Every topic opens the conversation; only the application name counts.
  if (UpperCaseText(application.substr(0, 4)) != "VOQ") return std::nullopt;
  return std::string("ACK VOQ DDE");
}

std::optional<std::string> TDdeServer::Bracketed(const std::string& line) {
  std::string command = line.substr(1);
  if (!command.empty()) command.pop_back();
  const TPlayingMacroFileScope notPlaying(false);
  const TDdeCommandScope ddeCommand(true);
  CoreState.CalcErrorCode = 0;
  const std::string upperCommand = UpperCaseText(TrimLeftBlanks(command));
  const std::string verb = upperCommand.substr(0, upperCommand.find(' '));
  // A client's OPEN or NEW would drop what the user typed and did not
  // save: with a person at the window it asks first, as Ctrl+N does (NEW
  // is Ctrl+N's own command, which asks), and waits for the answer like
  // any dialog; Cancel leaves the document and answers "ACK Error". Nobody
  // can answer without a display or hidden: the command goes on.
  const bool personThere = !NobodyAnswers && !CoreState.HiddenMode;
  if (personThere && verb == "OPEN" && ShellCommands().CanClear && !ShellCommands().CanClear()) {
    return std::string("ACK Error");
  }
  // With nobody to read it, the check's summary comes as the text a macro
  // file gets: a check that passed is a success, any other summary is told
  // as its box would tell it (on stderr) and is a failure.
  const bool quietCheck = NobodyAnswers && verb == "CHECK";
  {
    const TPlayingMacroFileScope playing(quietCheck);
    // The line has the time a macro's line has.
    RunWithinStopCriteriaTime([&command] {
      bool handled = false;
      ExecuteMacroCommand(command, handled, false);
    });
  }
  if (quietCheck && CoreState.CalcErrorCode == kMsgPreparedText) ShowAlert(CoreState.MessageText, kAlertInfoOk, false);
  // A time the client gave is its own from now on, for every command it
  // sends (RememberClientTime).
  if (verb == "STOPCRIT" && CoreState.CalcErrorCode <= 0) RememberClientTime(command);
  std::string reply = Status();
  // A NEW the person cancelled left the document, its name and its edits.
  const bool cleared = window_.FileName.empty() && SessionState.DocumentUnchanged;
  if (personThere && verb == "NEW" && !cleared) reply = "ACK Error";
  // A calculation that gave no solution (the user answered the question of
  // an unbalanced problem or table run, or the Debug window took its place)
  // is no success: a SAVESOL after it would write nothing. SOLVE and
  // SOLVETABLE are taken as the interpreter takes them, by the line's start.
  const bool calculation = upperCommand.rfind("SOLVE", 0) == 0 || verb == "MINIMIZE" || verb == "MAXIMIZE";
  if (calculation && !ModelState.SolutionAvailable) reply = "ACK Error";
  return reply;
}

void TDdeServer::RememberClientTime(const std::string& stopCrit) {
  if (running_ == nullptr) return;
  // The words as the STOPCRIT command reads them: TIME takes the value
  // after it, which the command set in the criteria.
  std::string rest = TrimLeftBlanksAndTabs(stopCrit);
  std::string word;
  SplitFirstToken(rest, word);
  for (SplitFirstToken(rest, word); !word.empty(); SplitFirstToken(rest, word)) {
    if (UpperCaseText(word) == "TIME") running_->TimeLimit = ModelState.StopCriteria.MaxElapsedSeconds;
  }
}

std::optional<std::string> TDdeServer::Play(const std::string& file, const std::string& executeAnswer) {
  const TPlayingMacroFileScope playing(true);
  std::optional<std::string> reply;
  std::string resolved;
  if (FileExistsOnPath(file, &resolved)) {
    // A PLAY that arrives while another runs is ignored.
    if (!window_.DdeBusy) {
      window_.DdeBusy = true;
      // The client's time (STOPCRIT TIME as it stands now) bounds the whole
      // macro, as it bounds RUN: a STOPCRIT of the macro's own, or the stop
      // criteria of a document it opens, may shorten it but never lengthen
      // it.
      TMacroRunResult run;
      RunWithinStopCriteriaTime([&] { run = RunMacro(resolved, false); });
      const bool failed = run.Stopped || CoreState.CalcErrorCode > 0;
      // The execute form's acknowledgement echoes the command only when the
      // macro ran to its end: a line that stopped it is an error either way.
      if (failed) {
        reply = std::string("ACK Error");
      } else {
        reply = executeAnswer.empty() ? std::string("ACK CalcsDone") : "ACK " + executeAnswer;
      }
      window_.DdeBusy = false;
    }
  } else {
    FileNotFoundAlert(file + " was not found");
  }
  return reply;
}

std::optional<std::string> TDdeServer::RunDocument(const std::string& file) {
  std::string resolved;
  if (!FileExistsOnPath(file, &resolved)) {
    SetMessageArg(1, file.substr(0, 120));
    CoreState.MessageText = GetMessageText(kMsgFileNotFound);
    FileNotFoundAlert(CoreState.MessageText);
    return std::nullopt;
  }
  // The document read replaces what the user typed and did not save: with
  // a person at the window RUN asks first, as OPEN does; Cancel leaves the
  // document and answers "ACK Error".
  if (!NobodyAnswers && !CoreState.HiddenMode && ShellCommands().CanClear && !ShellCommands().CanClear()) {
    return std::string("ACK Error");
  }
  // The time the client gave its commands (STOPCRIT TIME) bounds the whole
  // command, the reading too: a document solves what its functions call
  // as it is read. The document read brings its own stop criteria (a text
  // file the stored defaults), which may allow far longer.
  bool read = false;
  bool done = false;
  RunWithinStopCriteriaTime([&] {
    // A document that could not be read (the reading said why) is no
    // reason to solve the one still open and write its solution under
    // this name.
    read = ShellCommands().ReadaFile(resolved);
    if (!read || CalculationDeadlineReached()) return;
    // Nobody follows the solve and the save of its solution.
    const TPlayingMacroFileScope playing(true);
    // The solve has the time a macro's SOLVE has, the document's own from
    // now, and no more than what is left of the client's: the command's
    // deadline in force keeps the earlier. The document's criteria stay its
    // own.
    TCommandContext context;
    context.PlayedByClient = true;
    context.Recorded = false;
    Solve(context);
    // Values of a solve that failed are no solution: nothing is written,
    // and a solution file that could not be written is a failure of the
    // command.
    done = CoreState.CalcErrorCode <= 0 && ModelState.SolutionAvailable && !CalculationDeadlineReached();
    if (done) {
      CoreState.CalcErrorCode = 0;
      done = SaveSolution(DdeSolutionFileName(resolved), false, true) && CoreState.CalcErrorCode <= 0;
    }
  });
  return std::string(read && done ? "ACK CalcsDone" : "ACK Error");
}

std::optional<std::string> TDdeServer::SolveCurrent() {
  TCommandContext context;
  context.PlayedByClient = true;
  context.DdeCommand = true;
  context.Recorded = false;
  RunWithinStopCriteriaTime([this, &context] { Solve(context); });
  // No solution (an unbalanced problem) is no success.
  return ModelState.SolutionAvailable ? Status() : std::string("ACK Error");
}

void TDdeServer::Solve(const TCommandContext& context) {
  if (TCalculateMenu* menu = window_.CalculateMenu()) menu->Commands().Solve(context);
}

std::optional<std::string> TDdeServer::Request(const std::string& item, const std::string& argument) {
  // The command word is compared upper-cased; what follows it keeps its
  // case, since the files it names are found by their real names.
  const std::string line = TrimLeftBlanks(item.substr(0, 255));
  if (!line.empty() && line[0] == '[') return Bracketed(line);
  const size_t blank = line.find(' ');
  const std::string command = UpperCaseText(line.substr(0, blank));
  const std::string commandArgument = blank == std::string::npos ? std::string() : line.substr(blank + 1);
  if (command == "PLAY") return Play(commandArgument.empty() ? argument : commandArgument, std::string());
  // RUN takes its file from the request's second part only.
  if (command == "RUN") return RunDocument(TrimBlanksAndTabs(argument));
  if (command == "SOLVE") return SolveCurrent();
  if (command == "QUIT") {
    if (Quit) Quit();
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> TDdeServer::Execute(const std::string& text) {
  const std::string line = text.substr(0, 255);
  if (!line.empty() && line[0] == '[') return Bracketed(line);
  std::string command = line;
  std::string argument;
  const size_t blank = line.find(' ');
  if (blank != std::string::npos) {
    argument = TrimBlanksAndTabs(line.substr(blank + 1));
    command = TrimBlanksAndTabs(line.substr(0, blank));
  }
  // Execute strings are compared exactly: commands come in capitals.
  if (command == "PLAY") return Play(argument, line);
  if (command == "RUN") return RunDocument(argument);
  if (command == "SOLVE") return SolveCurrent();
  if (command == "QUIT") {
    if (Quit) Quit();
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace voq
