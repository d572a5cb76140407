// The data-exchange server through a test client on its local socket.
#include "shell/dde_server.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QAction>
#include <QDialog>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/calc_state.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "documents/document_files.h"
#include "documents/shell_commands.h"
#include "macros/macro_interpreter.h"
#include "macros/macro_window.h"
#include "macros/macros_state.h"
#include "macros/qt/macro_form.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "platform/scripted_platform.h"
#include "session/document_reset.h"
#include "qt_app.h"
#include "shell/file_menu.h"
#include "shell/macro_host_shell.h"
#include "shell/main_window.h"
#include "shell/print_surfaces.h"
#include "shell/shell_state.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

class DdeServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = testing::MakeShortTempFolder("voq_dde");
    window_ = std::make_unique<TVOQ_D>();
    window_->InstallHostServices(platform_);
    window_->FormCreate(dir_);
    menu_ = std::make_unique<TFileMenu>(*window_);
    CoreState.ProgramDirectory = dir_;
    server_ = new TDdeServer(*window_);
    server_->Quit = [this] { ++quits_; };
    fs::create_directory(Path("run"));
    fs::permissions(Path("run"), fs::perms::owner_all);
    name_ = Path("run") + "/voq-dde-test";
    ASSERT_TRUE(server_->Listen(name_));
    client_.connectToServer(QString::fromStdString(name_));
    ASSERT_TRUE(QTest::qWaitFor([&] { return client_.state() == QLocalSocket::ConnectedState; }, 3000));
  }
  void TearDown() override {
    client_.disconnectFromServer();
    menu_.reset();
    window_.reset();
    ResetShellCommands();
    RestoreInstalledHost();
    CoreState.PlayingMacroFile = false;
    fs::remove_all(dir_);
  }
  // Sends a line; the reply line, or "" when none comes within waitMs.
  std::string Send(const std::string& line, int waitMs = 5000) {
    Write(client_, line);
    return Reply(client_, waitMs);
  }
  static void Write(QLocalSocket& client, const std::string& line) {
    client.write(QByteArray::fromStdString(line + "\n"));
    client.flush();
  }
  static std::string Reply(QLocalSocket& client, int waitMs = 5000) {
    if (!QTest::qWaitFor([&] { return client.canReadLine(); }, waitMs)) return std::string();
    std::string reply = client.readLine().toStdString();
    while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r')) reply.pop_back();
    return reply;
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string Document(const std::string& path, const std::string& text) {
    Equations().SetText(text);
    EXPECT_TRUE(SaveDocumentFile(path, false, false, false));
    return path;
  }

  std::string dir_;
  QtPlatform platform_;
  std::unique_ptr<TVOQ_D> window_;
  std::unique_ptr<TFileMenu> menu_;
  TDdeServer* server_ = nullptr;
  std::string name_;
  QLocalSocket client_;
  int quits_ = 0;
};

TEST_F(DdeServerTest, OnlyTheApplicationVoqOpensAConversationOnAnyTopic) {
  EXPECT_EQ(Send("INITIATE voq anything"), "ACK VOQ DDE");
  EXPECT_EQ(Send("INITIATE VOQ"), "ACK VOQ DDE");
  EXPECT_EQ(Send("INITIATE voqx DDE", 300), "");
  EXPECT_EQ(Send("INITIATE excel DDE", 300), "");
}

TEST_F(DdeServerTest, RequestsAreUpperCasedAndExecuteStringsAreNot) {
  Equations().SetText("x = 3\r\ny = x^2");
  EXPECT_EQ(Send("REQUEST solve"), "ACK CalcsDone");
  EXPECT_TRUE(ModelState.SolutionAvailable);
  EXPECT_FALSE(CoreState.PlayingMacroFile);
  EXPECT_FALSE(CoreState.DdeCommandActive);
  Equations().SetText("x = ");  // a syntax error
  EXPECT_EQ(Send("EXECUTE solve", 300), "");
  EXPECT_EQ(Send("EXECUTE SOLVE"), "ACK Error");
}

TEST_F(DdeServerTest, ABracketedCommandRunsOneMacroLineAndClearsTheFlag) {
  EXPECT_EQ(Send("EXECUTE [UNITS K]"), "ACK CalcsDone");
  EXPECT_FALSE(CoreState.DdeCommandActive);
  EXPECT_EQ(Send("REQUEST [bogus]"), "ACK Error");
  EXPECT_FALSE(CoreState.DdeCommandActive);
}

// RUN writes the solution beside the document; a folder whose name holds
// ".voq" does not cut the output name.
TEST_F(DdeServerTest, RunSolvesADocumentAndSavesItsSolutionBesideIt) {
  fs::create_directories(Path("a.voq"));
  const std::string doc = Document(Path("a.voq/m.voq"), "x = 3\r\ny = x^2");
  EXPECT_EQ(Send("EXECUTE RUN " + doc), "ACK CalcsDone");
  EXPECT_TRUE(fs::exists(Path("a.voq/m.TXT")));
  EXPECT_FALSE(fs::exists(Path("a.TXT")));
  std::ifstream in(Path("a.voq/m.TXT"));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("y"), std::string::npos);
  // A request takes the file from its second part.
  fs::remove(Path("a.voq/m.TXT"));
  EXPECT_EQ(Send("REQUEST RUN ignored.voq\t" + doc), "ACK CalcsDone");
  EXPECT_TRUE(fs::exists(Path("a.voq/m.TXT")));
}

