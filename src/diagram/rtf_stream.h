#pragma once
// The rich-text streams a formatted-text object of the diagram is stored
// in: a small reader and writer of our own for the part of RTF the text's
// formatting uses (font and colour tables, font switches, sizes, colours,
// bold, italic, underline, raised and lowered text, paragraphs). Anything
// else a stream may hold (style sheets, pictures, unknown control words
// and destinations) is skipped. Text is kept as Windows-1252 bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace voq {

// One character format. Sizes and offsets are in half-points, the unit
// the stream stores (\fs, \up, \dn), so a format read back is the format
// written.
struct TRtfCharFormat {
  int32_t FontIndex = 0;         // index into TRtfDocument::Fonts
  int32_t SizeHalfPoints = 20;   // \fs
  int32_t ColorIndex = 0;        // index into TRtfDocument::Colors (0: automatic)
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  int32_t OffsetHalfPoints = 0;  // > 0 raised (\up), < 0 lowered (\dn)
  bool operator==(const TRtfCharFormat&) const = default;
};

struct TRtfFont {
  std::string Name;
  int32_t Charset = 0;  // 2 for a symbol face
  bool operator==(const TRtfFont&) const = default;
};

struct TRtfColor {
  bool Automatic = false;  // the empty first entry of a colour table
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
  bool operator==(const TRtfColor&) const = default;
};

// A stretch of text in one format; "\n" ends a paragraph, "\t" is a tab.
struct TRtfRun {
  std::string Text;
  TRtfCharFormat Format;
  bool operator==(const TRtfRun&) const = default;
};

struct TRtfDocument {
  std::vector<TRtfFont> Fonts;    // at least one after reading
  std::vector<TRtfColor> Colors;  // entry 0 is the automatic colour
  std::vector<TRtfRun> Runs;

  // The text without formats.
  std::string PlainText() const;
  // The format of the character at position (the last run's past the
  // end; defaults in an empty document).
  TRtfCharFormat FormatAt(size_t position) const;
  // Splits runs so that position starts one; returns that run's index
  // (Runs.size() at the end).
  size_t SplitAt(size_t position);
  // Merges neighbouring runs of one format and drops empty ones.
  void Normalize();
  // Deletes count characters at position.
  void Erase(size_t position, size_t count);
  // Inserts text at position in the format of the character before it.
  void Insert(size_t position, const std::string& text);
  // The index of the font of this name (case-insensitive), added with
  // charset when missing.
  int32_t FontNamed(const std::string& name, int32_t charset);
  // The index of this colour, added when missing.
  int32_t ColorOf(uint8_t red, uint8_t green, uint8_t blue);
};

// Reads a stream. Never fails: what cannot be read is skipped, a stream
// cut short keeps the text read so far. A stream that does not start with
// "{\rtf" is read as plain text.
TRtfDocument ReadRtf(const std::string& stream);
// Writes the document. Every control word in the text is followed by one
// blank ("\f1 ", "\b0 "), so that a font switch reads the same wherever it
// stands.
std::string WriteRtf(const TRtfDocument& document);

// A plain text (Windows-1252, "\r\n" or "\n" between lines) as a one-font
// document.
TRtfDocument PlainTextDocument(const std::string& text, const std::string& fontName, int32_t sizeHalfPoints);

// Text escaped for the body of a stream: "\", "{" and "}" behind a
// backslash, line ends as "\par ", tabs as "\tab ", bytes from 128 as
// "\'hh", and so are the other control bytes: a raw control byte in a
// stream is never one the writer put there.
std::string EscapeRtfText(const std::string& text);

}  // namespace voq
