#pragma once
// The data-exchange server: another program drives this one through a
// local socket named "VOQ" with a small line protocol (src/README.md,
// "Data exchange"). A command runs one macro line, plays a macro file,
// opens and solves a document and saves its solution as text, solves the
// current document, or ends the program; each finished command is answered
// with "ACK CalcsDone" or "ACK Error".
//
// The first copy of the program serves "VOQ"; a later copy finds the name
// taken and serves nothing.
#include <QObject>
#include <functional>
#include <optional>
#include <string>

class QLocalServer;
class QLocalSocket;

namespace voq {

class TVOQ_D;

class TDdeServer : public QObject {
 public:
  explicit TDdeServer(TVOQ_D& window);
  ~TDdeServer() override;

  // Starts serving name; false when another process serves it.
  bool Listen(const std::string& name = "VOQ");

  // The commands, as the socket's lines reach them; the reply line, or
  // nothing when the command is not answered.
  std::optional<std::string> Initiate(const std::string& application, const std::string& topic);
  std::optional<std::string> Request(const std::string& item, const std::string& argument);
  std::optional<std::string> Execute(const std::string& text);

  // Ends the program at once, asking nothing (QUIT).
  std::function<void()> Quit;

 private:
  void HandleLine(QLocalSocket* socket, const std::string& line);
  std::optional<std::string> Bracketed(const std::string& line);
  std::optional<std::string> Play(const std::string& file, const std::string& executeAnswer);
  std::optional<std::string> RunDocument(const std::string& file);
  std::optional<std::string> SolveCurrent();
  TVOQ_D& window_;
  QLocalServer* server_;
};

// The solution file of a RUN: the document's name cut before ".VOQ" (any
// case) within its file name, folders untouched, then ".TXT".
std::string DdeSolutionFileName(const std::string& document);

}  // namespace voq
