#pragma once
// The Help button's release outside edit mode: finding its help file and
// handing it to the help window, free of Qt.
#include <functional>
#include <string>

namespace voq {

// A file name without a folder is first looked for in ownFolder (the
// program's folder in a distributable program, else the open document's
// folder; empty for none), then where FileExistsOnPath finds it. A file
// found nowhere shows message 374 as an error and nothing else happens;
// otherwise show gets the path found. The current directory never moves.
// False when nothing was shown.
bool HelpButtonAction(const std::string& helpFileName, const std::string& ownFolder,
                      const std::function<void(const std::string& path)>& show);

}  // namespace voq
