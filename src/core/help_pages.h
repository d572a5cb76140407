#pragma once
// Where the program's manual is and the Help menu's own items. The manual
// is the folder "help" in the program's data folder ("help_fra" for a French
// user locale when that folder is there); its map and sections are read by
// the help viewer (platform/help_map.h).
#include <string>

#include "platform/help_viewer.h"

namespace voq {

// The manual's folder in dataFolder for the user locale's abbreviated
// language name (upper-cased before it is compared).
std::string HelpManualFolder(const std::string& dataFolder, const std::string& localeLanguage);

// Help > Help Index (and the tool bar's Help button): the manual's index.
// Help > Using Help: the section on the help window.
// Help > VOQ Manual: the whole manual from its first page.
void HelpIndex1Click(HelpViewer& viewer);
void UsingHelp1Click(HelpViewer& viewer);
void VOQManualClick(HelpViewer& viewer);

}  // namespace voq
