/*
 * Looks for the help file first in the given folder, then by the general lookup, and passes the
 * path found to the callback or reports the failure.
 */
#include "diagram/help_button_action.h"

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/search_path.h"
#include "platform/platform.h"

namespace voq {

bool HelpButtonAction(const std::string& helpFileName, const std::string& ownFolder,
                      const std::function<void(const std::string& path)>& show) {
  const bool plainName = helpFileName.find_first_of("/\\") == std::string::npos;
  std::string found = helpFileName;
  bool exists = false;
  if (plainName && !ownFolder.empty()) {
    const char last = ownFolder.back();
    // A folder that already ends in either slash gets no second one, so "docs/" and "docs" both
    // give "docs/a.txt".
    const std::string inFolder = ownFolder + (last == '/' || last == '\\' ? "" : "/") + helpFileName;
    exists = !helpFileName.empty() && FileExistsOnPath(inFolder, &found);
  }
  if (!exists) exists = !helpFileName.empty() && FileExistsOnPath(helpFileName, &found);
  if (!exists) {
    SetMessageArg(1, helpFileName);
    ShowAlert(GetMessageText(kMsgFileNotFound), kAlertErrorOk, true);
    return false;
  }
  if (show) show(found);
  return true;
}

}  // namespace voq
