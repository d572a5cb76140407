// The data-exchange server through a test client on its local socket.
#include "shell/dde_server.h"

#include <gtest/gtest.h>

#include <QLocalSocket>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "core/calc_state.h"
#include "core/program_flags.h"
#include "documents/document_files.h"
#include "documents/shell_commands.h"
#include "macros/macro_interpreter.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "platform/scripted_platform.h"
#include "qt_app.h"
#include "shell/file_menu.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

class DdeServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = testing::MakeTempFolder("voq_dde");
    window_ = std::make_unique<TVOQ_D>();
    window_->InstallHostServices(platform_);
    window_->FormCreate(dir_);
    menu_ = std::make_unique<TFileMenu>(*window_);
    ProgramDirectory = dir_;
    server_ = new TDdeServer(*window_);
    server_->Quit = [this] { ++quits_; };
    name_ = "voq_test_dde_" + std::to_string(::getpid());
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
    PlayingMacroFile = false;
    fs::remove_all(dir_);
  }
  // Sends a line; the reply line, or "" when none comes within waitMs.
  std::string Send(const std::string& line, int waitMs = 5000) {
    client_.write(QByteArray::fromStdString(line + "\n"));
    client_.flush();
    if (!QTest::qWaitFor([&] { return client_.canReadLine(); }, waitMs)) return std::string();
    std::string reply = client_.readLine().toStdString();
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
  EXPECT_TRUE(SolutionAvailable);
  EXPECT_FALSE(PlayingMacroFile);
  EXPECT_FALSE(DdeCommandActive);
  Equations().SetText("x = ");  // a syntax error
  EXPECT_EQ(Send("EXECUTE solve", 300), "");
  EXPECT_EQ(Send("EXECUTE SOLVE"), "ACK Error");
}

TEST_F(DdeServerTest, ABracketedCommandRunsOneMacroLineAndClearsTheFlag) {
  EXPECT_EQ(Send("EXECUTE [UNITS K]"), "ACK CalcsDone");
  EXPECT_FALSE(DdeCommandActive);
  EXPECT_EQ(Send("REQUEST [bogus]"), "ACK Error");
  EXPECT_FALSE(DdeCommandActive);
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
  EXPECT_FALSE(PlayingMacroFile);
  EXPECT_EQ(Send("EXECUTE QUIT", 300), "");
  EXPECT_EQ(quits_, 1);
}

TEST_F(DdeServerTest, AMissingFileIsAnAlertAndNoAnswer) {
  ScriptedPlatform scripted;
  ScopedPlatform scoped(scripted);
  EXPECT_EQ(Send("EXECUTE RUN " + Path("none.voq"), 300), "");
  ASSERT_EQ(scripted.alerts.size(), 1u);
  EXPECT_EQ(scripted.alerts[0].text, "File " + Path("none.voq") + " was not found.");
}

// A macro line that fails (a solution file that cannot be written) stops
// the macro, and the client is told so instead of "CalcsDone".
TEST_F(DdeServerTest, AFailedMacroCommandAnswersError) {
  ScriptedPlatform scripted;
  ScopedPlatform scoped(scripted);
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

TEST(DdeSolutionFileNameTest, OnlyTheFileNameIsCut) {
  EXPECT_EQ(DdeSolutionFileName("d/x.voq.d/m.voq"), "d/x.voq.d/m.TXT");
  EXPECT_EQ(DdeSolutionFileName("d/M.VOQ"), "d/M.TXT");
  EXPECT_EQ(DdeSolutionFileName("d/m.txt"), "d/m.txt.TXT");
}

}  // namespace
}  // namespace voq