TEST_F(DdeServerTest, PlayRunsAMacroFileAndQuitGetsNoAnswer) {
  std::ofstream(Path("m.vmf"), std::ios::binary) << "UNITS K\r\n";
  EXPECT_EQ(Send("EXECUTE PLAY " + Path("m.vmf")), "ACK PLAY " + Path("m.vmf"));
  EXPECT_EQ(Send("REQUEST PLAY\t" + Path("m.vmf")), "ACK CalcsDone");
  EXPECT_FALSE(CoreState.PlayingMacroFile);
  EXPECT_EQ(Send("EXECUTE QUIT", 300), "");
  EXPECT_EQ(quits_, 1);
}

// The user records a macro while a client plays one and runs a line: the
// client's steps stay out of the user's macro, the user's own pending line
// stays, and recording goes on.
TEST_F(DdeServerTest, AClientsCommandsAreNotRecordedIntoTheUsersMacro) {
  MacrosState.MacroFileName = Path("mine.vmf");
  CreateMacroWindow(*window_);
  ASSERT_NE(MacrosState.MacroWindow, nullptr);
  TablesState.MacroRecording = true;
  TablesState.MacroText = "Solve\r\n";
  Equations().SetText("x = 3");
  std::ofstream(Path("m.vmf"), std::ios::binary) << "SAVE " << Path("a.txt") << "\r\nSAVE " << Path("b.txt") << "\r\n";
  EXPECT_EQ(Send("EXECUTE PLAY " + Path("m.vmf")), "ACK PLAY " + Path("m.vmf"));
  EXPECT_TRUE(fs::exists(Path("b.txt")));
  EXPECT_EQ(Send("EXECUTE [SAVE " + Path("c.txt") + "]"), "ACK CalcsDone");
  EXPECT_TRUE(fs::exists(Path("c.txt")));
  // What the window holds of the recording, the lines its timer took (it
  // may run while a client is served, on a busy machine often) and the
  // lines that wait for it.
  const auto recorded = [] {
    MacrosState.MacroWindow->TakeRecordedLines();
    return MacrosState.MacroWindow->Lines();
  };
  EXPECT_EQ(recorded(), (std::vector<std::string>{"Solve"}));
  EXPECT_TRUE(TablesState.MacroRecording);
  // The user's next step is recorded again.
  ASSERT_TRUE(SaveDocumentFile(Path("d.txt"), false, false, false));
  EXPECT_EQ(recorded(), (std::vector<std::string>{"Solve", "SAVE " + Path("d.txt")}));
  MacrosState.MacroWindow->MacroMemo()->document()->setModified(false);
  delete MacrosState.MacroWindow;
  TablesState.MacroText.clear();
}

// [PRINT] of an untitled document where no printer takes the job and
// nobody can name the PDF: no file is made up in the home folder, and the
// client hears "ACK Error"; a named document's printout goes beside it.
TEST_F(DdeServerTest, PrintOfAnUntitledDocumentWritesNoFileNobodyNamed) {
  if (!PrintGoesToPdfFile()) GTEST_SKIP() << "a printer is installed: the job would go to it";
  const QByteArray home = qgetenv("HOME");
  qputenv("HOME", QByteArray::fromStdString(dir_));
  server_->NobodyAnswers = true;
  Equations().SetText("x = 3");
  window_->FileName.clear();
  EXPECT_EQ(Send("EXECUTE [PRINT EQU]"), "ACK Error");
  EXPECT_FALSE(fs::exists(Path("Untitled.pdf")));
  window_->FileName = Path("named.VOQ");
  EXPECT_EQ(Send("EXECUTE [PRINT EQU]"), "ACK CalcsDone");
  EXPECT_TRUE(fs::exists(Path("named.pdf")));
  qputenv("HOME", home);
}

TEST_F(DdeServerTest, AMissingFileIsAnAlertAndNoAnswer) {
  ScriptedPlatform scripted;
  ScopedPlatform scoped(scripted);
  EXPECT_EQ(Send("EXECUTE RUN " + Path("none.voq"), 300), "");
  ASSERT_EQ(scripted.alerts.size(), 1u);
  EXPECT_EQ(scripted.alerts[0].text, "File " + Path("none.voq") + " was not found.");
}

// A macro line that fails (a solution file that cannot be written) stops
// the macro, and the client is told so instead of "CalcsDone". (A solution
// first: without one SAVESOL refuses before it writes.)
TEST_F(DdeServerTest, AFailedMacroCommandAnswersError) {
  ScriptedPlatform scripted;
  ScopedPlatform scoped(scripted);
  Equations().SetText("x = 3");
  ASSERT_EQ(Send("REQUEST SOLVE"), "ACK CalcsDone");
  const std::string missing = Path("missing_folder") + "/out.txt";
  std::ofstream(Path("m.vmf"), std::ios::binary) << "SAVESOL " << missing << "\r\nSAVESOL " << Path("after.txt")
                                                  << "\r\n";
  EXPECT_EQ(Send("REQUEST PLAY\t" + Path("m.vmf")), "ACK Error");
  EXPECT_FALSE(fs::exists(Path("after.txt")));
  EXPECT_EQ(Send("EXECUTE [SAVESOL " + missing + "]"), "ACK Error");
  // Each failure was shown once, by the writer.
  EXPECT_EQ(scripted.alerts.size(), 2u);
  EXPECT_EQ(Send("EXECUTE [SAVESOL " + Path("after.txt") + "]"), "ACK CalcsDone");
}

