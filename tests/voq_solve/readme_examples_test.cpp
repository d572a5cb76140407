// The README's code blocks, run through voq-solve, so that its examples
// cannot go stale. A block is a run of lines indented by four blanks.
//
// - A transcript (lines beginning "$ "): "$ cat NAME" is followed by the
//   file's lines (a NAME with a folder is a file of the repository, whose
//   text must be the one shown); "$ voq-solve ARGUMENTS" by what it prints,
//   stdout then stderr; "$ echo $?" by the exit status (0 when not shown).
//   A line that starts the desktop program offscreen on a macro file runs
//   as written (when the desktop program is built).
// - A synopsis (a block beginning "voq-solve " or "make ") is not run.
// - Any other block is equation text: it must be read and solved (exit 0),
//   or hold routines only; a comment {a = 1, b = 2} in it gives values the
//   solution must list.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "solver_process.h"

namespace {

using voq::testing::ReadFileText;
using voq::testing::RunVoqSolve;
using voq::testing::SolverRun;
using voq::testing::TempPath;

const std::filesystem::path kSourceDir = std::filesystem::path(VOQ_TEST_DATA_DIR) / ".." / "..";

struct Block {
  int line = 0;  // of its first line in the README
  std::vector<std::string> lines;
};

std::vector<Block> CodeBlocks(const std::string& text) {
  std::vector<Block> blocks;
  std::istringstream in(text);
  std::string line;
  std::string previous;
  int number = 0;
  bool open = false;
  while (std::getline(in, line)) {
    ++number;
    const bool indented = line.rfind("    ", 0) == 0;
    if (indented && (open || previous.empty())) {
      if (!open) blocks.push_back(Block{number, {}});
      open = true;
      blocks.back().lines.push_back(line.substr(4));
    } else if (!line.empty()) {
      open = false;
    }
    previous = line;
  }
  // Blank lines inside a block belong to it; at its end they do not.
  for (Block& b : blocks)
    while (!b.lines.empty() && b.lines.back().empty()) b.lines.pop_back();
  return blocks;
}

std::vector<std::string> Words(const std::string& command) {
  std::istringstream in(command);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

std::string WithoutCarriageReturns(std::string s) {
  std::erase(s, '\r');
  return s;
}

// A line that starts the desktop program ("QT_QPA_PLATFORM=offscreen
// build/voq opt.vmf && cat opt_out.txt") runs as written in a shell, in
// the block's folder with a copy of the built program in its build folder,
// when the desktop program is built; what it prints (the files it wrote,
// blank lines at the end aside) must be the lines shown.
void RunDesktopLine(const std::string& line, const std::vector<std::string>& shown,
                    const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  const fs::path built = fs::path(VOQ_SOLVE_BINARY).parent_path();
  if (!fs::exists(built / "voq")) return;
  fs::create_directories(folder / "build");
  fs::copy_file(built / "voq", folder / "build" / "voq", fs::copy_options::overwrite_existing);
  fs::copy(built / "data", folder / "build" / "data",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const SolverRun r =
      voq::testing::RunSolverBinary("/bin/sh", {"-c", "cd '" + folder.string() + "' && timeout 60 env " + line});
  EXPECT_EQ(r.status, 0) << line << "\n" << r.err;
  std::string out = WithoutCarriageReturns(r.out);
  while (out.size() > 1 && out.ends_with("\n\n")) out.pop_back();
  EXPECT_EQ(out, Joined(shown)) << line;
}

void RunTranscript(const Block& block, const std::filesystem::path& folder) {
  const auto& lines = block.lines;
  for (size_t k = 0; k < lines.size();) {
    const std::string command = lines[k];
    ASSERT_EQ(command.rfind("$ ", 0), 0u) << "README line " << block.line + int(k) << ": " << command;
    std::vector<std::string> shown;
    for (++k; k < lines.size() && lines[k].rfind("$ ", 0) != 0; ++k) shown.push_back(lines[k]);
    const std::vector<std::string> words = Words(command.substr(2));
    if (words.size() == 2 && words[0] == "cat") {
      if (words[1].find('/') != std::string::npos) {
        EXPECT_EQ(WithoutCarriageReturns(ReadFileText((kSourceDir / words[1]).string())), Joined(shown))
            << words[1] << " differs from the README";
      } else {
        std::ofstream(folder / words[1], std::ios::binary) << Joined(shown);
      }
      continue;
    }
    ASSERT_FALSE(words.empty());
    if (words[0] == "QT_QPA_PLATFORM=offscreen") {
      RunDesktopLine(command.substr(2), shown, folder);
      continue;
    }
    ASSERT_EQ(words[0], "voq-solve") << "README line " << block.line << ": " << command;
    std::vector<std::string> arguments;
    for (size_t w = 1; w < words.size(); ++w) {
      const std::string& a = words[w];
      if (std::filesystem::exists(folder / a))
        arguments.push_back((folder / a).string());
      else if (a.find('/') != std::string::npos && std::filesystem::exists(kSourceDir / a))
        arguments.push_back((kSourceDir / a).string());
      else
        arguments.push_back(a);
    }
    int status = 0;
    if (k + 1 < lines.size() && lines[k] == "$ echo $?") {
      status = std::stoi(lines[k + 1]);
      k += 2;
    }
    const SolverRun r = RunVoqSolve(arguments);
    EXPECT_EQ(r.status, status) << command << "\n" << r.err;
    EXPECT_EQ(r.out + r.err, Joined(shown)) << "README line " << block.line << ": " << command;
  }
}

void RunEquations(const Block& block, const std::filesystem::path& folder) {
  const std::string text = Joined(block.lines);
  const std::string file = (folder / "example.txt").string();
  std::ofstream(file, std::ios::binary) << text;
  const SolverRun r = RunVoqSolve({file});
  const bool routinesOnly = r.status == 2 && r.err == "voq-solve: " + file + " holds no equations to solve\n";
  EXPECT_TRUE(r.status == 0 || routinesOnly) << "README line " << block.line << ":\n" << text << r.err;
  // {u = 7, v = 10}: values the solution lists.
  static const std::regex comment(R"(\{\s*(\w+\s*=\s*-?[\d.]+(\s*,\s*\w+\s*=\s*-?[\d.]+)*)\s*\})");
  static const std::regex pair(R"((\w+)\s*=\s*(-?[\d.]+))");
  for (std::sregex_iterator c(text.begin(), text.end(), comment), end; c != end; ++c) {
    const std::string values = (*c)[1];
    for (std::sregex_iterator p(values.begin(), values.end(), pair); p != end; ++p)
      EXPECT_NE(r.out.find((*p)[1].str() + "=" + (*p)[2].str() + "\n"), std::string::npos)
          << "README line " << block.line << ": " << (*p)[0] << "\n" << r.out;
  }
}

TEST(ReadmeExamplesTest, EveryCodeBlockRunsAsShown) {
  const std::string readme = ReadFileText((kSourceDir / "README.md").string());
  ASSERT_FALSE(readme.empty());
  const std::vector<Block> blocks = CodeBlocks(readme);
  int transcripts = 0;
  for (size_t n = 0; n < blocks.size(); ++n) {
    const Block& block = blocks[n];
    const std::string& first = block.lines.front();
    if (first.rfind("voq-solve ", 0) == 0 || first.rfind("make ", 0) == 0) continue;
    const std::filesystem::path folder = TempPath("readme_" + std::to_string(n));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    SCOPED_TRACE("README line " + std::to_string(block.line));
    if (first.rfind("$ ", 0) == 0) {
      RunTranscript(block, folder);
      ++transcripts;
    } else {
      RunEquations(block, folder);
    }
    std::filesystem::remove_all(folder);
  }
  // The parser found the examples at all (a change of the README's layout
  // must not make this test pass by reading nothing).
  EXPECT_GE(transcripts, 6);
}

// Every synopsis of voq-solve in the README is a usage form that --help
// prints, so the two cannot drift apart (the --table form of the help once
// left out --guess and --limits, which it takes).
TEST(ReadmeExamplesTest, EverySynopsisIsAFormTheHelpShows) {
  const std::string readme = ReadFileText((kSourceDir / "README.md").string());
  const SolverRun help = RunVoqSolve({"--help"});
  ASSERT_EQ(help.status, 0);
  auto collapsed = [](const std::string& text) {
    std::string words;
    for (const std::string& w : Words(text)) words += w + " ";
    return words;
  };
  const std::string usage = collapsed(help.out);
  int synopses = 0;
  for (const Block& block : CodeBlocks(readme)) {
    if (block.lines.front().rfind("voq-solve ", 0) != 0) continue;
    ++synopses;
    EXPECT_NE(usage.find(collapsed(Joined(block.lines))), std::string::npos)
        << "README line " << block.line << ":\n" << Joined(block.lines) << "--help:\n" << help.out;
  }
  EXPECT_GE(synopses, 2);
}

// The table of error messages and what answers them: each text it quotes
// with its number after it, "..." standing for words left out, is part of
// that message of the program's message table (data/messages.txt), and the
// errors a new user meets most (the case-blind names of 22 and 310, the
// singular set of 55, a division by zero, a quality beyond the critical
// point, a function that is none, an integral that cannot go on or start)
// have their rows.
TEST(ReadmeExamplesTest, TheErrorTableQuotesTheProgramsMessages) {
  const std::string readme = ReadFileText((kSourceDir / "README.md").string());
  std::map<int, std::string> messages;
  {
    std::istringstream in(ReadFileText((kSourceDir / "data" / "messages.txt").string()));
    std::string line;
    while (std::getline(in, line)) {
      const size_t tab = line.find('\t');
      const size_t second = tab == std::string::npos ? tab : line.find('\t', tab + 1);
      if (second == std::string::npos || tab == 0 || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
      messages[std::stoi(line.substr(0, tab))] = line.substr(second + 1);
    }
  }
  ASSERT_FALSE(messages.empty());
  std::set<int> answered;
  std::istringstream in(readme);
  std::string line;
  bool inTable = false;
  while (std::getline(in, line)) {
    if (line.rfind("| message says |", 0) == 0) {
      inTable = true;
      continue;
    }
    if (!inTable) continue;
    if (line.rfind("|", 0) != 0) break;
    const std::string said = line.substr(1, line.find(" | ", 1));
    // Each "quoted text" (N).
    for (size_t open = said.find('"'); open != std::string::npos; open = said.find('"', open + 1)) {
      const size_t close = said.find('"', open + 1);
      if (close == std::string::npos) break;
      const size_t paren = said.find(" (", close);
      const size_t shut = paren == std::string::npos ? paren : said.find(')', paren);
      ASSERT_NE(shut, std::string::npos) << line;
      const int number = std::stoi(said.substr(paren + 2, shut - paren - 2));
      answered.insert(number);
      ASSERT_EQ(messages.count(number), 1u) << number;
      // The pieces between "..." appear in the message in their order.
      const std::string quoted = said.substr(open + 1, close - open - 1);
      size_t at = 0;
      size_t from = 0;
      while (from <= quoted.size()) {
        size_t dots = quoted.find("...", from);
        if (dots == std::string::npos) dots = quoted.size();
        std::string piece = quoted.substr(from, dots - from);
        while (!piece.empty() && piece.front() == ' ') piece.erase(0, 1);
        while (!piece.empty() && piece.back() == ' ') piece.pop_back();
        if (!piece.empty()) {
          const size_t found = messages[number].find(piece, at);
          EXPECT_NE(found, std::string::npos) << "\"" << piece << "\" is not in message " << number << ": "
                                              << messages[number];
          if (found != std::string::npos) at = found + piece.size();
        }
        from = dots + 3;
      }
      open = close;
    }
  }
  for (int number : {4, 22, 23, 52, 54, 55, 57, 209, 310, 378, 1222, 1226})
    EXPECT_EQ(answered.count(number), 1u) << number;
}

}  // namespace
