#include "shell/dde_server.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "core/search_path.h"
#include "core/text_utils.h"
#include "documents/shell_commands.h"
#include "macros/macro_interpreter.h"
#include "output/solution_text.h"
#include "platform/platform.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"

namespace voq {

namespace {

std::string Status() { return CalcErrorCode > 0 ? "ACK Error" : "ACK CalcsDone"; }

void FileNotFoundAlert(const std::string& text) { ShowAlert(text, kAlertErrorOk, true); }

}  // namespace

std::string DdeSolutionFileName(const std::string& document) {
  // Only the file name is cut: a folder such as "x.voq.d" stays whole.
  const size_t slash = document.find_last_of('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t at = UpperCaseText(document).find(".VOQ", nameStart);
  return (at == std::string::npos ? document : document.substr(0, at)) + ".TXT";
}

TDdeServer::TDdeServer(TVOQ_D& window) : QObject(&window), window_(window), server_(new QLocalServer(this)) {
  Quit = [this] {
    window_.Exiting = true;
    QCoreApplication::exit(0);
  };
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        while (socket->canReadLine()) {
          std::string line = socket->readLine().toStdString();
          while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
          HandleLine(socket, line);
        }
      });
    }
  });
}

TDdeServer::~TDdeServer() { server_->close(); }

bool TDdeServer::Listen(const std::string& name) {
  const QString serverName = QString::fromStdString(name);
  if (server_->listen(serverName)) return true;
  // A name left behind by a copy that ended without closing it: free it,
  // unless a running copy answers there.
  QLocalSocket probe;
  probe.connectToServer(serverName);
  if (probe.waitForConnected(200)) return false;
  QLocalServer::removeServer(serverName);
  return server_->listen(serverName);
}

void TDdeServer::HandleLine(QLocalSocket* socket, const std::string& line) {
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
  if (reply && socket->state() == QLocalSocket::ConnectedState) {
    socket->write(QByteArray::fromStdString(*reply + "\n"));
    socket->flush();
  }
}

std::optional<std::string> TDdeServer::Initiate(const std::string& application, const std::string& /*topic*/) {
  // Every topic opens the conversation; only the application name counts.
  if (UpperCaseText(application.substr(0, 4)) != "VOQ") return std::nullopt;
  return std::string("ACK VOQ DDE");
}

std::optional<std::string> TDdeServer::Bracketed(const std::string& line) {
  std::string command = line.substr(1);
  if (!command.empty()) command.pop_back();
  PlayingMacroFile = false;
  DdeCommandActive = true;
  CalcErrorCode = 0;
  bool handled = false;
  ExecuteMacroCommand(command, handled, false);
  const std::string reply = Status();
  DdeCommandActive = false;
  return reply;
}

std::optional<std::string> TDdeServer::Play(const std::string& file, const std::string& executeAnswer) {
  PlayingMacroFile = true;
  std::optional<std::string> reply;
  std::string resolved;
  if (FileExistsOnPath(file, &resolved)) {
    // A PLAY that arrives while another runs is ignored.
    if (!window_.DdeBusy) {
      window_.DdeBusy = true;
      RunMacro(resolved, false);
      reply = executeAnswer.empty() ? Status() : "ACK " + executeAnswer;
      window_.DdeBusy = false;
    }
  } else {
    FileNotFoundAlert(file + " was not found");
  }
  PlayingMacroFile = false;
  return reply;
}

std::optional<std::string> TDdeServer::RunDocument(const std::string& file) {
  std::string resolved;
  if (!FileExistsOnPath(file, &resolved)) {
    SetMessageArg(1, file.substr(0, 120));
    MessageText = GetMessageText(kMsgFileNotFound);
    FileNotFoundAlert(MessageText);
    return std::nullopt;
  }
  // A document that could not be read (the reading said why) is no reason
  // to solve the one still open and write its solution under this name.
  if (!ShellCommands().ReadaFile(resolved)) return std::string("ACK Error");
  PlayingMacroFile = true;
  if (auto solve = window_.Handler("Solve1")) solve();
  const int32_t error = CalcErrorCode;
  SaveSolution(DdeSolutionFileName(resolved), false, true);
  if (CalcErrorCode <= 0) CalcErrorCode = error;
  const std::string reply = Status();
  PlayingMacroFile = false;
  return reply;
}

std::optional<std::string> TDdeServer::SolveCurrent() {
  PlayingMacroFile = true;
  DdeCommandActive = true;
  if (auto solve = window_.Handler("Solve1")) solve();
  const std::string reply = Status();
  PlayingMacroFile = false;
  DdeCommandActive = false;
  return reply;
}

std::optional<std::string> TDdeServer::Request(const std::string& item, const std::string& argument) {
  std::string command = TrimLeftBlanks(UpperCaseText(item.substr(0, 255)));
  if (!command.empty() && command[0] == '[') return Bracketed(command);
  std::string commandArgument;
  const size_t blank = command.find(' ');
  if (blank != std::string::npos) {
    commandArgument = command.substr(blank + 1);
    command = command.substr(0, blank);
  }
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
