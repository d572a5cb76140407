#pragma once
// The Diagram window's two sections of a problem file, read into and
// written from the diagram's model (diagram/diagram_model.h):
//   entries (section 13): the background picture block (int32 marker, 0 for
//     none; 16: int16 mapping mode, x and y extent, a spare word, int32 S and
//     S bytes of the metafile), int16 E and E entries: the main Calculate,
//     Save and Load buttons, the items (a drop-down item followed by its
//     choice entries "shown//value"), per hot area its entries, the plot,
//     link and print buttons, and the Help entry of every window. An entry
//     is a 75-byte head and (word 73) + 1 bytes of text.
//   objects (section 15): int16 G and G elements: a 115-byte graphic
//     object, then its group's members as a list of their own when the group
//     field (103) is not 0, then int32 S and S bytes for a picture (kind 3)
//     or formatted text (kind 5). After an object of kind 4 the list's
//     remaining elements are the group's items, stored as entries.
// The entries of buttons and hot areas and the formatted text's stream are
// kept as read and written back unchanged.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace voq {

// Section 13. With newNumbers (purging: for each main-program variable
// number its number in the file, 0 when left out), input and output items
// take their variable's new number; an item whose number is no kept
// variable becomes a text item.
void WriteDiagramEntrySection(std::vector<uint8_t>& out, const std::vector<int16_t>* newNumbers = nullptr);
// Reads section 13 into the diagram's model. A block or count that runs
// past the data, a length beyond its field, or an impossible value fails
// with message 389 and "100"; a picture that cannot be held with "777".
// Nothing is kept on failure. oldTextEscapes (files before 6.088): every
// "\n" of a text item becomes "\". noParentWindows (files before 5.032):
// every hot area lies in the main diagram. A hot area whose parent names
// no window of the file lies in the main diagram too.
bool ReadDiagramEntrySection(const uint8_t* data, size_t size, size_t& pos, bool oldTextEscapes = false,
                             bool noParentWindows = false);

// Section 15, with the same renumbering for the items of groups.
void WriteDiagramObjectSection(std::vector<uint8_t>& out, const std::vector<int16_t>* newNumbers = nullptr);
bool ReadDiagramObjectSection(const uint8_t* data, size_t size, size_t& pos);

// After the whole document is read: the background picture becomes a
// picture object of the main diagram, and input items show their
// variables' values (a numeric one its value in the variable's format as
// text, keeping its stored value; a string one gives its text to the
// variable as a string constant).
void FinishDiagramRead();

// A test's stand-in for a memory shortage: when set and it answers false
// for the byte count, the picture block's memory is not had.
using DiagramPictureAllocationProbe = bool (*)(size_t bytes);
void SetDiagramPictureAllocationProbe(DiagramPictureAllocationProbe probe);

}  // namespace voq