// A client's MINIMIZE runs under the client's STOPCRIT IT, its limit of
// function calls: 5 calls end the search short (the question whether to go
// on is answered No) and the client is told "Error"; 1000 let it reach the
// minimum of w = 1 + (x1 - 3)^2 + (x2 + 1)^2, at x1 = 3, x2 = -1 (by hand).
TEST_F(DdeServerTest, AClientsMinimizeRunsUnderItsIterationLimit) {
  ScriptedPlatform scripted;
  ScopedPlatform scoped(scripted);
  Document(Path("bowl.voq"), "w = 1 + (x1 - 3)^2 + (x2 + 1)^2");
  const struct {
    const char* limit;
    const char* reply;
  } cases[] = {{"5", "ACK Error"}, {"1000", "ACK CalcsDone"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("STOPCRIT IT ") + c.limit);
    ASSERT_EQ(Send("EXECUTE [OPEN " + Path("bowl.voq") + "]"), "ACK CalcsDone");
    ASSERT_EQ(Send(std::string("EXECUTE [STOPCRIT IT ") + c.limit + "]"), "ACK CalcsDone");
    ASSERT_EQ(Send("EXECUTE [VAR x1 GUESS=-7 LOWER=-10 UPPER=10]"), "ACK CalcsDone");
    ASSERT_EQ(Send("EXECUTE [VAR x2 GUESS=6 LOWER=-10 UPPER=10]"), "ACK CalcsDone");
    scripted.alertAnswers = {kResultNo};
    EXPECT_EQ(Send("EXECUTE [MINIMIZE w x1 x2]", 30000), c.reply);
    if (std::string(c.reply) == "ACK CalcsDone") {
      const TVariableRecord* x1 = ModelState.MainProgramUnit->Variable(FindVariable("x1"));
      const TVariableRecord* x2 = ModelState.MainProgramUnit->Variable(FindVariable("x2"));
      ASSERT_NE(x1, nullptr);
      ASSERT_NE(x2, nullptr);
      EXPECT_NEAR(double(x1->Value), 3.0, 1e-3);
      EXPECT_NEAR(double(x2->Value), -1.0, 1e-3);
    } else {
      EXPECT_NE(CoreState.MessageText.find("reached its limit of 5 function calls"), std::string::npos)
          << CoreState.MessageText;
    }
    scripted.alertAnswers.clear();
  }
}

// A solve that gives no solution is no success for the client, whatever
// the user answers: [SOLVE] of an underspecified document (3 equations, 4
// variables) asks whether to show the Debug window and answers "ACK Error"
// after No as after Yes (SOLVE asks nothing and fails), so a client is
// never told "CalcsDone" before a SAVESOL of nothing. ln(-1) answers
// "ACK Error" too.
TEST_F(DdeServerTest, ASolveThatGaveNoSolutionAnswersError) {
  Document(Path("small.voq"), "a = 1\r\nb = a + c\r\nd = b + 1");
  Document(Path("ln.voq"), "y = ln(-1)");
  struct TCase {
    const char* Document;
    const char* Command;
    const char* Answer;  // the box's button, "" for no question
  };
  const TCase cases[] = {
      {"small.voq", "EXECUTE [SOLVE]", "No"},
      {"small.voq", "EXECUTE [SOLVE]", "Yes"},
      {"small.voq", "REQUEST SOLVE", ""},
      {"small.voq", "EXECUTE SOLVE", ""},
      {"ln.voq", "EXECUTE [SOLVE]", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Document) + " " + c.Command + " " + c.Answer);
    ASSERT_EQ(Send("EXECUTE [OPEN " + Path(c.Document) + "]"), "ACK CalcsDone");
    bool asked = false;
    std::string question;
    // Every box the solve raises is answered; the question of the counts
    // by the case's button.
    std::function<void(QDialog*)> answer = [&](QDialog* d) {
      auto* box = static_cast<QMessageBox*>(d);
      QAbstractButton* no = box->button(QMessageBox::No);
      if (no != nullptr && *c.Answer != '\0') {
        asked = true;
        question = box->text().toStdString();
        (std::string(c.Answer) == "Yes" ? box->button(QMessageBox::Yes) : no)->click();
      } else {
        d->reject();
      }
    };
    testing::ActOnNextDialog("VoqAlert", answer);
    EXPECT_EQ(Send(c.Command), "ACK Error");
    if (*c.Answer != '\0') {
      EXPECT_TRUE(asked);
      EXPECT_NE(question.find("underspecified"), std::string::npos) << question;
    }
    EXPECT_FALSE(ModelState.SolutionAvailable);
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == "VoqAlert" && w->isVisible()) static_cast<QDialog*>(w)->reject();
    }
  }
}

