#pragma once
// Small text services on equation, macro and file texts (bytes of the
// Windows-1252 code page; case is folded for ASCII letters only).
#include <cstdint>
#include <string>
#include <vector>

namespace voq {

// The longest statement or short text.
inline constexpr int32_t kShortTextLength = 255;
// The byte that stands for a blank inside a quoted text.
inline constexpr char kProtectedSpace = static_cast<char>(160);
// The middle dot (Windows-1252): a multiplication sign in unit and
// equation texts.
inline constexpr char kMiddleDot = static_cast<char>(183);

// ASCII upper case of text.
// The letters a-z in upper case, every other byte as it is.
inline char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
std::string UpperCaseText(const std::string& text);
// Upper case by the C library's current locale (std::toupper on each byte):
// a-z under the "C" locale, but the desktop program runs under the user's
// locale, where a single-byte code page may change letters >= 128 too and a
// Turkish one leaves 'i'. Kept apart from UpperCaseText for the callers whose
// comparisons have always gone through the locale.
std::string UpperCaseByLocale(const std::string& text);
std::string LowerCaseText(const std::string& text);
// a and b equal without regard to (ASCII) case.
bool SameTextNoCase(const std::string& a, const std::string& b);

// Removes blanks and control characters at both ends, then cuts to maxLength.
void TrimShort(std::string& text, int32_t maxLength = kShortTextLength);
// The trims, named by what they remove. Each returns a copy.
// Blanks (' ') at both ends; tabs and other bytes stay.
std::string TrimBlanks(const std::string& text);
// Blanks at the start only.
std::string TrimLeftBlanks(const std::string& text);
// Blanks at the end only.
std::string TrimRightBlanks(const std::string& text);
// Blanks and tabs at both ends.
std::string TrimBlanksAndTabs(const std::string& text);
// Blanks and tabs at the start only, and at the end only.
std::string TrimLeftBlanksAndTabs(const std::string& text);
std::string TrimRightBlanksAndTabs(const std::string& text);
// Every byte up to ' ' (blanks, tabs, CR, LF and the other control
// characters) at both ends; bytes >= 128 stay.
std::string TrimBlanksAndControls(const std::string& text);
// The same at the start only.
std::string TrimLeftBlanksAndControls(const std::string& text);
// What std::isspace calls white space under the current locale at both ends
// (' ', '\t', '\n', '\v', '\f', '\r' under the "C" locale).
std::string TrimSpace(const std::string& text);
// Deletes every blank.
void RemoveBlanks(std::string& text);
// The lines of a text read whole from a file: split at each LF, a CR just
// before it dropped; a last line without a break counts, a break at the
// very end adds no empty line, and an empty text has none.
std::vector<std::string> SplitTextLines(const std::string& text);
// Replaces find by replacement one occurrence at a time, searching again from
// the beginning after each, the result cut to maxLength. A replacement that
// contains find is replaced in a single left-to-right pass instead (searching
// again would never end); an empty find changes nothing.
void ReplaceAllShort(const std::string& find, const std::string& replacement, std::string& text,
                     int32_t maxLength = kShortTextLength);
// Every occurrence of find, matched without regard to case, replaced left to
// right; replaced text is not searched again. Texts of any length.
std::string ReplaceAllText(const std::string& find, const std::string& replacement,
                           const std::string& text);
// Removes one single quote at each end when the text begins and ends with one.
std::string StripQuotes(const std::string& text);
// Deletes every single quote; a count other than 0 or 2 is error 343 with
// MessageArgs[1] := "" (the quotes are deleted all the same).
void RemoveQuoteChars(std::string& text);
// When the 1-based position pos lies inside a quoted text (between the 1st
// and 2nd quote, the 3rd and 4th, ...), the character there becomes byte 160
// and the result is true; otherwise nothing changes.
bool ProtectQuotedSpaces(std::string& text, int32_t pos);
// The macro interpreter's command splitter: token := the text up to the first
// tab, line feed, blank, "=" or ArgumentSeparator outside quotes and square
// brackets; line := what follows it.
void SplitFirstToken(std::string& line, std::string& token);

// Places the text on the clipboard as plain text; false for an empty text or
// when the clipboard refuses it.
bool CopyTextToClipboard(const std::string& text);

}  // namespace voq
