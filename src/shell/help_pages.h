#pragma once
// Where the help of a context is: the one mapping from a help context to
// the HTML page that the Help menu, the tool bar's Help button and the Help
// buttons of the message boxes open. The pages of a help file "DIR/NAME.HLP"
// sit in the folder "DIR/NAME": "index.html" its contents, "using_help.html"
// the help on help, "<context>.html" each topic.
#include <cstdint>
#include <string>

namespace voq {

class HelpLauncher;

inline constexpr int32_t kHelpContents = 0;
inline constexpr int32_t kHelpOnHelp = -1;

// The folder of a help file's pages.
std::string HelpPageFolder(const std::string& helpFile);
// The page of context (kHelpContents, kHelpOnHelp or a topic number > 0).
std::string HelpPage(const std::string& helpFile, int32_t context);

// Help > Help Index and Help > Using Help: the contents page or the help
// on help of helpFile in the browser.
void HelpIndex1Click(const std::string& helpFile, HelpLauncher& launcher);
void UsingHelp1Click(const std::string& helpFile, HelpLauncher& launcher);

}  // namespace voq