// OPEN and MERGE of a damaged document stop the macro through the main
// window's reading, which says why once; the client is told "Error". RUN of
// one neither solves the document still open nor writes a solution for it.
TEST_F(DdeServerTest, ADocumentThatCannotBeReadAnswersError) {
  ScriptedPlatform scripted;
  ScopedPlatform scoped(scripted);
  const std::string whole = Document(Path("whole.voq"), "x = 2\r\ny = x + 1");
  std::string bytes;
  {
    std::ifstream in(whole, std::ios::binary);
    bytes.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  ASSERT_GT(bytes.size(), 100u);
  ASSERT_TRUE(menu_->ReadaFile(whole));
  // Cut inside a section, and inside the equations' text.
  std::ofstream(Path("section.voq"), std::ios::binary) << bytes.substr(0, bytes.size() - 40);
  std::ofstream(Path("text.voq"), std::ios::binary) << bytes.substr(0, 30);
  const std::string lines[] = {"OPEN " + Path("section.voq"), "OPEN " + Path("text.voq"), "MERGE " + Path("text.voq")};
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    scripted.alerts.clear();
    std::ofstream(Path("m.vmf"), std::ios::binary) << line << "\r\nSAVESOL " << Path("after.txt") << "\r\n";
    EXPECT_EQ(Send("REQUEST PLAY\t" + Path("m.vmf")), "ACK Error");
    EXPECT_FALSE(fs::exists(Path("after.txt")));
    ASSERT_EQ(scripted.alerts.size(), 1u);
    EXPECT_EQ(scripted.alerts[0].text.rfind("Unexpected error 100 occurred while reading ", 0), 0u)
        << scripted.alerts[0].text;
    EXPECT_EQ(window_->FileName, whole);
  }
  scripted.alerts.clear();
  EXPECT_EQ(Send("EXECUTE RUN " + Path("section.voq")), "ACK Error");
  EXPECT_FALSE(fs::exists(Path("section.TXT")));
  EXPECT_EQ(scripted.alerts.size(), 1u);
}

// RUN answers "Error" when the document does not solve (and writes none of
// its unsolved values) or when its solution file cannot be written.
TEST_F(DdeServerTest, RunThatFailsAnswersErrorAndWritesNoUnsolvedValues) {
  ScriptedPlatform scripted;
  ScopedPlatform scoped(scripted);
  struct TCase {
    const char* What;
    const char* Equations;
    bool SolutionFileIsAFolder;
  };
  const TCase cases[] = {
      // ln of a negative number stops the solve after y got its value.
      {"a solve that fails", "y = 2\r\nx = ln(-1 - y^2)", false},
      {"a solution file that cannot be written", "x = 3\r\ny = x^2", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    fs::remove_all(Path("m.TXT"));
    const std::string doc = Document(Path("m.voq"), c.Equations);
    if (c.SolutionFileIsAFolder) fs::create_directory(Path("m.TXT"));
    EXPECT_EQ(Send("EXECUTE RUN " + doc), "ACK Error");
    EXPECT_EQ(Send("REQUEST RUN\t" + doc), "ACK Error");
    if (!c.SolutionFileIsAFolder) {
      EXPECT_FALSE(fs::exists(Path("m.TXT")));
    }
    EXPECT_FALSE(CoreState.PlayingMacroFile);
  }
}

// A client that gives up while its command waits in a box: the socket the
// command answers on lives until the command returns, and goes then; the
// server serves the next client.
TEST_F(DdeServerTest, AClientThatLeavesDuringACommandDoesNotTakeTheSocketAway) {
  const std::string missing = Path("missing_folder") + "/out.txt";
  // A solution to save: without one SAVESOL refuses before the writer's box.
  Equations().SetText("x = 3");
  ASSERT_EQ(Send("REQUEST SOLVE"), "ACK CalcsDone");
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_->findChildren<QLocalSocket*>().size() == 1; }, 3000));
  const QList<QLocalSocket*> sockets = server_->findChildren<QLocalSocket*>();
  QPointer<QLocalSocket> served(sockets.front());
  bool boxSeen = false;
  bool aliveAfterLeaving = false;
  testing::ActOnNextDialog("VoqAlert", [&](QDialog* box) {
    boxSeen = true;
    client_.disconnectFromServer();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return served == nullptr || served->state() != QLocalSocket::ConnectedState; }, 3000));
    // Deferred deletions run here, inside the box's event loop.
    QTest::qWait(50);
    aliveAfterLeaving = served != nullptr;
    box->reject();
  });
  client_.write(QByteArray::fromStdString("EXECUTE [SAVESOL " + missing + "]\n"));
  client_.flush();
  ASSERT_TRUE(QTest::qWaitFor([&] { return boxSeen; }, 5000));
  EXPECT_TRUE(aliveAfterLeaving);
  EXPECT_TRUE(QTest::qWaitFor([&] { return served == nullptr; }, 3000)) << "the left socket was never freed";
  QLocalSocket next;
  std::string why;
  ASSERT_TRUE(ConnectToDdeServer(next, name_, &why)) << why;
  next.write("INITIATE VOQ DDE\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return next.canReadLine(); }, 5000));
  EXPECT_EQ(next.readLine().toStdString(), "ACK VOQ DDE\n");
}

