#pragma once
// The layout of version 5.182, so that a document can be opened by that
// older version (Save As with "Save in older format for backward
// compatibility"). It differs from today's: settings of 15 bytes; single
// table sections instead of table groups (the parametric window, the
// lookup window's first table, the arrays window); plot entries of 180-byte
// curve records, 122-byte texts, 67-byte objects and the 79-byte axes block,
// none with a size before it; a window per plot in the window layout
// (entries 9 on) and no shown-plot number; the hot-area pictures in files
// of their own beside the document; 67-byte diagram objects without group
// members; no local-variable formats.
//
// 5.182 had no tab strip in its Plot window: frames, text items and
// objects are written moved up by the strip's height, and each plot's window
// entry has the height the reader turns back into the plot's, so that the
// file reads back with everything where it was.
#include <cstdint>
#include <string>
#include <vector>

namespace voq {

inline constexpr const char* kOldLayoutVersion = "5.182";
// The old layout's window entries 9 to 19 would hold eleven plots; the
// question before such a save promises ten.
inline constexpr int32_t kOldLayoutMaxPlots = 10;

// A hot-area picture that goes to a file of its own: the child window's
// number and the picture block (int32 16, mapping mode, extents, a spare
// word, int32 S and S bytes of metafile).
struct TOldLayoutPicture {
  int32_t Window = 0;
  std::vector<uint8_t> Block;
};

struct TOldLayoutImage {
  std::vector<uint8_t> Bytes;
  std::vector<TOldLayoutPicture> Pictures;
  // The windows whose picture has no metafile form (a picture this program
  // made, stored as PNG): not written.
  std::vector<int32_t> LostPictures;
  // False when the diagram's entries could not be taken apart (nothing
  // may then be written).
  bool Complete = true;
};

// The problem file in the 5.182 layout, with text as its equations.
TOldLayoutImage WriteOldDocumentImage(const std::string& text, bool purge);
// The library form in the 5.182 layout: the header, the text and the
// program units.
std::vector<uint8_t> WriteOldLibraryImage(const std::string& text);

// The file a hot-area picture of window goes to, beside the document: its
// folder, the upper-cased name without extension, "_", the window number
// and ".WMF". The reader of files before 5.5 looks for the same name.
std::string OldLayoutPictureFileName(const std::string& documentFile, int32_t window);

// Writes fileName in the 5.182 layout (the library form for a ".LIB" name
// while there are modules) and its hot-area pictures, and tells the user
// which windows lost their picture. False when a file could not be written
// (reported).
bool WriteDocumentOldFormat(const std::string& fileName, bool purge);

}  // namespace voq
