#include "shell/help_pages.h"

#include "shell/help_text.h"

namespace voq {

std::string HelpPageFolder(const std::string& helpFile) {
  const size_t slash = helpFile.find_last_of("/\\");
  const size_t dot = helpFile.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return helpFile;
  return helpFile.substr(0, dot);
}

std::string HelpPage(const std::string& helpFile, int32_t context) {
  std::string page;
  if (context == kHelpContents) {
    page = "index.html";
  } else if (context == kHelpOnHelp) {
    page = "using_help.html";
  } else {
    page = std::to_string(context) + ".html";
  }
  return HelpPageFolder(helpFile) + "/" + page;
}

void HelpIndex1Click(const std::string& helpFile, HelpLauncher& launcher) {
  launcher.OpenInBrowser(HelpPage(helpFile, kHelpContents));
}

void UsingHelp1Click(const std::string& helpFile, HelpLauncher& launcher) {
  launcher.OpenInBrowser(HelpPage(helpFile, kHelpOnHelp));
}

}  // namespace voq