// A client's command never runs inside what the user has open: the Print
// dialog (whose document it would replace under the printout), a box such as
// the exit question of the Macro window, or a calculation. It waits, and runs
// once that is over: nothing changed before, the answer comes after.
TEST_F(DdeServerTest, ACommandWaitsUntilTheUsersDialogOrCalculationIsOver) {
  ScriptedPlatform quiet;
  const std::string original = Document(Path("first.voq"), "x = 2\r\ny = 3*x");
  const std::string other = Document(Path("other.voq"), "z = 5");
  struct TCase {
    const char* What;
    // Holds the program busy and runs during, which must find nothing done.
    std::function<void(const std::function<void()>& during)> Hold;
  };
  const TCase cases[] = {
      {"the Print dialog",
       [&](const std::function<void()>& during) {
         bool opened = false;
         testing::ActOnNextDialog("PrintDlg", [&](QDialog* d) {
           opened = true;
           during();
           d->reject();
         });
         window_->Action("Print1")->trigger();
         EXPECT_TRUE(opened);
       }},
      {"the Macro window's exit question",
       [&](const std::function<void()>& during) {
         bool asked = false;
         testing::ActOnNextDialog("VoqAlert", [&](QDialog* d) {
           asked = true;
           during();
           static_cast<QMessageBox*>(d)->button(QMessageBox::No)->click();
         });
         ShowAlert(MacroSaveQuestion("m_win.vmf"), kAlertInfoYesNo, false);
         EXPECT_TRUE(asked);
       }},
      {"a calculation",
       [&](const std::function<void()>& during) {
         window_->Calculating = true;
         during();
         window_->Calculating = false;
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    {
      ScopedPlatform scoped(quiet);
      ASSERT_TRUE(menu_->ReadaFile(original));
    }
    ASSERT_EQ(window_->FileName, original);
    ModelState.SolutionAvailable = false;
    c.Hold([&] {
      Write(client_, "EXECUTE [OPEN " + other + "]");
      Write(client_, "EXECUTE [SOLVE]");
      EXPECT_EQ(Reply(client_, 1500), "") << "a command was answered inside " << c.What;
      EXPECT_EQ(window_->FileName, original);
      EXPECT_FALSE(ModelState.SolutionAvailable);
    });
    EXPECT_EQ(Reply(client_), "ACK CalcsDone");
    EXPECT_EQ(Reply(client_), "ACK CalcsDone");
    EXPECT_EQ(window_->FileName, other);
    EXPECT_TRUE(ModelState.SolutionAvailable);
  }
}

// Two clients: while one's command waits in its box, the other's waits for
// it, and the answers come in the order the commands came.
TEST_F(DdeServerTest, CommandsOfTwoClientsNeverInterleave) {
  QLocalSocket second;
  std::string why;
  ASSERT_TRUE(ConnectToDdeServer(second, name_, &why)) << why;
  const std::string missing = Path("missing_folder") + "/out.txt";
  // A solution to save: without one SAVESOL refuses before the writer's box.
  Equations().SetText("x = 3");
  ASSERT_EQ(Send("REQUEST SOLVE"), "ACK CalcsDone");
  bool boxSeen = false;
  testing::ActOnNextDialog("VoqAlert", [&](QDialog* box) {
    boxSeen = true;
    Write(second, "EXECUTE [UNITS K]");
    EXPECT_EQ(Reply(second, 1000), "") << "the second client's command ran inside the first one's box";
    box->reject();
  });
  Write(client_, "EXECUTE [SAVESOL " + missing + "]");
  EXPECT_EQ(Reply(client_), "ACK Error");
  EXPECT_TRUE(boxSeen);
  EXPECT_EQ(Reply(second), "ACK CalcsDone");
}

// The listener closes itself when it cannot let a client in (every
// descriptor taken): the server listens again, and serves the next client.
TEST_F(DdeServerTest, AServerThatStoppedListeningListensAgain) {
  auto* listener = server_->findChild<QLocalServer*>();
  ASSERT_NE(listener, nullptr);
  listener->close();
  ASSERT_FALSE(fs::exists(name_));
  EXPECT_TRUE(QTest::qWaitFor([&] { return listener->isListening() && fs::exists(name_); }, 3000));
  QLocalSocket next;
  std::string why;
  ASSERT_TRUE(ConnectToDdeServer(next, name_, &why)) << why;
  Write(next, "INITIATE VOQ");
  EXPECT_EQ(Reply(next), "ACK VOQ DDE");
}

// The socket file removed while the server listens (a cleaner of the
// runtime folder): the server makes it again and serves the next client.
TEST_F(DdeServerTest, ARemovedSocketFileIsMadeAgain) {
  ASSERT_TRUE(fs::remove(name_));
  EXPECT_TRUE(QTest::qWaitFor([&] { return fs::is_socket(name_); }, 3000)) << "the socket is not made again";
  QLocalSocket next;
  std::string why;
  ASSERT_TRUE(ConnectToDdeServer(next, name_, &why)) << why;
  Write(next, "INITIATE VOQ");
  EXPECT_EQ(Reply(next), "ACK VOQ DDE");
  // The lock still holds the name: the server's own lock file stays.
  EXPECT_TRUE(fs::exists(name_ + ".lock"));
}

// The whole folder of the socket removed (a cleaner of the runtime
// folder): it is made again, closed to others, with the socket and the
// lock that keeps the name this server's.
TEST_F(DdeServerTest, ARemovedSocketFolderIsMadeAgain) {
  const std::string folder = Path("run");
  ASSERT_GT(fs::remove_all(folder), 0u);
  EXPECT_TRUE(QTest::qWaitFor([&] { return fs::is_socket(name_); }, 3000)) << "the socket is not made again";
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_TRUE(fs::exists(name_ + ".lock"));
  QLocalSocket next;
  std::string why;
  ASSERT_TRUE(ConnectToDdeServer(next, name_, &why)) << why;
  Write(next, "INITIATE VOQ");
  EXPECT_EQ(Reply(next), "ACK VOQ DDE");
}

// A client's NEW, OPEN or RUN over edits not yet saved, with a person at the
// window (the real message box, answered by keys and clicks): the question
// Ctrl+N asks comes first and the command waits for it; Esc (Cancel) keeps
// the text and answers "ACK Error", No goes on. With nobody to answer it
// goes on at once.
TEST_F(DdeServerTest, AClientsNewOpenOrRunOverUnsavedEditsAsksThePerson) {
  const std::string other = Document(Path("other.voq"), "z = 5");
  struct TCase {
    std::string Command;
    bool Cancel;  // else No
    const char* Reply;
  };
  const TCase cases[] = {
      {"EXECUTE [NEW]", true, "ACK Error"},
      {"EXECUTE [NEW]", false, "ACK CalcsDone"},
      {"EXECUTE [OPEN " + other + "]", true, "ACK Error"},
      {"EXECUTE [OPEN " + other + "]", false, "ACK CalcsDone"},
      {"EXECUTE RUN " + other, true, "ACK Error"},
      {"EXECUTE RUN " + other, false, "ACK CalcsDone"},
      {"REQUEST RUN\t" + other, true, "ACK Error"},
      {"REQUEST RUN\t" + other, false, "ACK CalcsDone"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Command + (c.Cancel ? " / Cancel" : " / No"));
    window_->FileName.clear();
    Equations().SetText("typed = 1 + 1");
    RestoreDocumentUnchanged(false);
    std::string question;
    testing::ActOnNextDialog("VoqAlert", [&](QDialog* d) {
      auto* box = static_cast<QMessageBox*>(d);
      question = box->text().toStdString();
      if (c.Cancel) {
        QTest::keyClick(box, Qt::Key_Escape);
      } else {
        QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
      }
    });
    EXPECT_EQ(Send(c.Command), c.Reply);
    EXPECT_NE(question.find("Save"), std::string::npos) << question;
    EXPECT_EQ(Equations().GetText().find("typed") != std::string::npos, c.Cancel) << Equations().GetText();
  }
  // Nobody there: no question, the edits go.
  server_->NobodyAnswers = true;
  for (const std::string& command : {std::string("EXECUTE [NEW]"), "EXECUTE RUN " + other}) {
    SCOPED_TRACE(command + " with nobody there");
    Equations().SetText("typed = 1 + 1");
    RestoreDocumentUnchanged(false);
    EXPECT_EQ(Send(command), "ACK CalcsDone");
    EXPECT_EQ(Equations().GetText().find("typed"), std::string::npos);
  }
}

// Clients beyond the places stand without one, and beyond the standing
// room they are let in and closed at once; those within it are served, and
// once they leave the next is served too.
TEST_F(DdeServerTest, ClientsBeyondTheCapAreRefusedAndTheServerServesOn) {
  const int cap = DdeClientCap();
  const int standing = DdeStandingCap();
  ASSERT_GE(cap, 2);
  // On a busy machine the crowd may take longer to arrive than a silent
  // connection keeps its place; the places it takes are counted here, not
  // the turnover of the idle rule, which the program's own tests measure.
  server_->IdleMilliseconds = kDdeSilentMilliseconds;
  // Each wait ends as soon as its state is reached; the bound is only
  // against a server that never reaches it.
  constexpr int kCrowdWaitMs = 60000;
  // A served client keeps its place against a crowd that asks for nothing.
  EXPECT_EQ(Send("INITIATE VOQ"), "ACK VOQ DDE");
  std::vector<std::unique_ptr<QLocalSocket>> crowd;
  for (int i = 0; i < cap + standing + 5; ++i) {
    crowd.push_back(std::make_unique<QLocalSocket>());
    crowd.back()->connectToServer(QString::fromStdString(name_));
  }
  // The fixture's client is one of the cap.
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return server_->Clients() == cap && server_->Standing() == standing; }, kCrowdWaitMs))
      << server_->Clients() << " " << server_->Standing();
  int refused = 0;
  (void)QTest::qWaitFor(
      [&] {
        refused = 0;
        for (auto& s : crowd) refused += s->state() != QLocalSocket::ConnectedState ? 1 : 0;
        return refused == 6;
      },
      kCrowdWaitMs);
  EXPECT_EQ(refused, 6);
  EXPECT_EQ(Send("INITIATE VOQ"), "ACK VOQ DDE");
  crowd.clear();
  EXPECT_TRUE(QTest::qWaitFor([&] { return server_->Clients() == 1 && server_->Standing() == 0; }, kCrowdWaitMs))
      << server_->Clients();
  QLocalSocket next;
  std::string why;
  ASSERT_TRUE(ConnectToDdeServer(next, name_, &why)) << why;
  Write(next, "INITIATE VOQ");
  EXPECT_EQ(Reply(next), "ACK VOQ DDE");
}

