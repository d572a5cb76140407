#pragma once
// One plot entry of a document older than 6.04 (and of the oldest layout,
// whose header carries no recognised letter), read into a new plot. Before
// 5.5 it is:
//   int16 C curve entries, each a curve record without its size (509 bytes
//     before 3.0, 180 bytes after) and its X and Y values (10-byte reals;
//     six-byte reals before 3.91, each array followed by 4 bytes per point
//     that carry nothing);
//   from 3.0: int16 T text records of 122 bytes (the last names the plot);
//     above 4.015: int16 G objects of 67 bytes, a picture object followed by
//     int32 S and S bytes;
//   the 79-byte axes block without its size.
// From 5.5 the layout is today's (each curve record and the axes block
// after their int32 size, 152-byte texts, 115-byte objects), and a record
// of another size is cut or widened to today's.
// The shorter records are widened to today's lengths and the fields the
// older versions did not have get the values they behaved as; frames, text
// items and objects of files before 5.507 move below the Plot window's tab
// strip. The reading version (documents/document_version.h) chooses.
#include <cstddef>
#include <cstdint>

#include "plots/plot_document.h"

namespace voq {

inline constexpr size_t kOldestCurveRecordSize = 509;
inline constexpr size_t kOldCurveRecordSize = 180;
inline constexpr size_t kOldTextRecordSize = 122;
inline constexpr size_t kOldObjectRecordSize = 67;
inline constexpr size_t kOldAxesRecordSize = 79;

TPlotEntryResult ReadOlderPlotEntry(const uint8_t* data, size_t size, size_t& pos);

}  // namespace voq
