#pragma once
// The list of library files that load at start-up, "LibraryManager.txt" in
// the USERLIB folder, as the library selection dialog shows and rewrites
// it. Free of Qt: the dialog reads the file's text through these and
// writes the text back, so the rules are tested headless.
//
// A line is an optional folder prefix, the file name, a blank and Y (load
// at start-up) or N. Files of USERLIB itself carry the USERLIB folder's
// path, which the list hides; files of the additional user library folder
// carry that folder's path, which the list shows.
#include <string>
#include <vector>

namespace voq {

struct TLibraryListItem {
  std::string Prefix;  // the USERLIB prefix the line was read with, or empty
  std::string Name;    // the text the list shows
  bool Load = false;   // Y
};

// The items of the file's text: its lines in sorted order, leading blanks
// removed, the USERLIB prefix (userlibPrefix, the folder's path ending in
// a separator, in any case) taken off; lines of two characters or fewer are skipped.
// The last character, upper-cased, is the flag; the item is the rest less
// the blank before it.
std::vector<TLibraryListItem> ParseLibraryManagerList(const std::string& text,
                                                      const std::string& userlibPrefix);

// The text OK writes: one line per item in list order, each with the prefix
// it was read with, then " Y" or " N", lines ended by CR LF. A line of the
// additional folder keeps its own path and gets no USERLIB prefix before
// it, so the start-up loader still finds it and keeps its flag.
std::string LibraryManagerListText(const std::vector<TLibraryListItem>& items);

}  // namespace voq