// A line is at most kMaxDdeLineBytes: a longer one without a line feed
// drops its client (its bytes are not kept), a line within it is served.
TEST_F(DdeServerTest, AClientWhoseLineHasNoEndIsDropped) {
  const std::string topic(size_t(kMaxDdeLineBytes) - 100, 't');
  EXPECT_EQ(Send("INITIATE VOQ " + topic), "ACK VOQ DDE");
  QLocalSocket hostile;
  std::string why;
  ASSERT_TRUE(ConnectToDdeServer(hostile, name_, &why)) << why;
  const QByteArray block(64 * 1024, 'x');
  for (int i = 0; i < 16 && hostile.state() == QLocalSocket::ConnectedState; ++i) {
    hostile.write(block);
    hostile.flush();
    QTest::qWait(5);
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return hostile.state() != QLocalSocket::ConnectedState; }, 5000))
      << "a client sending a line without end was kept";
  EXPECT_EQ(Send("INITIATE VOQ"), "ACK VOQ DDE");
}

// A session's socket: its name says the platform and the display (or the
// process when there is no display), in a folder only the user may enter.
class DdeSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = testing::MakeShortTempFolder("voq_dde_s");
    runtime_ = dir_ + "/runtime";
    fs::create_directory(runtime_);
    fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
  }
  void TearDown() override {
    servers_.clear();
    windows_.clear();
    RestoreInstalledHost();
    fs::remove_all(dir_);
  }
  TDdeSession Session(const std::string& platform, const std::string& display, long process) const {
    TDdeSession s;
    s.RuntimeDir = runtime_;
    s.TempDir = dir_;
    s.HomeDir = dir_ + "/home";
    s.Platform = platform;
    s.Display = display;
    s.Process = process;
    s.User = unsigned(::getuid());
    return s;
  }
  // A server of its own (with a main window of its own) on name.
  TDdeServer& Serve(const std::string& name, int* quits) {
    windows_.push_back(std::make_unique<TVOQ_D>());
    windows_.back()->InstallHostServices(platform_);
    auto server = std::make_unique<TDdeServer>(*windows_.back());
    server->Quit = [quits] { ++*quits; };
    std::string why;
    EXPECT_TRUE(server->Listen(name, &why)) << why;
    servers_.push_back(std::move(server));
    return *servers_.back();
  }
  // Sends QUIT through a client of name; false when no server answers.
  bool QuitThrough(const std::string& name) {
    QLocalSocket client;
    std::string why;
    if (!ConnectToDdeServer(client, name, &why)) return false;
    client.write("EXECUTE QUIT\n");
    client.flush();
    QTest::qWait(100);
    return true;
  }
  static mode_t Mode(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    EXPECT_EQ(st.st_uid, ::getuid()) << path;
    return st.st_mode;
  }

  std::string dir_;
  std::string runtime_;
  QtPlatform platform_;
  std::vector<std::unique_ptr<TVOQ_D>> windows_;
  std::vector<std::unique_ptr<TDdeServer>> servers_;
};

