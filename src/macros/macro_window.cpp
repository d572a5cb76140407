#include "macros/macro_window.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/calc_state.h"
#include "core/file_replace.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/text_utils.h"
#include "tables/tables_state.h"

namespace voq {

TMacroWindowLayout MacroWindowLayout(int32_t clientWidth, int32_t clientHeight, int32_t buttonWidth,
                                     int32_t buttonHeight) {
  TMacroWindowLayout l;
  l.PlayLeft = clientWidth - buttonWidth - 10;
  l.PlayTop = (clientHeight - buttonHeight) / 4;
  l.HelpLeft = l.PlayLeft;
  l.HelpTop = l.PlayTop + 40;
  l.MemoWidth = clientWidth - buttonWidth - 20;
  l.MemoHeight = clientHeight;
  return l;
}

std::string MacroFileNameFor(const std::string& chosen) {
  std::string name = chosen.substr(0, 255);
  if (!std::filesystem::path(name).has_extension()) name += ".vmf";
  return name;
}

std::string MacroWindowCaption(const std::string& fileName) {
  SetMessageArg(1, fileName.substr(0, 120));
  return GetMessageText(kMsgBuildingMacroList);
}

std::string MacroSaveQuestion(const std::string& fileName) { return "Save macro in file " + fileName + "?"; }

std::vector<std::string> ReadMacroFileLines(const std::string& fileName) {
  std::vector<std::string> lines;
  std::ifstream in(fileName, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

int32_t WriteMacroFileLines(const std::string& fileName, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return ReplaceFileBytes(fileName, text);
}

std::vector<std::string> TakeRecordedMacroLines() {
  std::vector<std::string> lines = SplitTextLines(TablesState.MacroText);
  TablesState.MacroText.clear();
  return lines;
}

}  // namespace voq
