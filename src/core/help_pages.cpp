#include "core/help_pages.h"

#include <filesystem>

#include "core/text_utils.h"

namespace voq {

std::string HelpManualFolder(const std::string& dataFolder, const std::string& localeLanguage) {
  const std::string language = UpperCaseByLocale(localeLanguage);
  const std::string french = dataFolder + "/help_fra";
  std::error_code ec;
  if (language.rfind("FR", 0) == 0 && std::filesystem::is_directory(french, ec)) return french;
  return dataFolder + "/help";
}

void HelpIndex1Click(HelpViewer& viewer) { viewer.ShowHelp(kHelpContents); }

void UsingHelp1Click(HelpViewer& viewer) { viewer.ShowHelp(kHelpOnHelp); }

void VOQManualClick(HelpViewer& viewer) { viewer.ShowHelp(kHelpManual); }

}  // namespace voq