TEST_F(DdeSessionTest, TwoSessionsNeverSeeEachOthersCommands) {
  struct TCase {
    const char* What;
    TDdeSession First;
    TDdeSession Second;
  };
  const TCase cases[] = {
      {"two X displays", Session("xcb", ":1", 10), Session("xcb", ":2", 11)},
      {"a desktop copy and a run without a display", Session("xcb", ":1", 10), Session("offscreen", "", 11)},
      {"two runs without a display", Session("offscreen", "", 10), Session("offscreen", "", 11)},
      {"Wayland and X", Session("wayland", "wayland-0", 10), Session("xcb", ":0", 11)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string first = DdeServerName(c.First);
    const std::string second = DdeServerName(c.Second);
    ASSERT_FALSE(first.empty());
    ASSERT_NE(first, second);
    EXPECT_EQ(fs::path(first).parent_path(), fs::path(runtime_));
    // Only the first session serves: a client of the second finds nobody
    // and says so, instead of reaching the first.
    int firstQuits = 0;
    int secondQuits = 0;
    Serve(first, &firstQuits);
    QLocalSocket lost;
    std::string why;
    EXPECT_FALSE(ConnectToDdeServer(lost, second, &why, 300));
    EXPECT_EQ(why, "No VOQ program serves this session (" + second + ")");
    // Both serve, each its own clients.
    TDdeServer& other = Serve(second, &secondQuits);
    EXPECT_EQ(other.Name(), second);
    EXPECT_TRUE(QuitThrough(second));
    EXPECT_EQ(firstQuits, 0);
    EXPECT_EQ(secondQuits, 1);
    EXPECT_TRUE(QuitThrough(first));
    EXPECT_EQ(firstQuits, 1);
    EXPECT_EQ(secondQuits, 1);
    servers_.clear();
    windows_.clear();
  }
}

// The socket and its folder are closed to every other user; a folder that
// is not the user's own (or open to others) is never used.
TEST_F(DdeSessionTest, TheSocketIsNotReachableByAnotherUser) {
  const std::string fallback = dir_ + "/voq-" + std::to_string(::getuid());
  struct TCase {
    const char* What;
    std::function<void()> Prepare;
    std::string Folder;
  };
  const TCase cases[] = {
      {"a private runtime folder", [] {}, runtime_},
      {"a runtime folder open to others",
       [&] { fs::permissions(runtime_, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec); },
       fallback},
      {"no runtime folder", [&] { fs::remove_all(runtime_); }, fallback},
      {"a fallback folder of the user's own open to others",
       [&] {
         fs::remove_all(runtime_);
         fs::create_directory(fallback);
         fs::permissions(fallback, fs::perms::all);
       },
       fallback},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    fs::remove_all(fallback);
    fs::create_directory(runtime_);
    fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
    c.Prepare();
    const std::string name = DdeServerName(Session("xcb", ":5", 1));
    EXPECT_EQ(fs::path(name).parent_path(), fs::path(c.Folder));
    int quits = 0;
    Serve(name, &quits);
    const mode_t socketMode = Mode(name);
    EXPECT_TRUE(S_ISSOCK(socketMode));
    EXPECT_EQ(socketMode & 077, 0u) << std::oct << socketMode;
    const mode_t folderMode = Mode(c.Folder);
    EXPECT_TRUE(S_ISDIR(folderMode));
    EXPECT_EQ(folderMode & 077, 0u) << std::oct << folderMode;
    servers_.clear();
    windows_.clear();
    EXPECT_FALSE(fs::exists(name)) << "the socket outlived its server";
  }
  // A fallback that is a file, not a folder: no name, and why.
  fs::remove_all(runtime_);
  fs::remove_all(fallback);
  std::ofstream(fallback) << "not a folder";
  std::string why;
  EXPECT_EQ(DdeServerName(Session("xcb", ":5", 1), &why), "");
  EXPECT_EQ(why, fallback + " is not a folder");
}

// Without a private runtime folder, another user who made the folder
// "voq-<uid>" in the shared temporary folder first (or put a file or a link
// there) does not take the data exchange away: the socket goes to the
// folder ".voq" in the user's home folder, made closed to others, and is
// served there.
TEST_F(DdeSessionTest, AFallbackFolderTakenByAnotherUserIsPassedBy) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a file of another user needs root";
  const unsigned nobody = 65534;
  const std::string fallback = dir_ + "/voq-" + std::to_string(::getuid());
  const std::string home = dir_ + "/home";
  struct TCase {
    const char* What;
    std::function<void()> Squat;
  };
  const TCase cases[] = {
      {"a folder", [&] { fs::create_directory(fallback); }},
      {"a folder open to all", [&] {
         fs::create_directory(fallback);
         fs::permissions(fallback, fs::perms::all);
       }},
      {"a file", [&] { std::ofstream(fallback) << "mine"; }},
      {"a link to the user's own folder", [&] {
         fs::create_directory(dir_ + "/target");
         fs::create_symlink(dir_ + "/target", fallback);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    fs::remove_all(runtime_);
    fs::remove_all(fallback);
    fs::remove_all(home);
    fs::remove_all(dir_ + "/target");
    fs::create_directory(home);
    c.Squat();
    ASSERT_EQ(::lchown(fallback.c_str(), nobody, nobody), 0);
    std::string why;
    const std::string name = DdeServerName(Session("xcb", ":5", 1), &why);
    EXPECT_EQ(name, home + "/.voq/voq-dde-xcb-_5") << why;
    const mode_t folderMode = Mode(home + "/.voq");
    EXPECT_TRUE(S_ISDIR(folderMode));
    EXPECT_EQ(folderMode & 077, 0u) << std::oct << folderMode;
    int quits = 0;
    Serve(name, &quits);
    EXPECT_TRUE(QuitThrough(name));
    EXPECT_EQ(quits, 1);
    servers_.clear();
    windows_.clear();
  }
  // No home folder to go to: no name, and why.
  std::string why;
  TDdeSession homeless = Session("xcb", ":5", 1);
  homeless.HomeDir.clear();
  EXPECT_EQ(DdeServerName(homeless, &why), "");
  EXPECT_EQ(why, "the folder " + fallback + " belongs to another user, and there is no home folder");
}

// A second copy of one session finds the name served and leaves it alone; a
// name left by a copy that ended without closing it is taken over.
TEST_F(DdeSessionTest, ACopyOfTheSameSessionNeverRemovesAServedName) {
  const std::string name = DdeServerName(Session("xcb", ":7", 1));
  int firstQuits = 0;
  Serve(name, &firstQuits);
  windows_.push_back(std::make_unique<TVOQ_D>());
  windows_.back()->InstallHostServices(platform_);
  TDdeServer second(*windows_.back());
  std::string why;
  EXPECT_FALSE(second.Listen(name, &why));
  EXPECT_EQ(why, "another copy of this session serves " + name);
  EXPECT_TRUE(QuitThrough(name));
  EXPECT_EQ(firstQuits, 1);
  servers_.clear();

  // A socket file with nobody behind it.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, name.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
  ASSERT_TRUE(fs::exists(name));
  int quits = 0;
  Serve(name, &quits);
  EXPECT_TRUE(QuitThrough(name));
  EXPECT_EQ(quits, 1);
}

TEST(DdeSolutionFileNameTest, OnlyTheFileNameIsCut) {
  EXPECT_EQ(DdeSolutionFileName("d/x.voq.d/m.voq"), "d/x.voq.d/m.TXT");
  EXPECT_EQ(DdeSolutionFileName("d/M.VOQ"), "d/M.TXT");
  EXPECT_EQ(DdeSolutionFileName("d/m.txt"), "d/m.txt.TXT");
}

}  // namespace
}  // namespace voq
