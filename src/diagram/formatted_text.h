#pragma once
// The variable references of a diagram's formatted text and their
// substitution. A reference is "#", a mode digit and a variable's name:
//   #1T_1   the value            #3T_1   T subscript 1, "=", value, " [units]"
//   #2T_1   the value " [units]" #4T_1   "[units]"
// The template is the stored rich-text stream; "\f1 " and "\f2 " inside a
// reference (a font change the editor put between its parts) do not split
// it. Names, units and DELTA get their subscripts, superscripts and Greek
// capital in the substituted text.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "diagram/rtf_stream.h"
#include "plots/plot_records.h"
#include "output/canvas.h"

namespace voq {

// Marker characters inside a substitution.
inline constexpr char kSpanMarker = '\x01';   // starts a subscript or superscript span
inline constexpr char kGreekMarker = '\x02';  // the next character is set in the Symbol font
inline constexpr size_t kMaxSubscriptSpans = 20;
inline constexpr size_t kMaxReferenceName = 30;

// What a reference shows of a variable.
struct TReferenceVariable {
  std::string Name;       // as written in the equations
  std::string ValueText;  // the value in the variable's display format
  std::string Units;
};
using TReferenceLookup = std::function<std::optional<TReferenceVariable>(const std::string& name)>;

// The main program's variable of this name, its value in its own display
// format; none when the main program has no such variable.
std::optional<TReferenceVariable> MainProgramReference(const std::string& name);

// A span the subscript scan found: kind 1 subscript, 2 superscript; its text
// is the marker and the span's characters (at most 30 kept).
struct TSubscriptSpan {
  int32_t Kind = 1;
  std::string Text;
  bool operator==(const TSubscriptSpan&) const = default;
};

// Marks the subscripts ("_"), superscripts ("^", "|") and accent suffixes
// ("_DOT", "_BAR", "_HAT", dropped) of text; the spans are appended to
// spans while it holds fewer than 20.
std::string SubscriptScan(const std::string& text, std::vector<TSubscriptSpan>& spans);

// The references of a template stream replaced; Replaced tells whether the
// text changed: a reference was replaced or a "#" dropped (so "#5X" shows
// "X" and a reference to an unknown name its digit and name, whether or not
// another reference in the text was known).
struct TSubstitutedTemplate {
  std::string Stream;
  std::vector<TSubscriptSpan> Spans;
  bool Replaced = false;
};
TSubstitutedTemplate SubstituteReferences(const std::string& templateStream, const TReferenceLookup& lookup);

// Subscript (superscript false) or Superscript on the characters
// [start, end) of a document: raised or lowered text goes back to normal
// (offset 0, height x 3 / 2), normal text becomes 2/3 of its height,
// lowered or raised by a third of it. The format of the first character
// decides.
void ToggleSubSuperscript(TRtfDocument& document, size_t start, size_t end, bool superscript);

// The substituted stream as the control shows it: each span's marker
// deleted and its characters lowered or raised, each Greek marker deleted
// and the character after it set in the Symbol font; markers of spans
// beyond the twentieth are deleted too.
void FormatSubstitutedText(TRtfDocument& document, const std::vector<TSubscriptSpan>& spans);

// The whole substitution: the document to show for a template, and
// whether the text changed (when it did not, the template itself).
TRtfDocument ProcessLines(const std::string& templateStream, const TReferenceLookup& lookup, bool* replaced = nullptr);

// The names the Insert Variable dialog offers: the main program's variables
// in name order, upper case, without the internal names of module locals
// ("@..."), and without array elements when hideArrays is set.
std::vector<std::string> InsertVariableNames(bool hideArrays);
// The reference the dialog inserts: "#", the mode digit (1 value, 2 value
// and units, 3 name=value, 4 units), the name and a blank.
std::string InsertVariableReference(int32_t mode, const std::string& name);

struct TDiagramDrawContext;

}  // namespace voq
