#pragma once
// The Macro window's model: the macro file it belongs to, its lines, the
// layout of the memo and the two buttons, the lines recorded while it is
// open, and the file it loads from and saves to. The view (macros/qt/) draws
// it and forwards the clicks.
#include <cstdint>
#include <string>
#include <vector>

namespace voq {

// The window's tag and help context.
inline constexpr int32_t kMacroWindowTag = 99;
inline constexpr int32_t kMacroWindowHelpContext = 337;
// The button size and the client height the window is made with.
inline constexpr int32_t kMacroButtonWidth = 61;
inline constexpr int32_t kMacroButtonHeight = 25;
inline constexpr int32_t kMacroWindowClientHeight = 86;

struct TMacroWindowLayout {
  int32_t PlayLeft = 0, PlayTop = 0;
  int32_t HelpLeft = 0, HelpTop = 0;
  int32_t MemoWidth = 0, MemoHeight = 0;
};
// Play at the right (10 pixels from the edge, a quarter of the free height
// down), Help 40 pixels below it, the memo filling the rest of the width
// less 20 and the whole height.
TMacroWindowLayout MacroWindowLayout(int32_t clientWidth, int32_t clientHeight,
                                     int32_t buttonWidth = kMacroButtonWidth,
                                     int32_t buttonHeight = kMacroButtonHeight);

// The macro file a name given in the file dialog means: ".vmf" added when
// the file part has no extension; cut to 255 characters.
std::string MacroFileNameFor(const std::string& chosen);
// "Building Macro Command List in " + the file name (at most 120 characters).
std::string MacroWindowCaption(const std::string& fileName);
// "Save macro in file " + the file name + "?".
std::string MacroSaveQuestion(const std::string& fileName);

// The lines of a macro file (CR LF or LF line ends); empty when unreadable.
std::vector<std::string> ReadMacroFileLines(const std::string& fileName);
// Writes the lines, one a line with CR LF, replacing the file; the I/O
// result code on failure (5 access denied), 0 on success.
int32_t WriteMacroFileLines(const std::string& fileName, const std::vector<std::string>& lines);

// The lines recorded since the last call (what the commands appended to
// MacroText), MacroText then empty.
std::vector<std::string> TakeRecordedMacroLines();

}  // namespace voq
